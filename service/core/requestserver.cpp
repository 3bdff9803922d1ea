#include "requestserver.h"


#include <QDebug>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Unfinished frame bytes held by all connections of the process.
qint64 g_bufferedTotal = 0;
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
        m_executor->execute(msg, this, [this](const QByteArray& reply) { finishRequest(reply); });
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
    if (m_closing)
        return;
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
    m_stallTimer.stop();
    m_reader.clear();
    g_bufferedTotal -= m_accounted;
    m_accounted = 0;
    m_socket->abort();
    emit closed(this);
    deleteLater();
}

RequestServer::RequestServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    // A hall of terminals connects at once: a short accept queue would drop SYNs and
    // make terminals wait a whole TCP retransmission (1 s and more).
    m_server->setListenBacklogSize(1024);
    m_server->setMaxPendingConnections(1024);
    connect(m_server, &QTcpServer::newConnection, this, &RequestServer::on_newConnection);
}

RequestServer::~RequestServer() = default;

bool RequestServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server->listen(address, port);
}

quint16 RequestServer::serverPort() const { return m_server->serverPort(); }

bool RequestServer::isListening() const { return m_server->isListening(); }

void RequestServer::on_newConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_connections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new ClientConnection(socket, &m_executor, this);
        ++m_connections;
        connect(connection, &ClientConnection::closed, this, [this] { --m_connections; });
    }
}
