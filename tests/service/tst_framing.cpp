// The wire itself: frames over raw sockets against a real server on loopback.
#include "servicefixture.h"
#include "sqlpolicy.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtEndian>
#include <QTcpSocket>
#include <QtTest>

#include <sys/socket.h>

// Talks to the service over raw QTcpSockets instead of the client library, so tests can send
// partial, malformed or pipelined bytes. Every socket from connectClient is kept in m_sockets and
// deleted in cleanup after its test.
class TestFraming : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void goldenRequestAndEmptyReply();
    void pipelinedRequestsAreAnsweredInOrder();
    void largeReplyIsOneFrame();
    void stalledHalfFrameDelaysNobody();
    void truncatedFrameIsDroppedUnexecuted();
    void multiMegabyteUploadInManySegments();
    void absurdHeaderClosesOnlyThatConnection();
    void clientThatNeverReadsDelaysNobody();
    void mixedPipelineIsAnsweredInOrder();
    void longQueryHoldsUpNeitherFilesNorOtherSockets();
    void clientLeavingMidRequestHarmsNobody();
    void stoppingWithRequestsRunningIsClean();
    void halfClosedClientGetsEveryReply_data();
    void halfClosedClientGetsEveryReply();

private:
    QTcpSocket* connectClient();
    static QByteArray frameOf(const QString& operate, const QString& cmd, const QList<QVariant>& params = {},
                              const QByteArray& data = QByteArray());
    // The default 5000 ms covers a normal reply; the large upload and the long query pass longer
    // timeouts.
    static QByteArray readFrame(QTcpSocket* socket, int timeoutMs = 5000);

    ServiceFixture m_service;
    QList<QTcpSocket*> m_sockets;
};

void TestFraming::init()
{
    QVERIFY(m_service.start());
}

void TestFraming::cleanup()
{
    qDeleteAll(m_sockets);
    m_sockets.clear();
    m_service.stop();
}

// A failed connect only warns. The socket is still returned, and later reads on it time out and
// fail their comparisons with the bytes that did arrive.
QTcpSocket* TestFraming::connectClient()
{
    auto* socket = new QTcpSocket;
    m_sockets.append(socket);
    socket->connectToHost(QHostAddress::LocalHost, m_service.port());
    if (!socket->waitForConnected(3000))
        qWarning() << "connect failed";
    return socket;
}

QByteArray TestFraming::frameOf(const QString& operate, const QString& cmd, const QList<QVariant>& params,
                                const QByteArray& data)
{
    // The header that prependSize adds is the big-endian length that readFrame decodes below.
    return Frame::prependSize(RequestMsg{operate, cmd, params, data}.serialize());
}

// The next whole frame (header included), or what arrived before the timeout.
QByteArray TestFraming::readFrame(QTcpSocket* socket, int timeoutMs)
{
    // Reads the 4-byte header first, then exactly the rest, never past one frame, so the next
    // pipelined frame stays in the socket for the next call. The length counts the header itself:
    // an empty reply is 00000004, and the reply ["abc"] of 7 bytes has length 0x0b = 11.
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (bytes.size() >= 4) {
            const qint32 length = qFromBigEndian<qint32>(bytes.constData());
            if (bytes.size() >= length)
                return bytes;
        }
        // The wait gets only the time left. A false return, meaning timeout or a closed socket,
        // ends the loop with the partial bytes.
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(int(timeoutMs - timer.elapsed())))
            break;
        // Asks for the missing header bytes first, then for length minus what is held. read may
        // return fewer bytes, and the loop asks again.
        const qint64 want = bytes.size() < 4 ? 4 - bytes.size()
                                             : qFromBigEndian<qint32>(bytes.constData()) - bytes.size();
        bytes.append(socket->read(want));
    }
    return bytes;
}

// Both the fixed payload below and a request with null operate and cmd get the empty reply, a bare
// 4-byte header. A known command's reply carries its bracketed result after the header.
void TestFraming::goldenRequestAndEmptyReply()
{
    QTcpSocket* socket = connectClient();
    // operate "Op", cmd null, params ["x", 5, 2.5, invalid], data null: an unknown command.
    const QByteArray payload = QByteArray::fromHex(
        "00000004004f0070ffffffff000000040000000a0000000002007800000002000000000500000006004004000000000000"
        "0000000001ffffffff");
    // The payload bytes are sent exactly as written; only the size header comes from Frame.
    socket->write(Frame::prependSize(payload));
    QCOMPARE(readFrame(socket).toHex(), QByteArray("00000004"));

    socket->write(frameOf(QString(), QString()));
    QCOMPARE(readFrame(socket).toHex(), QByteArray("00000004"));

    socket->write(frameOf("ExecScalar", "select 'abc'"));
    QCOMPARE(readFrame(socket), QByteArray::fromHex("0000000b") + "[\"abc\"]");
}

void TestFraming::pipelinedRequestsAreAnsweredInOrder()
{
    QTcpSocket* socket = connectClient();
    QByteArray burst;
    // All 50 frames go out in a single write, so the server sees them back to back and must answer
    // "[0]" to "[49]" in order.
    for (int i = 0; i < 50; ++i)
        burst += frameOf("ExecScalar", QString("select %1").arg(i));
    socket->write(burst);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(readFrame(socket).mid(4), QByteArray("[") + QByteArray::number(i) + "]");
}

void TestFraming::largeReplyIsOneFrame()
{
    QTcpSocket* socket = connectClient();
    const QByteArray content(300000, 'x');
    socket->write(frameOf("WriteFile", "./big.bin", {}, content));
    QCOMPARE(readFrame(socket).mid(4), QByteArray("1"));
    socket->write(frameOf("ReadFile", "./big.bin"));
    const QByteArray frame = readFrame(socket);
    // One header covering the whole file: 300000 + 4 = 300004.
    QCOMPARE(qFromBigEndian<qint32>(frame.constData()), qint32(content.size() + 4));
    QCOMPARE(frame.mid(4), content);
}

void TestFraming::stalledHalfFrameDelaysNobody()
{
    QTcpSocket* staller = connectClient();
    const QByteArray stalled = frameOf("ExecScalar", "select 'late'");
    // Seven bytes are the 4-byte header plus 3 payload bytes, so the server holds a frame it
    // cannot finish yet.
    staller->write(stalled.left(7));
    QVERIFY(staller->waitForBytesWritten(1000));

    QTcpSocket* a = connectClient();
    QTcpSocket* b = connectClient();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20; ++i) {
        a->write(frameOf("ExecScalar", QString("select 'a%1'").arg(i)));
        b->write(frameOf("ExecScalar", QString("select 'b%1'").arg(i)));
        // b is read before a, so neither client's reply has to wait for the other's to be read.
        QCOMPARE(readFrame(b).mid(4), QString("[\"b%1\"]").arg(i).toUtf8());
        QCOMPARE(readFrame(a).mid(4), QString("[\"a%1\"]").arg(i).toUtf8());
    }
    // Nobody waited for the stalled client's frame to time out.
    QVERIFY2(timer.elapsed() < ClientConnection::IncompleteFrameTimeoutMs, qPrintable(QString::number(timer.elapsed())));

    // The rest of the frame arrives later and is still answered, so the half frame was kept, not
    // dropped, while the others were served.
    staller->write(stalled.mid(7));
    QCOMPARE(readFrame(staller).mid(4), QByteArray("[\"late\"]"));
}

void TestFraming::truncatedFrameIsDroppedUnexecuted()
{
    // The file holds known content, so an executed truncated write would show up as changed bytes.
    QVERIFY(DataPipe::writeFile("./keep.txt", "precious"));
    QTcpSocket* socket = connectClient();
    const QByteArray frame = frameOf("WriteFile", "./keep.txt", {}, QByteArray(1000, 'w'));
    // Holding back the last 100 bytes leaves the frame incomplete; the server must close the
    // connection within 5 seconds without running it.
    socket->write(frame.left(frame.size() - 100));
    QVERIFY(socket->waitForBytesWritten(1000));
    QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(DataPipe::readFile("./keep.txt"), QByteArray("precious"));
}

void TestFraming::multiMegabyteUploadInManySegments()
{
    QTcpSocket* socket = connectClient();
    QByteArray content(6 * 1024 * 1024, Qt::Uninitialized);
    // Byte i is i × 31 mod 251, a value from 0 to 250 (i = 9 gives 279 mod 251 = 28), so a
    // misplaced segment shows up in the byte-for-byte comparison.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 31 % 251);
    const QByteArray frame = frameOf("WriteFile", "./attach/video.bin", {}, content);
    // 64 KiB slices, each awaited, so the roughly 6 MiB frame reaches the server in many reads.
    for (qsizetype offset = 0; offset < frame.size(); offset += 65536) {
        socket->write(frame.mid(offset, 65536));
        socket->waitForBytesWritten(1000);
    }
    QCOMPARE(readFrame(socket, 20000).mid(4), QByteArray("1"));
    QFile stored(m_service.serviceDir() + "/attach/video.bin");
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(stored.readAll() == content);
}

void TestFraming::absurdHeaderClosesOnlyThatConnection()
{
    QTcpSocket* bystander = connectClient();
    QTcpSocket* hostile = connectClient();
    // A length of 0x7fffffff followed by only 64 bytes of body.
    hostile->write(QByteArray::fromHex("7fffffff") + QByteArray(64, 'h'));
    QTRY_COMPARE_WITH_TIMEOUT(hostile->state(), QAbstractSocket::UnconnectedState, 5000);
    QTcpSocket* tiny = connectClient();
    // A length of 2 is smaller than the 4-byte header it sits in; that connection must also be
    // closed.
    tiny->write(QByteArray::fromHex("00000002"));
    QTRY_COMPARE_WITH_TIMEOUT(tiny->state(), QAbstractSocket::UnconnectedState, 5000);

    // The bystander connected before both bad clients and is still served.
    bystander->write(frameOf("ExecScalar", "select 7"));
    QCOMPARE(readFrame(bystander).mid(4), QByteArray("[7]"));
}

void TestFraming::clientThatNeverReadsDelaysNobody()
{
    QVERIFY(DataPipe::writeFile("./attach/one-mib.bin", QByteArray(1024 * 1024, 'm')));
    QTcpSocket* hoarder = connectClient();
    hoarder->setReadBufferSize(1);  // takes nothing from the network
    const QByteArray ask = frameOf("ReadFile", "./attach/one-mib.bin");
    // 300 reads of 1 MiB each queue about 300 MiB of replies that the hoarder never drains.
    for (int i = 0; i < 300; ++i)
        hoarder->write(ask);
    hoarder->flush();

    QTcpSocket* bystander = connectClient();
    for (int i = 0; i < 20; ++i) {
        bystander->write(frameOf("ExecScalar", QString("select %1").arg(i)));
        // Each bystander reply must arrive within 3 seconds despite the hoarder's backlog.
        QCOMPARE(readFrame(bystander, 3000).mid(4), QByteArray("[") + QByteArray::number(i) + "]");
    }
}

void TestFraming::mixedPipelineIsAnsweredInOrder()
{
    // File commands and SQL run on different threads; one client's replies still
    // come back in the order of its requests.
    QTcpSocket* socket = connectClient();
    QByteArray burst;
    for (int i = 0; i < 20; ++i) {
        burst += frameOf("WriteFile", QString("./attach/n%1.txt").arg(i), {}, QByteArray::number(i));
        burst += frameOf("ExecScalar", QString("select %1").arg(i));
        burst += frameOf("ReadFile", QString("./attach/n%1.txt").arg(i));
    }
    socket->write(burst);
    for (int i = 0; i < 20; ++i) {
        // For each i the replies come as the write's "1", the select's "[i]", then the file
        // content i that was just written.
        QCOMPARE(readFrame(socket).mid(4), QByteArray("1"));
        QCOMPARE(readFrame(socket).mid(4), QByteArray("[") + QByteArray::number(i) + "]");
        QCOMPARE(readFrame(socket).mid(4), QByteArray::number(i));
    }
}

namespace {
// A query that keeps the database busy for a good while (seconds on this machine).
const QString kLongQuery = QStringLiteral(
    "with recursive c(x) as (select 1 union all select x+1 from c where x<40000000) select count(*) from c");
}

void TestFraming::longQueryHoldsUpNeitherFilesNorOtherSockets()
{
    // A query that only its client's departure ends, so it is surely still running below.
    SqlPolicy::setTimeLimitMs(0);
    // Restores the default limit when the test returns, including when a failed QCOMPARE returns
    // early, so later tests do not run without a time limit.
    auto restoreLimit = qScopeGuard([] { SqlPolicy::setTimeLimitMs(SqlPolicy::DefaultTimeLimitMs); });
    QTcpSocket* slow = connectClient();
    // The recursive count has no upper bound, so it runs until its client leaves.
    slow->write(frameOf("ExecScalar", "with recursive c(x) as (select 1 union all select x+1 from c) select count(*) from c"));
    QVERIFY(slow->waitForBytesWritten(1000));

    QTcpSocket* saver = connectClient();
    QTcpSocket* reader = connectClient();
    for (int i = 0; i < 5; ++i) {
        // A 40000-byte file of one letter per round, read back on a second connection while the
        // query still runs.
        saver->write(frameOf("WriteFile", "./exampaper/e/k.ep", {}, QByteArray(40000, char('a' + i))));
        QCOMPARE(readFrame(saver).mid(4), QByteArray("1"));
        reader->write(frameOf("ReadFile", "./exampaper/e/k.ep"));
        QCOMPARE(readFrame(reader).mid(4), QByteArray(40000, char('a' + i)));
    }
    // All of that happened while the query was still running.
    QCOMPARE(slow->bytesAvailable(), qint64(0));
    // With a wait time of 0 this only checks that no reply is pending; it does not wait.
    QVERIFY(!slow->waitForReadyRead(0));
    // Its client leaves; the service goes on serving.
    slow->abort();
    // The service keeps answering after the client with the running query has aborted.
    reader->write(frameOf("ExecScalar", "select 7"));
    QCOMPARE(readFrame(reader).mid(4), QByteArray("[7]"));
}

void TestFraming::clientLeavingMidRequestHarmsNobody()
{
    QTcpSocket* leaver = connectClient();
    // kLongQuery counts to 40,000,000, so it keeps the database busy well after the client aborts.
    leaver->write(frameOf("ExecScalar", kLongQuery));
    QVERIFY(leaver->waitForBytesWritten(1000));
    leaver->abort();

    // The query runs to its end with nobody to answer; then the next client is served.
    QTcpSocket* next = connectClient();
    next->write(frameOf("ExecScalar", "select 'still here'"));
    // 60 seconds, because this select is answered only after the abandoned query finishes.
    QCOMPARE(readFrame(next, 60000).mid(4), QByteArray("[\"still here\"]"));
    // A file write on the same connection works after the abandoned query.
    next->write(frameOf("WriteFile", "./attach/after.txt", {}, "written"));
    QCOMPARE(readFrame(next).mid(4), QByteArray("1"));
}

void TestFraming::stoppingWithRequestsRunningIsClean()
{
    // The service goes down while file workers and the database thread still hold
    // requests whose connections are about to go.
    for (int round = 0; round < 5; ++round) {
        // A 256 KiB file, so each of the 100 queued reads keeps a file worker busy.
        QVERIFY(DataPipe::writeFile("./attach/block.bin", QByteArray(256 * 1024, 'b')));
        QTcpSocket* busy = connectClient();
        QByteArray burst;
        for (int i = 0; i < 100; ++i)
            burst += frameOf("ReadFile", "./attach/block.bin") + frameOf("ExecScalar", QString("select %1").arg(i));
        busy->write(burst);
        // Waiting for the first reply bytes means requests are in flight when the service stops.
        QVERIFY(busy->waitForReadyRead(5000));
        m_service.stop();
        // The busy socket from this round is left in m_sockets and deleted in cleanup. Each of the
        // five rounds restarts the service and must serve a new client.
        QVERIFY(m_service.start());
        QTcpSocket* next = connectClient();
        next->write(frameOf("ExecScalar", "select 'after'"));
        QCOMPARE(readFrame(next).mid(4), QByteArray("[\"after\"]"));
    }
}

void TestFraming::halfClosedClientGetsEveryReply_data()
{
    // Each row gives the bytes sent at once, the replies expected in order, and a file that must
    // not exist, or an empty string for no file check.
    QTest::addColumn<QByteArray>("requests");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QString>("absentFile");

    QTest::newRow("three selects") << frameOf("ExecScalar", "select 1") + frameOf("ExecScalar", "select 2")
                                          + frameOf("ExecScalar", "select 3")
                                   << QList<QByteArray>{"[1]", "[2]", "[3]"} << QString();
    QTest::newRow("files and SQL") << frameOf("WriteFile", "./attach/half.txt", {}, "half") + frameOf("ReadFile", "./attach/half.txt")
                                          + frameOf("ExecScalar", "select 'done'")
                                   << QList<QByteArray>{"1", "half", "[\"done\"]"} << QString();
    // The last request is cut off by the end of the stream: it is never run.
    const QByteArray cut = frameOf("WriteFile", "./attach/cut.txt", {}, QByteArray(500, 'c'));
    // The write frame loses its last 10 bytes, so only the select before it gets a reply.
    QTest::newRow("cut-off last frame") << frameOf("ExecScalar", "select 1") + cut.left(cut.size() - 10)
                                        << QList<QByteArray>{"[1]"} << QString("attach/cut.txt");
}

void TestFraming::halfClosedClientGetsEveryReply()
{
    QFETCH(QByteArray, requests);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QString, absentFile);

    QTcpSocket* socket = connectClient();
    socket->write(requests);
    QVERIFY(socket->waitForBytesWritten(3000));
    // Done sending: the end of the request stream, while still reading.
    QCOMPARE(::shutdown(int(socket->socketDescriptor()), SHUT_WR), 0);
    for (const QByteArray& reply : replies)
        QCOMPARE(readFrame(socket).mid(4), reply);
    // After the last reply the server closes the connection within 5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 5000);
    // Only the cut-off row names a file; it must not exist, because the truncated write was never
    // run.
    if (!absentFile.isEmpty())
        QVERIFY(!QFile::exists(m_service.serviceDir() + "/" + absentFile));
}

// A main with a QCoreApplication and no GUI, running every slot of TestFraming.
QTEST_GUILESS_MAIN(TestFraming)
#include "tst_framing.moc"
