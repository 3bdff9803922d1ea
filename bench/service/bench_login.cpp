// The login query over the wire at 1, 50 and 500 connections, beside the same query
// run in-process and a bare loopback echo of the same frame sizes, so the protocol's
// own cost shows as a ratio measured in one run.
//
//   bench_login [requests-per-run]
#include "datapump.h"
#include "loadclient.h"
#include "requestmsg.h"
#include "requestserver.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int kExaminees = 10000;

QString loginSql(qint64 n)
{
    // Examinee ids run from 100000 to 109999, and request n wraps over them: n = 10003 asks for
    // 100003. These are the ids main inserts.
    return QString("select pwd from examnee_info where examneeId='%1'").arg(100000 + n % kExaminees);
}

// Builds an ExecScalar request carrying the SQL text, length-prefixed the way both the service and
// the echo server read it.
QByteArray loginFrame(qint64 n)
{
    RequestMsg msg;
    msg.operate = "ExecScalar";
    msg.cmd = loginSql(n);
    return Frame::prependSize(msg.serialize());
}

// Answers every frame with a reply of the given payload size, doing nothing else.
class EchoServer : public QTcpServer
{
public:
    explicit EchoServer(int replySize) : m_reply(Frame::prependSize(QByteArray(replySize, 'x'))) {}

protected:
    // Each connection gets its own Frame::Reader, kept alive by the lambda that holds it. It
    // answers every complete frame with one canned reply regardless of content, and LowDelayOption
    // turns off Nagle so the small replies leave at once.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto reader = std::make_shared<Frame::Reader>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reader] {
            reader->append(socket->readAll());
            while (reader->hasFrame()) {
                reader->takeFrame();
                socket->write(m_reply);
            }
        });
        // The socket is a child of the server and is deleted when its peer disconnects, or with
        // the server at shutdown.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray m_reply;
};

void print(const char* what, int connections, const LoadClient::Result& r)
{
    std::printf("%-12s %6d conns %9lld req %10.0f req/s   p50 %8.3f ms   p99 %8.3f ms   errors %lld\n", what,
                connections, static_cast<long long>(r.requests), r.rate(), r.percentile(50), r.percentile(99),
                static_cast<long long>(r.errors));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bool numeric = true;
    // Defaults to 20,000 requests per run; toLongLong clears numeric for text that is not a
    // number.
    const qint64 perRun = argc > 1 ? QByteArray(argv[1]).toLongLong(&numeric) : 20000;
    if (argc > 2 || !numeric || perRun < 1) {
        std::fprintf(stderr, "usage: bench_login [requests-per-run, a positive number]\n");
        return 2;
    }
    // Turns off debug output of the default logging category so logging does not weigh on the
    // timings.
    qputenv("QT_LOGGING_RULES", "default.debug=false");

    QTemporaryDir dir;
    const QString db = dir.path() + "/data/zevanoexam.db";
    if (!Schema::createDatabase(db, false))
        return 1;
    DataPump::setServiceDir(dir.path());

    // The servers and the database work live on their own thread, reached through context.
    // LoadClient's event loop on the main thread therefore shares a thread with neither.
    QThread serverThread;
    QObject context;
    context.moveToThread(&serverThread);
    serverThread.start();
    RequestServer* server = nullptr;
    EchoServer* echo = nullptr;
    double inProcessRate = 0;
    double inProcessUs = 0;
    int replySize = 0;
    // BlockingQueuedConnection makes main wait until both servers listen on ephemeral ports before
    // it prints and connects.
    QMetaObject::invokeMethod(&context, [&] {
        server = new RequestServer;
        server->listen(QHostAddress::LocalHost, 0);
        // Filled and timed in-process on the thread where the service's connection lives.
        server->runOnDatabaseThread([&] {
            QSqlDatabase base = DataPump::database();
            base.transaction();
            QSqlQuery insert(base);
            insert.prepare("insert into examnee_info(examneeId,name,pwd) values(?,?,?)");
            // One transaction wraps the 10,000 inserts so they commit at once.
            for (int i = 0; i < kExaminees; ++i) {
                insert.addBindValue(QString::number(100000 + i));
                insert.addBindValue(QString("考生%1").arg(i));
                insert.addBindValue(QString("pw%1").arg(i));
                insert.exec();
            }
            base.commit();

            QElapsedTimer t;
            t.start();
            for (qint64 n = 0; n < perRun; ++n)
                replySize = int(DataPump::execScalar(loginSql(n)).size());
            const double s = t.nsecsElapsed() / 1e9;
            inProcessRate = perRun / s;
            inProcessUs = s * 1e6 / perRun;
        });
        // Built after runOnDatabaseThread returns, taking replySize as it stands then.
        echo = new EchoServer(replySize);
        echo->listen(QHostAddress::LocalHost, 0);
    }, Qt::BlockingQueuedConnection);

    std::printf("login query, %d examinees, %lld requests per run, reply %d bytes\n", kExaminees,
                static_cast<long long>(perRun), replySize);
    std::printf("in-process   DataPump::execScalar %10.0f req/s   %8.3f us each\n", inProcessRate, inProcessUs);
    for (int connections : {1, 50, 500}) {
        const auto wire = LoadClient::run(QHostAddress::LocalHost, server->serverPort(), connections, perRun,
                                          [](int, qint64 n) { return loginFrame(n); });
        print("service", connections, wire);
        const auto bare = LoadClient::run(QHostAddress::LocalHost, echo->serverPort(), connections, perRun,
                                          [](int, qint64 n) { return loginFrame(n); });
        print("bare echo", connections, bare);
        // Both ratios divide a rate by the service's rate. A value of 2 means the service took
        // twice as long per request as the in-process call or the bare echo.
        std::printf("             service/in-process time ratio %.2f, service/echo time ratio %.2f\n",
                    inProcessRate / wire.rate(), bare.rate() / wire.rate());
    }

    // The servers are deleted on the thread they were created on, before that thread stops.
    QMetaObject::invokeMethod(&context, [&] {
        delete server;
        delete echo;
    }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
