#pragma once

#include "kernel_global.h"
#include "requestmsg.h"

#include <QObject>
#include <QString>

class QTcpSocket;

// A blocking client connection to the service's port 1103. Each request waits for its
// reply; the calling thread is blocked meanwhile, as the client programs expect.
class KERNEL_EXPORT TcpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 Port = 1103;
    static constexpr int ConnectTimeoutMs = 3000;
    // A reply that makes no progress for this long is given up.
    static constexpr int ReplyStallTimeoutMs = 60000;

    explicit TcpClient(QObject* parent = nullptr);

    // Port the clients connect to: 1103. A second service on one machine (a test
    // server) is reached by changing it for the whole process.
    static void setServicePort(quint16 port);
    static quint16 servicePort();
    ~TcpClient() override;

    // True when port 1103 of the address (default GlobalData::g_serverip) answers;
    // the connection stays open for requests.
    bool connectServer();
    bool connectServer(const QString& ip);
    bool isConnected() const;
    QString serverIp() const { return m_ip; }
    void disconnectServer();

    // Sends one request and waits for its reply payload. A connection found broken
    // before any reply byte arrived (the service was restarted) is opened again and
    // the request sent once more. False when no reply could be had.
    bool request(const RequestMsg& msg, QByteArray* reply);

private:
    enum class Outcome { Replied, ConnectionLost, Failed };
    Outcome exchange(const QByteArray& frame, QByteArray* reply);

    QTcpSocket* m_socket;
    QString m_ip;
};
