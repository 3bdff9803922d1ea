#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

class QThread;
class QTcpServer;

// A relay on loopback between the process's DataPipe and the service that keeps a copy
// of every request frame passing through, so a page's own requests can later be sent
// alone, without the page, over a connection of their own.
class RequestRecorder : public QObject
{
    Q_OBJECT
public:
    explicit RequestRecorder(quint16 servicePort);
    ~RequestRecorder() override;

    quint16 port() const { return m_port; }

    // Points DataPipe at the relay and forgets what was recorded before.
    void startRecording();
    // Points DataPipe back at the service; the requests sent in between.
    QList<QByteArray> stopRecording();

    // Sends the recorded request payloads one after another on a fresh connection to the
    // service, each waiting for its reply, and returns the milliseconds that took (the
    // connection is opened before the clock starts); -1 when a request got no reply.
    static double replay(const QList<QByteArray>& requests);

private:
    void relay();
    void record(const QByteArray& payload);

    quint16 m_servicePort;
    quint16 m_port = 0;
    QThread* m_thread;
    QTcpServer* m_server = nullptr;
    QMutex m_mutex;
    QList<QByteArray> m_requests;
};
