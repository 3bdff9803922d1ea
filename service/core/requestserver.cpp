#include "requestserver.h"


#include <QDebug>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace {
// Unfinished frame bytes held by all connections of the process.
std::atomic<qint64> g_bufferedTotal{0};

// Hands each accepted descriptor on instead of making a socket on the listening thread.
class Listener : public QTcpServer
{
public:
    explicit Listener(std::function<void(qintptr)> accept, QObject* parent)
        : QTcpServer(parent)
        , m_accept(std::move(accept))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};
}

ClientConnection::ClientConnection(QTcpSocket* socket, RequestExecutor* executor, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_executor(executor)
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(ReadBufferBytes);
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(IncompleteFrameTimeoutMs);
    connect(&m_stallTimer, &QTimer::timeout, this, &ClientConnection::onStalled);
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::on_readyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ClientConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &ClientConnection::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::close);
}

ClientConnection::~ClientConnection()
{
    g_bufferedTotal -= m_accounted;
}

void ClientConnection::on_readyRead()
{
    if (m_closing || isPaused())
        return;
    const QByteArray bytes = m_socket->readAll();
    if (g_bufferedTotal + bytes.size() > MaxBufferedBytesTotal) {
        qDebug() << "[request]: buffer budget exhausted, closing" << m_socket->peerAddress().toString();
        close();
        return;
    }
    m_reader.append(bytes);
    if (m_reader.hasError()) {
        qDebug() << "[request]: bad frame header from" << m_socket->peerAddress().toString();
        close();
        return;
    }
    serveFrames();
}

bool ClientConnection::isPaused() const
{
    return m_socket->bytesToWrite() >= MaxPendingReplyBytes;
}

void ClientConnection::serveFrames()
{
    while (!m_closing && !m_awaitingReply && m_reader.hasFrame() && !isPaused()) {
        const QByteArray payload = m_reader.takeFrame();
        RequestMsg msg;
        const bool wellFormed = RequestMsg::deserialize(payload, &msg);
        qDebug().noquote() << "[request]:oprate,cmd,size:" << msg.operate << msg.cmd << payload.size();
        if (!wellFormed) {
            sendData(QByteArray());
            continue;
        }
        m_awaitingReply = true;
        m_executor->execute(msg, {m_socket->peerAddress(), m_gone}, this,
                            [this](const QByteArray& reply) { finishRequest(reply); });
    }
    if (m_closing)
        return;
    g_bufferedTotal += m_reader.bufferedBytes() - m_accounted;
    m_accounted = m_reader.bufferedBytes();
    if (m_reader.isPartial())
        m_stallTimer.start();
    else
        m_stallTimer.stop();
}

void ClientConnection::finishRequest(const QByteArray& reply)
{
    m_awaitingReply = false;
    if (m_closing) {
        deleteLater();
        return;
    }
    sendData(reply);
    serveFrames();
}

void ClientConnection::sendData(const QByteArray& payload)
{
    m_socket->write(Frame::prependSize(payload));
}

void ClientConnection::onBytesWritten()
{
    // Requests held back while replies piled up are served once they drain.
    if (isPaused())
        return;
    if (m_reader.hasFrame())
        serveFrames();
    if (m_socket->bytesAvailable() > 0)
        on_readyRead();
}

void ClientConnection::onSocketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::AddressInUseError:
        qDebug().noquote() << "onSocketError" << ("QAbstractSocket::" + QString::fromLatin1(
            QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error)));
        break;
    default:
        break;
    }
    if (error == QAbstractSocket::RemoteHostClosedError)
        m_reader.clear();
}

void ClientConnection::onStalled()
{
    // Executing a cut-off request could, for instance, store half a file: drop it.
    qDebug() << "[request]: incomplete frame dropped from" << m_socket->peerAddress().toString();
    close();
}

void ClientConnection::close()
{
    if (m_closing)
        return;
    m_closing = true;
    *m_gone = true;
    m_stallTimer.stop();
    m_reader.clear();
    g_bufferedTotal -= m_accounted;
    m_accounted = 0;
    m_socket->abort();
    emit closed(this);
    // A running request still delivers its reply to this object.
    if (!m_awaitingReply)
        deleteLater();
}

// A thread with its own loop serving a share of the connections; the connections are
// children of its context object.
struct RequestServer::ConnectionThread
{
    QThread thread;
    QObject* context = new QObject;

    ConnectionThread()
    {
        thread.setObjectName(QStringLiteral("connections"));
        context->moveToThread(&thread);
        thread.start();
    }

    ~ConnectionThread()
    {
        QMetaObject::invokeMethod(context, [this] { delete context; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

RequestServer::RequestServer(QObject* parent)
    : QObject(parent)
    , m_server(new Listener([this](qintptr descriptor) { accept(descriptor); }, this))
    , m_executor(std::make_unique<RequestExecutor>())
{
    // A hall of terminals connects at once: a short accept queue would drop SYNs and
    // make terminals wait a whole TCP retransmission (1 s and more).
    m_server->setListenBacklogSize(1024);
    const int threads = qMax(4, QThread::idealThreadCount());
    for (int i = 0; i < threads; ++i)
        m_threads.push_back(std::make_unique<ConnectionThread>());
}

RequestServer::~RequestServer()
{
    m_server->close();
    // First no connection may start a request any more; then the running requests
    // finish and deliver their replies to connections that still exist; only then do
    // the connections go with their threads.
    for (auto& thread : m_threads) {
        QObject* context = thread->context;
        QMetaObject::invokeMethod(context, [context] {
            for (auto* connection : context->findChildren<ClientConnection*>(Qt::FindDirectChildrenOnly))
                connection->close();
        }, Qt::BlockingQueuedConnection);
    }
    m_executor.reset();
    m_threads.clear();
}

bool RequestServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server->listen(address, port);
}

quint16 RequestServer::serverPort() const { return m_server->serverPort(); }

bool RequestServer::isListening() const { return m_server->isListening(); }

void RequestServer::accept(qintptr descriptor)
{
    if (m_connections >= MaxConnections) {
        ::close(int(descriptor));
        return;
    }
    ++m_connections;
    ConnectionThread* home = m_threads[m_nextThread++ % m_threads.size()].get();
    RequestExecutor* executor = m_executor.get();
    QMetaObject::invokeMethod(home->context, [this, home, executor, descriptor] {
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            ::close(int(descriptor));
            --m_connections;
            return;
        }
        auto* connection = new ClientConnection(socket, executor, home->context);
        connect(connection, &ClientConnection::closed, connection, [this] { --m_connections; },
                Qt::DirectConnection);
    });
}
