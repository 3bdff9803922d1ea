#include "requestserver.h"
#include "servicelog.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QThread>
#include <QtEndian>

#include <cerrno>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
// Bytes one connection reads in one turn of its thread's loop, so that a fast sender
// does not starve the other connections of that thread.
constexpr qint64 ReadPerTurnBytes = 1LL << 20;
constexpr int ReadChunkBytes = 64 * 1024;
// What a queued frame costs beyond its bytes (its array and its place in the queue), so
// that a pipeline of tiny frames is bounded as well.
constexpr qint64 FrameOverheadBytes = 64;
// How long a request of a client that ended its stream may run before it counts as gone.
constexpr int PeerFinishedGraceMs = 1000;
// How often a connection held back by the servers' total budgets looks again.
constexpr int BudgetRetryMs = 20;
constexpr int MaxIovecs = 32;

QHostAddress peerOf(qintptr descriptor)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return QHostAddress();
    return ConnectionPolicy::plainAddress(QHostAddress(reinterpret_cast<const sockaddr*>(&storage)));
}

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

ConnectionPolicy& configuredPolicyRef()
{
    static ConnectionPolicy policy;
    return policy;
}
} // namespace

QHostAddress ConnectionPolicy::plainAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

bool ConnectionPolicy::allows(const QHostAddress& address) const
{
    if (allowed.isEmpty())
        return true;
    const QHostAddress plain = plainAddress(address);
    for (const Subnet& subnet : allowed) {
        if (plain.isInSubnet(subnet))
            return true;
    }
    return false;
}

bool ConnectionPolicy::parseSubnet(const QString& text, Subnet* subnet)
{
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1Char('/'))) {
        *subnet = QHostAddress::parseSubnet(trimmed);
        return !subnet->first.isNull() && subnet->second >= 0;
    }
    const QHostAddress address = plainAddress(QHostAddress(trimmed));
    if (address.isNull())
        return false;
    *subnet = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
    return true;
}

void ConnectionBudget::add(std::atomic<qint64>& value, std::atomic<qint64>& peak, qint64 delta)
{
    const qint64 now = value += delta;
    qint64 seen = peak;
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

bool ConnectionBudget::reserveRequestBytes(qint64 bytes, qint64 limit)
{
    qint64 now = m_request;
    do {
        if (now + bytes > limit)
            return false;
    } while (!m_request.compare_exchange_weak(now, now + bytes));
    add(m_request, m_peakRequest, 0);
    return true;
}

ClientConnection::ClientConnection(qintptr descriptor, const QHostAddress& peer, RequestExecutor* executor,
                                   const ConnectionPolicy* policy, ConnectionBudget* budget, QObject* parent)
    : QObject(parent)
    , m_fd(int(descriptor))
    , m_peer(peer)
    , m_executor(executor)
    , m_policy(policy)
    , m_budget(budget)
    , m_readNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Write, this))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &ClientConnection::onReadable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &ClientConnection::onWritable);

    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(IncompleteFrameTimeoutMs);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] { onFrameOverdue("incomplete frame dropped"); });
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] { onFrameOverdue("frame not complete in time"); });
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(m_policy->idleTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &ClientConnection::onIdle);
    m_idleTimer.start();
    m_replyStallTimer.setSingleShot(true);
    m_replyStallTimer.setInterval(m_policy->frameDeadlineMs);
    connect(&m_replyStallTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcRequest) << "[request]: client does not read its replies, closed" << m_peer.toString();
        close();
    });
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(BudgetRetryMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &ClientConnection::update);
}

ClientConnection::~ClientConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
    countRequestBytes(-m_requestBytes);
    countReplyBytes(-m_unsent);
}

void ClientConnection::countRequestBytes(qint64 delta)
{
    m_requestBytes += delta;
    m_budget->addRequestBytes(delta);
}

void ClientConnection::countReplyBytes(qint64 delta)
{
    m_unsent += delta;
    m_budget->addReplyBytes(delta);
}

ClientConnection::Reading ClientConnection::reading() const
{
    if (m_peerFinished)
        return Reading::PeerFinished;
    if (!m_pending.empty() && m_requestBytes >= m_policy->maxQueuedRequestBytes)
        return Reading::OwnQueueFull;
    // A connection's first frame always gets its share; frames queued behind it wait
    // for the total, which their own turn to run is bound to free.
    if (m_awaitingReserve
        || (!m_pending.empty() && m_budget->requestBytes() >= m_policy->maxQueuedRequestBytesTotal))
        return Reading::BudgetFull;
    return Reading::Open;
}

void ClientConnection::onReadable()
{
    if (m_closing)
        return;
    thread_local char chunk[ReadChunkBytes];
    qint64 turn = 0;
    bool gotBytes = false;
    while (turn < ReadPerTurnBytes && reading() == Reading::Open) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            turn += n;
            gotBytes = true;
            if (!receive(chunk, n)) {
                qCDebug(lcRequest) << "[request]: bad frame header from" << m_peer.toString();
                close();
                return;
            }
            continue;
        }
        if (n == 0) {
            peerFinished();
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            close();
            return;
        }
        break;
    }
    if (gotBytes) {
        m_idleTimer.start();
        if (m_headerFill > 0)
            m_stallTimer.start();
    }
    update();
}

// Takes bytes off the network into the frame being received; false on a header no
// frame may have.
bool ClientConnection::receive(const char* bytes, qint64 size)
{
    while (size > 0) {
        if (m_headerFill < Frame::HeaderSize) {
            if (m_headerFill == 0)
                frameBegan();
            const int take = int(qMin<qint64>(size, Frame::HeaderSize - m_headerFill));
            memcpy(m_header + m_headerFill, bytes, size_t(take));
            m_headerFill += take;
            bytes += take;
            size -= take;
            countRequestBytes(take);
            m_partialBytes += take;
            if (m_headerFill < Frame::HeaderSize)
                break;
            const qint64 length = qFromBigEndian<qint32>(m_header);
            if (length < Frame::HeaderSize || length > Frame::MaxFrameSize)
                return false;
            m_bodyLength = length - Frame::HeaderSize;
            m_body = QByteArray();
            m_body.reserve(qMin<qint64>(m_bodyLength, ReadChunkBytes));
            m_bodyReserved = false;
            const qint64 share = m_policy->maxQueuedRequestBytesTotal / qMax(1, m_policy->maxConnections);
            m_awaitingReserve = m_bodyLength > share && !reserveBody();
            if (m_bodyLength == 0)
                frameCompleted();
            continue;
        }
        const qint64 take = qMin(size, m_bodyLength - m_body.size());
        // The buffer grows with what arrived, never to what the header merely announced.
        if (m_body.size() + take > m_body.capacity())
            m_body.reserve(qMin(m_bodyLength, qMax(m_body.size() + take, 2 * m_body.capacity())));
        m_body.append(bytes, take);
        bytes += take;
        size -= take;
        if (!m_bodyReserved) {
            countRequestBytes(take);
            m_partialBytes += take;
        }
        if (m_body.size() == m_bodyLength)
            frameCompleted();
    }
    return true;
}

// Counts the rest of the frame being received at once, if the total has room for it.
bool ClientConnection::reserveBody()
{
    const qint64 rest = m_bodyLength - m_body.size();
    if (!m_budget->reserveRequestBytes(rest, m_policy->maxQueuedRequestBytesTotal))
        return false;
    m_requestBytes += rest;
    m_partialBytes += rest;
    m_bodyReserved = true;
    return true;
}

void ClientConnection::frameBegan()
{
    m_deadlineLeftMs = m_policy->frameDeadlineMs;
    m_deadlineTimer.start(m_deadlineLeftMs);
}

void ClientConnection::frameCompleted()
{
    countRequestBytes(FrameOverheadBytes - Frame::HeaderSize);
    m_pending.push_back(std::move(m_body));
    m_body = QByteArray();
    m_headerFill = 0;
    m_bodyLength = 0;
    m_bodyReserved = false;
    m_partialBytes = 0;
    m_deadlineTimer.stop();
    m_stallTimer.stop();
}

void ClientConnection::peerFinished()
{
    m_peerFinished = true;
    // A client that ended its stream may still read its replies (a half-close) or may be
    // gone: the socket cannot tell until a reply fails. Its running request gets a short
    // grace; a statement still running after it counts as its client's gone and stops,
    // so a departed client cannot hold the database.
    watchDeparture();
    if (m_headerFill > 0) {
        // A cut-off request could, for instance, store half a file: it is never run.
        qCDebug(lcRequest) << "[request]: connection ended inside a frame from" << m_peer.toString();
        countRequestBytes(-m_partialBytes);
        m_partialBytes = 0;
        m_body = QByteArray();
        m_bodyReserved = false;
        m_awaitingReserve = false;
        m_headerFill = 0;
        m_bodyLength = 0;
        m_deadlineTimer.stop();
        m_stallTimer.stop();
    }
}

void ClientConnection::startRequests()
{
    while (!m_closing && !m_running && !m_pending.empty()) {
        if (m_unsent >= m_policy->maxUnreadReplyBytes)
            return;
        if (m_unsent > 0 && m_budget->replyBytes() >= m_policy->maxUnreadReplyBytesTotal)
            return;
        const QByteArray payload = std::move(m_pending.front());
        m_pending.pop_front();
        const qint64 cost = payload.size() + FrameOverheadBytes;
        RequestMsg msg;
        const bool wellFormed = RequestMsg::deserialize(payload, &msg);
        qCDebug(lcRequest).noquote() << "[request]:oprate,cmd,size:" << msg.operate << msg.cmd << payload.size();
        if (!wellFormed) {
            countRequestBytes(-cost);
            sendData(QByteArray());
            continue;
        }
        m_running = true;
        m_runningBytes = cost;
        m_executor->execute(msg, {m_peer, m_gone}, this, [this](const QByteArray& reply) { finishRequest(reply); });
        // The end of the stream may have been read with this request, before it ran.
        watchDeparture();
    }
}

void ClientConnection::watchDeparture()
{
    if (!m_peerFinished || !m_running)
        return;
    QTimer::singleShot(PeerFinishedGraceMs, this, [this] {
        if (m_running)
            *m_gone = true;
    });
}

void ClientConnection::finishRequest(const QByteArray& reply)
{
    m_running = false;
    countRequestBytes(-m_runningBytes);
    m_runningBytes = 0;
    if (m_closing) {
        deleteLater();
        return;
    }
    m_idleTimer.start();
    sendData(reply);
    update();
}

void ClientConnection::sendData(const QByteArray& payload)
{
    if (m_closing)
        return;
    char header[Frame::HeaderSize];
    qToBigEndian(qint32(payload.size() + Frame::HeaderSize), header);
    m_outgoing.emplace_back(header, Frame::HeaderSize);
    if (!payload.isEmpty())
        m_outgoing.push_back(payload);
    countReplyBytes(payload.size() + Frame::HeaderSize);
    if (!flush())
        close();
}

// Gives the socket what it takes of the replies; false when the client is gone.
bool ClientConnection::flush()
{
    while (!m_outgoing.empty()) {
        iovec parts[MaxIovecs];
        int count = 0;
        for (auto it = m_outgoing.begin(); it != m_outgoing.end() && count < MaxIovecs; ++it, ++count) {
            const qint64 skip = count == 0 ? m_outgoingOffset : 0;
            parts[count].iov_base = const_cast<char*>(it->constData() + skip);
            parts[count].iov_len = size_t(it->size() - skip);
        }
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = size_t(count);
        const ssize_t sent = ::sendmsg(m_fd, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_writeNotifier->setEnabled(true);
                if (!m_replyStallTimer.isActive())
                    m_replyStallTimer.start();
                return true;
            }
            return false;
        }
        countReplyBytes(-sent);
        m_idleTimer.start();
        m_replyStallTimer.stop();
        qint64 left = sent;
        while (left > 0) {
            const qint64 rest = m_outgoing.front().size() - m_outgoingOffset;
            if (left < rest) {
                m_outgoingOffset += left;
                break;
            }
            left -= rest;
            m_outgoing.pop_front();
            m_outgoingOffset = 0;
        }
    }
    m_writeNotifier->setEnabled(false);
    return true;
}

void ClientConnection::onWritable()
{
    if (m_closing)
        return;
    if (!flush()) {
        close();
        return;
    }
    update();
}

// After every event: starts what may start, closes a finished half-closed connection,
// and reads, pauses or waits according to the budgets.
void ClientConnection::update()
{
    if (m_closing)
        return;
    startRequests();
    if (m_closing)
        return;
    if (m_peerFinished && !m_running && m_pending.empty() && m_outgoing.empty()) {
        close();
        return;
    }
    if (m_awaitingReserve && reserveBody())
        m_awaitingReserve = false;
    const Reading state = reading();
    m_readNotifier->setEnabled(state == Reading::Open);
    if (m_headerFill > 0) {
        // Time the service itself does not read counts against no client. Nothing is
        // held up for good by that: a connection not read either waits for its own
        // queued requests to run, or holds no more than a header while it waits for
        // room; the frames that are read run against their deadline.
        if (state == Reading::Open) {
            if (!m_stallTimer.isActive())
                m_stallTimer.start();
            if (!m_deadlineTimer.isActive())
                m_deadlineTimer.start(m_deadlineLeftMs);
        } else {
            m_stallTimer.stop();
            if (m_deadlineTimer.isActive()) {
                m_deadlineLeftMs = qMax(1, m_deadlineTimer.remainingTime());
                m_deadlineTimer.stop();
            }
        }
    }
    const bool repliesHeldByBudget = !m_running && !m_pending.empty() && m_unsent > 0
                                     && m_unsent < m_policy->maxUnreadReplyBytes;
    if ((state == Reading::BudgetFull || repliesHeldByBudget) && !m_retryTimer.isActive())
        m_retryTimer.start();
}

void ClientConnection::onIdle()
{
    int unread = 0;
    if (m_running || (::ioctl(m_fd, FIONREAD, &unread) == 0 && unread > 0)) {
        m_idleTimer.start();
        return;
    }
    qCDebug(lcRequest) << "[request]: idle connection closed" << m_peer.toString();
    close();
}

void ClientConnection::onFrameOverdue(const char* why)
{
    // Executing a cut-off request could, for instance, store half a file: drop it.
    qCDebug(lcRequest) << "[request]:" << why << "from" << m_peer.toString();
    close();
}

void ClientConnection::close()
{
    if (m_closing)
        return;
    m_closing = true;
    *m_gone = true;
    m_stallTimer.stop();
    m_deadlineTimer.stop();
    m_idleTimer.stop();
    m_replyStallTimer.stop();
    m_retryTimer.stop();
    // Disabled notifiers watch nothing; the descriptor can go at once.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
    m_body = QByteArray();
    m_headerFill = 0;
    countRequestBytes(-(m_requestBytes - m_runningBytes));
    m_outgoing.clear();
    m_outgoingOffset = 0;
    countReplyBytes(-m_unsent);
    emit closed(this);
    // A running request still delivers its reply to this object.
    if (!m_running)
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

void RequestServer::configure(const ConnectionPolicy& policy) { configuredPolicyRef() = policy; }

ConnectionPolicy RequestServer::configuredPolicy() { return configuredPolicyRef(); }

RequestServer::RequestServer(QObject* parent)
    : QObject(parent)
    , m_policy(configuredPolicyRef())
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

bool RequestServer::admit(const QHostAddress& peer)
{
    if (peer.isNull() || !m_policy.allows(peer)) {
        qCDebug(lcRequest) << "[request]: address not allowed" << peer.toString();
        return false;
    }
    const QMutexLocker lock(&m_perAddressLock);
    int& count = m_perAddress[peer];
    if (m_connections >= m_policy.maxConnections || count >= m_policy.maxConnectionsPerAddress) {
        if (count == 0)
            m_perAddress.remove(peer);
        qCDebug(lcRequest) << "[request]: too many connections, refused" << peer.toString();
        return false;
    }
    ++count;
    ++m_connections;
    return true;
}

void RequestServer::release(const QHostAddress& peer)
{
    const QMutexLocker lock(&m_perAddressLock);
    auto it = m_perAddress.find(peer);
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
    --m_connections;
}

void RequestServer::accept(qintptr descriptor)
{
    const QHostAddress peer = peerOf(descriptor);
    if (!admit(peer)) {
        ::close(int(descriptor));
        return;
    }
    ConnectionThread* home = m_threads[m_nextThread++ % m_threads.size()].get();
    RequestExecutor* executor = m_executor.get();
    QMetaObject::invokeMethod(home->context, [this, home, executor, descriptor, peer] {
        auto* connection = new ClientConnection(descriptor, peer, executor, &m_policy, &m_budget, home->context);
        connect(connection, &ClientConnection::closed, connection, [this, peer] { release(peer); },
                Qt::DirectConnection);
    });
}
