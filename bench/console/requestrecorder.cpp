#include "requestrecorder.h"

#include "datapipe.h"
#include "requestmsg.h"
#include "tcpclient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <utility>

RequestRecorder::RequestRecorder(quint16 servicePort)
    : m_servicePort(servicePort)
    , m_thread(new QThread)
{
    moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(this, [this] {
        m_server = new QTcpServer;
        connect(m_server, &QTcpServer::newConnection, this, &RequestRecorder::relay);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
    }, Qt::BlockingQueuedConnection);
}

RequestRecorder::~RequestRecorder()
{
    QMetaObject::invokeMethod(this, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void RequestRecorder::relay()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        auto* service = new QTcpSocket(client);
        service->connectToHost(QHostAddress::LocalHost, m_servicePort);
        // The relay's own thread waits, never the client or the service.
        if (!service->waitForConnected(3000)) {
            client->deleteLater();
            continue;
        }
        service->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto reader = std::make_shared<Frame::Reader>();
        connect(client, &QTcpSocket::readyRead, service, [this, client, service, reader] {
            const QByteArray bytes = client->readAll();
            service->write(bytes);
            reader->append(bytes);
            while (reader->hasFrame())
                record(reader->takeFrame());
        });
        connect(service, &QTcpSocket::readyRead, client, [client, service] { client->write(service->readAll()); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(service, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    }
}

void RequestRecorder::record(const QByteArray& payload)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(payload);
}

void RequestRecorder::startRecording()
{
    {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
    }
    TcpClient::setServicePort(m_port);
    DataPipe::resetConnection();
}

QList<QByteArray> RequestRecorder::stopRecording()
{
    TcpClient::setServicePort(m_servicePort);
    DataPipe::resetConnection();
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_requests, {});
}

double RequestRecorder::replay(const QList<QByteArray>& requests)
{
    TcpClient client;
    if (!client.connectServer())
        return -1;
    QList<RequestMsg> messages;
    for (const QByteArray& payload : requests) {
        RequestMsg msg;
        if (RequestMsg::deserialize(payload, &msg))
            messages.append(msg);
    }
    QElapsedTimer clock;
    clock.start();
    for (const RequestMsg& msg : std::as_const(messages)) {
        QByteArray reply;
        if (!client.request(msg, &reply))
            return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}
