#pragma once

#include "requestexecutor.h"
#include "requestmsg.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class QTcpServer;
class QThread;
class QTcpSocket;

// One client connection: its own receive buffer and its own replies, in order.
// Nothing here waits: bytes are taken as they arrive and complete frames are served.
// Requests run on the executor, one at a time per connection: the connection's next
// request waits for the reply before it, other connections do not. The object stays
// until the reply of a running request has come back, even when the client has left.
class ClientConnection : public QObject
{
    Q_OBJECT
public:
    // A frame still incomplete this long after its last byte is dropped with its connection.
    static constexpr int IncompleteFrameTimeoutMs = 2000;
    // Replies queued for a client that does not read them stop further requests
    // of that client until they drain; meanwhile its requests wait in the network.
    static constexpr qint64 MaxPendingReplyBytes = 64LL * 1024 * 1024;
    // Bytes taken from the network per connection before they are parsed.
    static constexpr qint64 ReadBufferBytes = 4LL * 1024 * 1024;
    // All connections together hold at most this much of unfinished frames; the
    // connection that would exceed it is closed (a flood of huge uploads cannot
    // exhaust memory).
    static constexpr qint64 MaxBufferedBytesTotal = 1024LL * 1024 * 1024;

    ClientConnection(QTcpSocket* socket, RequestExecutor* executor, QObject* parent = nullptr);
    ~ClientConnection() override;

    // Drops the client and serves nothing more; the object goes once no request of it
    // is running.
    void close();

signals:
    void closed(ClientConnection* connection);

private slots:
    void on_readyRead();
    void onBytesWritten();
    void onSocketError(QAbstractSocket::SocketError error);
    void onStalled();

private:
    bool isPaused() const;
    void serveFrames();
    void finishRequest(const QByteArray& reply);
    void sendData(const QByteArray& payload);

    QTcpSocket* m_socket;
    RequestExecutor* m_executor;
    Frame::Reader m_reader;
    QTimer m_stallTimer;
    bool m_closing = false;
    bool m_awaitingReply = false;
    // Set when the client has gone, so that its running statement stops.
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
    qint64 m_accounted = 0;  // this connection's share of the total of buffered bytes
};

// The listener on port 1103 and the live connections. Connections are spread over a
// few connection threads: each thread's loop polls only its own share of the sockets,
// which with thousands of terminals is most of the work of serving them.
class RequestServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 1103;
    // Connections beyond this are closed at once, so a flood cannot exhaust descriptors.
    static constexpr int MaxConnections = 4000;

    // Opens the service directory's database on the executor's database thread.
    explicit RequestServer(QObject* parent = nullptr);
    // Waits for running requests, then closes every connection.
    ~RequestServer() override;

    bool isDatabaseOpen() const { return m_executor->isDatabaseOpen(); }
    // Runs fn where the database connection lives and waits for it.
    void runOnDatabaseThread(const std::function<void()>& fn) { m_executor->runOnDatabaseThread(fn); }

    bool listen(const QHostAddress& address = QHostAddress::Any, quint16 port = DefaultPort);
    quint16 serverPort() const;
    bool isListening() const;
    int connectionCount() const { return m_connections; }

private:
    struct ConnectionThread;
    void accept(qintptr descriptor);

    QTcpServer* m_server;
    std::unique_ptr<RequestExecutor> m_executor;
    std::vector<std::unique_ptr<ConnectionThread>> m_threads;
    size_t m_nextThread = 0;
    std::atomic<int> m_connections{0};
};
