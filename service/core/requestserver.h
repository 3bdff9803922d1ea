#pragma once

#include "requestexecutor.h"
#include "requestmsg.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QTimer>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTcpServer;

// Who may connect, and how much of the service one client and all clients together may
// hold. The service's options set it before the service starts serving.
struct ConnectionPolicy
{
    using Subnet = QPair<QHostAddress, int>;

    // Addresses that may connect; empty lets every address in.
    QList<Subnet> allowed;
    // Connections beyond these are closed at accept, so a flood from one host can
    // neither exhaust descriptors nor lock the hall out.
    int maxConnections = 4000;
    int maxConnectionsPerAddress = 32;
    // A connection on which no byte moved for this long is closed (unless a request of
    // it is running); the programs connect again on their next request.
    int idleTimeoutMs = 15 * 60 * 1000;
    // A frame must be complete this long after its first byte, however it trickles.
    int frameDeadlineMs = 30 * 1000;
    // Requests taken from the network and not yet answered. Over the connection's bound
    // that connection is not read until its queue shrinks (the frame being received is
    // still completed, so a frame of any allowed size gets through). A frame larger
    // than its share of the total (total / maxConnections) is read only once its whole
    // size fits in the total; over the total bound connections with requests queued are
    // not read.
    qint64 maxQueuedRequestBytes = 64LL << 20;
    qint64 maxQueuedRequestBytesTotal = 1LL << 30;
    // Replies not yet taken by their clients. Over either bound a client's next request
    // waits; over the total bound only clients with no reply waiting are served. A client
    // that takes no byte of its replies for frameDeadlineMs is closed.
    qint64 maxUnreadReplyBytes = 64LL << 20;
    qint64 maxUnreadReplyBytesTotal = 512LL << 20;

    bool allows(const QHostAddress& address) const;
    // IPv4 clients of a dual-stack listener arrive as ::ffff:a.b.c.d; they count and are
    // matched as the IPv4 address they are.
    static QHostAddress plainAddress(const QHostAddress& address);
    // "10.1.0.0/16", "192.168.1.7", "fd00::/8"; false when text is none of these.
    static bool parseSubnet(const QString& text, Subnet* subnet);
};

// Bytes held for the connections of one server, and the most held at any time.
class ConnectionBudget
{
public:
    void addRequestBytes(qint64 delta) { add(m_request, m_peakRequest, delta); }
    // Adds bytes only if the request bytes stay within limit.
    bool reserveRequestBytes(qint64 bytes, qint64 limit);
    void addReplyBytes(qint64 delta) { add(m_reply, m_peakReply, delta); }
    qint64 requestBytes() const { return m_request; }
    qint64 replyBytes() const { return m_reply; }
    qint64 peakRequestBytes() const { return m_peakRequest; }
    qint64 peakReplyBytes() const { return m_peakReply; }

private:
    static void add(std::atomic<qint64>& value, std::atomic<qint64>& peak, qint64 delta);

    std::atomic<qint64> m_request{0};
    std::atomic<qint64> m_reply{0};
    std::atomic<qint64> m_peakRequest{0};
    std::atomic<qint64> m_peakReply{0};
};

// One client connection on a socket of its own: its frames as they arrive, its queue of
// requests and its replies, in order. Nothing here waits. Requests run on the executor,
// one at a time per connection: the connection's next request waits for the reply
// before it, other connections do not. A client that has finished sending (a half
// close) still gets every reply; then the connection closes. The object stays until the
// reply of a running request has come back, even when the client has left.
class ClientConnection : public QObject
{
    Q_OBJECT
public:
    // A frame that gets no byte for this long while the service reads is dropped with
    // its connection.
    static constexpr int IncompleteFrameTimeoutMs = 2000;

    // Takes over the connected, accepted socket descriptor.
    ClientConnection(qintptr descriptor, const QHostAddress& peer, RequestExecutor* executor,
                     const ConnectionPolicy* policy, ConnectionBudget* budget, QObject* parent = nullptr);
    ~ClientConnection() override;

    QHostAddress peerAddress() const { return m_peer; }

    // Drops the client and serves nothing more; the object goes once no request of it
    // is running.
    void close();

signals:
    void closed(ClientConnection* connection);

private:
    enum class Reading { Open, OwnQueueFull, BudgetFull, PeerFinished };

    void onReadable();
    void onWritable();
    bool receive(const char* bytes, qint64 size);
    bool reserveBody();
    void frameBegan();
    void frameCompleted();
    void peerFinished();
    Reading reading() const;
    void startRequests();
    // A request running after its client ended the stream stops once a short grace has
    // passed (the client may still read its reply after a half-close).
    void watchDeparture();
    void finishRequest(const QByteArray& reply);
    void sendData(const QByteArray& payload);
    bool flush();
    void update();
    void onIdle();
    void onFrameOverdue(const char* why);
    void countRequestBytes(qint64 delta);
    void countReplyBytes(qint64 delta);

    int m_fd;
    QHostAddress m_peer;
    RequestExecutor* m_executor;
    const ConnectionPolicy* m_policy;
    ConnectionBudget* m_budget;
    QSocketNotifier* m_readNotifier;
    QSocketNotifier* m_writeNotifier;

    // The frame being received: its header, then its payload.
    char m_header[Frame::HeaderSize] = {};
    int m_headerFill = 0;
    qint64 m_bodyLength = 0;
    QByteArray m_body;
    bool m_bodyReserved = false;   // its whole size is counted already
    bool m_awaitingReserve = false;
    qint64 m_partialBytes = 0;  // what is counted of it
    std::deque<QByteArray> m_pending;  // complete frames waiting for their turn
    qint64 m_requestBytes = 0;         // received frame bytes held: partial, pending and running
    qint64 m_runningBytes = 0;
    bool m_running = false;

    std::deque<QByteArray> m_outgoing;  // reply bytes not yet taken by the socket
    qint64 m_outgoingOffset = 0;        // of the first of them
    qint64 m_unsent = 0;

    QTimer m_stallTimer;
    QTimer m_deadlineTimer;
    int m_deadlineLeftMs = 0;
    QTimer m_idleTimer;
    QTimer m_replyStallTimer;
    QTimer m_retryTimer;
    bool m_peerFinished = false;
    bool m_closing = false;
    // Set when the client has gone, so that its running statement stops.
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
};

// The listener on port 1103 and the live connections. Connections are spread over a
// few connection threads: each thread's loop polls only its own share of the sockets,
// which with thousands of terminals is most of the work of serving them.
class RequestServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 1103;

    // The policy of servers made from now on (the service's options).
    static void configure(const ConnectionPolicy& policy);
    static ConnectionPolicy configuredPolicy();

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
    const ConnectionBudget& budget() const { return m_budget; }

private:
    struct ConnectionThread;
    void accept(qintptr descriptor);
    bool admit(const QHostAddress& peer);
    void release(const QHostAddress& peer);

    const ConnectionPolicy m_policy;
    ConnectionBudget m_budget;
    QTcpServer* m_server;
    std::unique_ptr<RequestExecutor> m_executor;
    std::vector<std::unique_ptr<ConnectionThread>> m_threads;
    size_t m_nextThread = 0;
    std::atomic<int> m_connections{0};
    QMutex m_perAddressLock;
    QHash<QHostAddress, int> m_perAddress;
};
