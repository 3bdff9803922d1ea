// What clients may hold of the service: who may connect, connections per address, idle
// connections, frames that never finish, queued requests and unread replies. Each test
// serves with a policy of small limits, over real sockets from loopback addresses of
// its choice.
#include "servicefixture.h"
#include "sqlpolicy.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

namespace {
const QString kLongQuery = QStringLiteral(
    "with recursive c(x) as (select 1 union all select x+1 from c where x<40000000) select count(*) from c");
constexpr qint64 MiB = 1024 * 1024;
}

class TestConnections : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void onlyAllowedAddressesAreServed_data();
    void onlyAllowedAddressesAreServed();
    void connectionsPerAddressAreCapped();
    void idleConnectionIsClosedButNotWhileItsRequestRuns();
    void clientCarriesOnAfterAnIdleClose_data();
    void clientCarriesOnAfterAnIdleClose();
    void trickledFrameMissesItsDeadline();
    void pipelinedFramesAreBoundedPerConnection();
    void queuedRequestsAreBoundedInTotal();
    void unreadRepliesAreBoundedInTotal();

private:
    bool serve(const ConnectionPolicy& policy);
    QTcpSocket* connectFrom(const QString& source);
    static QByteArray frameOf(const QString& operate, const QString& cmd, const QByteArray& data = QByteArray());
    static QByteArray readFrame(QTcpSocket* socket, int timeoutMs = 5000);
    static bool isServed(QTcpSocket* socket);

    ServiceFixture m_service;
    QList<QTcpSocket*> m_sockets;
};

// The long query keeps the database busy on purpose: no statement time limit here.
void TestConnections::initTestCase()
{
    SqlPolicy::setTimeLimitMs(0);
}

void TestConnections::cleanupTestCase()
{
    SqlPolicy::setTimeLimitMs(SqlPolicy::DefaultTimeLimitMs);
}

void TestConnections::cleanup()
{
    qDeleteAll(m_sockets);
    m_sockets.clear();
    m_service.stop();
    RequestServer::configure(ConnectionPolicy());
}

bool TestConnections::serve(const ConnectionPolicy& policy)
{
    RequestServer::configure(policy);
    return m_service.start();
}

QTcpSocket* TestConnections::connectFrom(const QString& source)
{
    auto* socket = new QTcpSocket;
    m_sockets.append(socket);
    socket->bind(QHostAddress(source));
    socket->connectToHost(QHostAddress::LocalHost, m_service.port());
    if (!socket->waitForConnected(3000))
        qWarning() << "connect failed" << socket->errorString();
    return socket;
}

QByteArray TestConnections::frameOf(const QString& operate, const QString& cmd, const QByteArray& data)
{
    return Frame::prependSize(RequestMsg{operate, cmd, {}, data}.serialize());
}

// The next reply payload, or what arrived of it before the timeout.
QByteArray TestConnections::readFrame(QTcpSocket* socket, int timeoutMs)
{
    Frame::Reader reader;
    QElapsedTimer timer;
    timer.start();
    while (!reader.hasFrame() && timer.elapsed() < timeoutMs) {
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(int(timeoutMs - timer.elapsed())))
            break;
        // Byte by byte past the header, so that the next frame stays in the socket.
        reader.append(socket->read(1));
    }
    return reader.takeFrame();
}

bool TestConnections::isServed(QTcpSocket* socket)
{
    socket->write(frameOf("ExecScalar", "select 'served'"));
    return readFrame(socket) == "[\"served\"]";
}

void TestConnections::onlyAllowedAddressesAreServed_data()
{
    QTest::addColumn<QStringList>("allow");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("served");

    QTest::newRow("no list: everyone") << QStringList() << "127.0.0.1" << true;
    QTest::newRow("inside the block") << QStringList{"127.0.0.0/8"} << "127.0.0.9" << true;
    QTest::newRow("outside the block") << QStringList{"10.0.0.0/8"} << "127.0.0.1" << false;
    QTest::newRow("one of several") << QStringList{"10.0.0.0/8", "127.0.0.5"} << "127.0.0.5" << true;
    QTest::newRow("next to a single address") << QStringList{"127.0.0.5"} << "127.0.0.6" << false;
    QTest::newRow("only IPv6 allowed") << QStringList{"::1/128"} << "127.0.0.1" << false;
}

void TestConnections::onlyAllowedAddressesAreServed()
{
    QFETCH(QStringList, allow);
    QFETCH(QString, source);
    QFETCH(bool, served);

    ConnectionPolicy policy;
    for (const QString& text : allow) {
        ConnectionPolicy::Subnet subnet;
        QVERIFY(ConnectionPolicy::parseSubnet(text, &subnet));
        policy.allowed.append(subnet);
    }
    QVERIFY(serve(policy));
    QTcpSocket* socket = connectFrom(source);
    if (served) {
        QVERIFY(isServed(socket));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 5000);
        QCOMPARE(m_service.server()->connectionCount(), 0);
    }
}

void TestConnections::connectionsPerAddressAreCapped()
{
    ConnectionPolicy policy;
    policy.maxConnectionsPerAddress = 3;
    QVERIFY(serve(policy));
    QList<QTcpSocket*> first;
    for (int i = 0; i < 3; ++i) {
        first.append(connectFrom("127.0.0.1"));
        QVERIFY(isServed(first.last()));
    }
    QTcpSocket* fourth = connectFrom("127.0.0.1");
    QTRY_COMPARE_WITH_TIMEOUT(fourth->state(), QAbstractSocket::UnconnectedState, 5000);
    // Another host is not locked out by the first one's flood.
    QVERIFY(isServed(connectFrom("127.0.0.2")));
    // A connection that went makes room again.
    first.first()->abort();
    QTRY_COMPARE_WITH_TIMEOUT(m_service.server()->connectionCount(), 3, 5000);
    QVERIFY(isServed(connectFrom("127.0.0.1")));
}

void TestConnections::idleConnectionIsClosedButNotWhileItsRequestRuns()
{
    ConnectionPolicy policy;
    policy.idleTimeoutMs = 300;
    QVERIFY(serve(policy));
    QTcpSocket* idle = connectFrom("127.0.0.1");
    QVERIFY(isServed(idle));
    QTcpSocket* waiting = connectFrom("127.0.0.2");
    waiting->write(frameOf("ExecScalar", kLongQuery));
    QTRY_COMPARE_WITH_TIMEOUT(idle->state(), QAbstractSocket::UnconnectedState, 5000);
    // Quiet on the wire for far longer than the timeout, but its request is running.
    QCOMPARE(readFrame(waiting, 60000), QByteArray("[40000000]"));
}

void TestConnections::clientCarriesOnAfterAnIdleClose_data()
{
    QTest::addColumn<bool>("ownThread");
    // The console's main thread sees the close in its loop; a worker thread that only
    // ever blocks in its requests finds out when it sends the next one.
    QTest::newRow("thread with a loop") << false;
    QTest::newRow("blocking thread") << true;
}

void TestConnections::clientCarriesOnAfterAnIdleClose()
{
    QFETCH(bool, ownThread);
    ConnectionPolicy policy;
    policy.idleTimeoutMs = 200;
    QVERIFY(serve(policy));

    QSemaphore firstDone;
    QSemaphore goOn;
    QByteArray first;
    QByteArray second;
    bool secondOk = false;
    auto play = [&] {
        TcpClient client;
        client.request(RequestMsg{"ExecScalar", "select 1", {}, {}}, &first);
        firstDone.release();
        goOn.acquire();
        secondOk = client.request(RequestMsg{"ExecScalar", "select 2", {}, {}}, &second);
    };
    if (ownThread) {
        std::unique_ptr<QThread> thread(QThread::create(play));
        thread->start();
        // The thread goes on and ends even when a check below fails.
        auto finish = qScopeGuard([&] {
            goOn.release();
            thread->wait();
        });
        QVERIFY(firstDone.tryAcquire(1, 5000));
        QCOMPARE(first, QByteArray("[1]"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service.server()->connectionCount(), 0, 5000);
        finish.dismiss();
        goOn.release();
        QVERIFY(thread->wait(10000));
    } else {
        TcpClient client;
        QVERIFY(client.request(RequestMsg{"ExecScalar", "select 1", {}, {}}, &first));
        QTRY_COMPARE_WITH_TIMEOUT(m_service.server()->connectionCount(), 0, 5000);
        secondOk = client.request(RequestMsg{"ExecScalar", "select 2", {}, {}}, &second);
    }
    QVERIFY(secondOk);
    QCOMPARE(second, QByteArray("[2]"));
}

void TestConnections::trickledFrameMissesItsDeadline()
{
    ConnectionPolicy policy;
    policy.frameDeadlineMs = 1000;
    QVERIFY(serve(policy));
    QTcpSocket* trickler = connectFrom("127.0.0.1");
    const QByteArray frame = frameOf("WriteFile", "./attach/trickled.txt", QByteArray(2000, 't'));
    // A byte well within the stall limit each time: only the frame's deadline ends it.
    int sent = 0;
    QTimer drip;
    connect(&drip, &QTimer::timeout, trickler, [&] { trickler->write(frame.mid(sent++, 1)); });
    drip.start(ClientConnection::IncompleteFrameTimeoutMs / 8);
    QTRY_COMPARE_WITH_TIMEOUT(trickler->state(), QAbstractSocket::UnconnectedState, 5000);
    drip.stop();
    QVERIFY(sent < frame.size());
    QVERIFY(!QFile::exists(m_service.serviceDir() + "/attach/trickled.txt"));
    QVERIFY(isServed(connectFrom("127.0.0.1")));
}

void TestConnections::pipelinedFramesAreBoundedPerConnection()
{
    ConnectionPolicy policy;
    policy.maxQueuedRequestBytes = 1 * MiB;
    QVERIFY(serve(policy));
    // Big frames queued behind a query that keeps the database busy for seconds.
    QTcpSocket* socket = connectFrom("127.0.0.1");
    socket->write(frameOf("ExecScalar", kLongQuery));
    const int frames = 40;
    for (int i = 0; i < frames; ++i)
        socket->write(frameOf("ExecScalar", QString("select %1").arg(i), QByteArray(1 * MiB, 'p')));
    QCOMPARE(readFrame(socket, 60000), QByteArray("[40000000]"));
    // Nothing the service took is dropped: every request is answered, in order.
    for (int i = 0; i < frames; ++i)
        QCOMPARE(readFrame(socket, 10000), QByteArray::number(i).prepend('[').append(']'));
    // The request running, the queue's bound and the frame being received.
    QVERIFY2(m_service.server()->budget().peakRequestBytes() < 4 * MiB,
             qPrintable(QString::number(m_service.server()->budget().peakRequestBytes())));
}

void TestConnections::queuedRequestsAreBoundedInTotal()
{
    ConnectionPolicy policy;
    policy.maxQueuedRequestBytesTotal = 4 * MiB;
    QVERIFY(serve(policy));
    QTcpSocket* slow = connectFrom("127.0.0.1");
    slow->write(frameOf("ExecScalar", kLongQuery));
    QList<QTcpSocket*> senders;
    const int frames = 12;
    for (int c = 0; c < 4; ++c) {
        senders.append(connectFrom(QString("127.0.1.%1").arg(c + 1)));
        for (int i = 0; i < frames; ++i)
            senders.last()->write(frameOf("ExecScalar", QString("select %1").arg(i), QByteArray(1 * MiB, 'q')));
    }
    // The senders push what the service takes while the query runs.
    QTRY_VERIFY_WITH_TIMEOUT(slow->bytesAvailable() > 0, 60000);
    QCOMPARE(readFrame(slow), QByteArray("[40000000]"));
    for (QTcpSocket* sender : senders) {
        for (int i = 0; i < frames; ++i)
            QCOMPARE(readFrame(sender, 10000), QByteArray::number(i).prepend('[').append(']'));
    }
    // The bound, overshot by at most a read chunk per connection.
    QVERIFY2(m_service.server()->budget().peakRequestBytes() < 5 * MiB,
             qPrintable(QString::number(m_service.server()->budget().peakRequestBytes())));
}

void TestConnections::unreadRepliesAreBoundedInTotal()
{
    ConnectionPolicy policy;
    policy.maxUnreadReplyBytesTotal = 4 * MiB;
    QVERIFY(serve(policy));
    QVERIFY(DataPipe::writeFile("./attach/one-mib.bin", QByteArray(1 * MiB, 'm')));
    const QByteArray ask = frameOf("ReadFile", "./attach/one-mib.bin");
    QList<QTcpSocket*> hoarders;
    for (int c = 0; c < 12; ++c) {
        hoarders.append(connectFrom(QString("127.0.2.%1").arg(c + 1)));
        hoarders.last()->setReadBufferSize(1);  // takes nothing from the network
        for (int i = 0; i < 24; ++i)
            hoarders.last()->write(ask);
        hoarders.last()->flush();
    }
    // Others are served meanwhile, and by then the hoarders have had their chance.
    QTcpSocket* bystander = connectFrom("127.0.0.1");
    for (int i = 0; i < 20; ++i)
        QVERIFY(isServed(bystander));
    QTRY_VERIFY_WITH_TIMEOUT(m_service.server()->budget().replyBytes() >= policy.maxUnreadReplyBytesTotal, 5000);
    // The bound, plus one reply for each hoarder that had none waiting.
    QVERIFY2(m_service.server()->budget().peakReplyBytes() < 4 * MiB + 13 * MiB,
             qPrintable(QString::number(m_service.server()->budget().peakReplyBytes())));
}

QTEST_GUILESS_MAIN(TestConnections)
#include "tst_connections.moc"
