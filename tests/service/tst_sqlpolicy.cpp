// What clients' SQL may do on the service's connection: transactions stay the service's,
// the connection stays in its settings and its files, statements end in time or when
// their client leaves, and a terminal's address gets the terminal's rights only.
#include "attemptrecord.h"
#include "clientroles.h"
#include "datapipe.h"
#include "examperiod.h"
#include "kitset.h"
#include "paperhandin.h"
#include "paperpaths.h"
#include "requestexecutor.h"
#include "servicefixture.h"
#include "sqlpolicy.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace Terminal;

namespace {

// A client of the wire format with a socket of its own, from the local address given.
class WireClient
{
public:
    // Binding first fixes the local address the service sees for this client, which is how tests
    // choose terminal or console rights and spread clients over addresses. Any 127.x address works
    // on Linux. Returns false if the bind fails or no connection is made within five seconds.
    bool connectTo(quint16 port, const QHostAddress& from = QHostAddress::LocalHost)
    {
        if (!m_socket.bind(from))
            return false;
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(5000);
    }

    void send(const QString& operate, const QString& cmd, const QList<QVariant>& params = {},
              const QByteArray& data = QByteArray())
    {
        // A frame is the serialized RequestMsg with its size put in front; the write is given up
        // to five seconds to leave.
        m_socket.write(Frame::prependSize(RequestMsg{operate, cmd, params, data}.serialize()));
        m_socket.waitForBytesWritten(5000);
    }

    // The next reply; "<no reply>" when none came within the bound.
    QByteArray reply(int timeoutMs = 30000)
    {
        // Polls in slices of 100 ms until the reader holds a whole frame or the time is up, and
        // appends bytes that are already there without waiting. With a timeout of 0 the loop never
        // runs, so only a frame already buffered is returned; otherwise the reply is "<no reply>".
        QElapsedTimer clock;
        clock.start();
        while (!m_reader.hasFrame() && clock.elapsed() < timeoutMs) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(100))
                continue;
            m_reader.append(m_socket.readAll());
        }
        return m_reader.hasFrame() ? m_reader.takeFrame() : QByteArrayLiteral("<no reply>");
    }

    QByteArray request(const QString& operate, const QString& cmd, const QList<QVariant>& params = {},
                       const QByteArray& data = QByteArray())
    {
        send(operate, cmd, params, data);
        return reply();
    }

    // The request and the end of the stream in one segment (corked until the end), so the
    // service reads both in one turn, as it may from a client that sends and quits.
    void sendAndFinish(const QString& operate, const QString& cmd)
    {
        // The frame is sent on the raw descriptor. TCP_CORK holds it back until the shutdown,
        // which flushes the corked bytes together with the end of the stream. A failed QCOMPARE
        // returns from this function early.
        const QByteArray frame = Frame::prependSize(RequestMsg{operate, cmd, {}, QByteArray()}.serialize());
        const int fd = int(m_socket.socketDescriptor());
        const int on = 1;
        QCOMPARE(::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on), 0);
        QCOMPARE(::send(fd, frame.constData(), size_t(frame.size()), 0), ssize_t(frame.size()));
        QCOMPARE(::shutdown(fd, SHUT_WR), 0);
    }

    // abort drops the connection at once and discards anything not yet sent.
    void close() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    Frame::Reader m_reader;
};

// Counts forever: only a limit or a departure ends it.
const QString kEndless = QStringLiteral(
    "with recursive c(x) as (select 1 union all select x+1 from c) select count(*) from c");

const QHostAddress kOffice(QStringLiteral("127.0.0.2"));

} // namespace

// Each test starts a fresh ServiceFixture in init, with the default time limit and no console
// networks. Cleanup stops it and restores both, because the limit and the networks are
// process-wide settings that many tests change.
class TestSqlPolicy : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clientsCannotControlTransactions_data();
    void clientsCannotControlTransactions();
    void batchKeepsItsOwnTransaction();
    void connectionKeepsItsFilesAndSettings_data();
    void connectionKeepsItsFilesAndSettings();
    void longStatementFailsAndOthersGoOn_data();
    void longStatementFailsAndOthersGoOn();
    void statementOfADepartedClientStops_data();
    void statementOfADepartedClientStops();
    void serviceWorkIsNotTimed();
    void othersGoOnBesideEndlessQueries_data();
    void othersGoOnBesideEndlessQueries();
    void changesSentAsQueriesAreMade_data();
    void changesSentAsQueriesAreMade();
    void readersFollowARestore();
    void readersSeeSchemaChanges_data();
    void readersSeeSchemaChanges();
    void terminalRights_data();
    void terminalRights();
    void terminalSequenceUnderTerminalRights();

private:
    // A value read on the service's own connection, where the clients' statements run.
    QVariant serviceValue(const QString& sql);
    // A value read on a connection of its own: only what was committed.
    QVariant committedValue(const QString& sql);
    // The storeId of the store_list row with type 0; the terminal-rights rows put it in place of
    // %BANK%.
    QString bankId();
    void startWithOffice();
    // Keeps every reader of the service busy at once until its statement reaches the
    // (short) time limit set here.
    void occupyEveryReader();

    ServiceFixture m_service;
    std::unique_ptr<QTemporaryDir> m_outside;  // a folder outside the service, fresh for each test
};

void TestSqlPolicy::init()
{
    QStandardPaths::setTestModeEnabled(true);
    // Set again in cleanup as well, because tests lower it to 0, 1 or 300 ms.
    SqlPolicy::setTimeLimitMs(SqlPolicy::DefaultTimeLimitMs);
    ClientRoles::clearConsoleNetworks();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_service.start(true));
}

void TestSqlPolicy::cleanup()
{
    m_service.stop();
    ClientRoles::clearConsoleNetworks();
    SqlPolicy::setTimeLimitMs(SqlPolicy::DefaultTimeLimitMs);
}

QVariant TestSqlPolicy::serviceValue(const QString& sql)
{
    QVariant value;
    // Runs on the server thread because a QSqlDatabase connection is used on the thread that owns
    // it. The lambda writes into value by reference.
    m_service.onServerThread([&] {
        QSqlQuery query(DataPump::database());
        // A failed statement or an empty result leaves value invalid, which then reads as 0 or as
        // an empty string.
        if (query.exec(sql) && query.next())
            value = query.value(0);
    });
    return value;
}

QVariant TestSqlPolicy::committedValue(const QString& sql)
{
    QVariant value;
    {
        // A separate connection named "committed" on the same file reads only committed data, so
        // nothing still pending on the service's connection shows up.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "committed");
        db.setDatabaseName(DataPump::serviceDir().databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
        // The inner scope ends db and query before removeDatabase, which Qt needs to drop the
        // connection without warning that it is still in use.
        db.close();
    }
    QSqlDatabase::removeDatabase("committed");
    return value;
}

QString TestSqlPolicy::bankId()
{
    return serviceValue("select storeId from store_list where type=0").toString();
}

void TestSqlPolicy::startWithOffice()
{
    ClientRoles::clearConsoleNetworks();
    QVERIFY(ClientRoles::addConsoleNetwork("127.0.0.2/32"));
}

void TestSqlPolicy::clientsCannotControlTransactions_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("begin") << "begin";
    QTest::newRow("begin immediate") << "BEGIN IMMEDIATE TRANSACTION";
    QTest::newRow("savepoint") << "savepoint s1";
    // A comment before the keyword does not get a begin past the check.
    QTest::newRow("commented begin") << "/* x */ begin";
}

void TestSqlPolicy::clientsCannotControlTransactions()
{
    QFETCH(QString, sql);
    WireClient leaver;
    QVERIFY(leaver.connectTo(m_service.port()));
    QCOMPARE(leaver.request("ExecCommand", sql), QByteArray("-1"));
    // Had the refused statement opened a transaction on the shared connection, the other client's
    // insert below would not read as committed from the separate connection.
    leaver.close();

    // Another client's acknowledged change is committed at once, and batches still work.
    WireClient other;
    QVERIFY(other.connectTo(m_service.port()));
    QCOMPARE(other.request("ExecCommand", "insert into examnee_group(groupid,groupname) values('g1','x')"),
             QByteArray("1"));
    QCOMPARE(committedValue("select count(*) from examnee_group where groupid='g1'").toInt(), 1);
    QCOMPARE(other.request("ExecBatCommand", QString(), {"update examnee_group set groupname='y' where groupid='g1'"}),
             QByteArray("1"));
    QCOMPARE(committedValue("select groupname from examnee_group where groupid='g1'").toString(), QString("y"));
}

void TestSqlPolicy::batchKeepsItsOwnTransaction()
{
    // Each control statement sits inside a batch that ends in a failing insert into a table that
    // does not exist. For "commit", the batch is: insert g2, commit, insert into nowhere. The
    // batch must give -1 and g2 must be absent, so the control statement committed nothing halfway
    // through.
    for (const char* control : {"commit", "end", "rollback", "release s1"}) {
        QCOMPARE(DataPipe::execBatCommand(QStringList{"insert into examnee_group(groupid,groupname) values('g2','x')",
                                                      control, "insert into nowhere values(1)"}),
                 -1);
        QCOMPARE(DataPipe::execScalar("select count(*) from examnee_group where groupid='g2'").toInt(), 0);
    }
}

void TestSqlPolicy::connectionKeepsItsFilesAndSettings_data()
{
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("reply");
    // A placeholder, because m_outside is made in init, after this data function runs; the test
    // puts in the path of that row's fresh folder.
    const QString outside = "%OUT%";
    QTest::newRow("attach") << "ExecCommand" << QString("attach database '%1/a.db' as a").arg(outside) << QByteArray("-1");
    QTest::newRow("vacuum") << "ExecCommand" << "vacuum" << QByteArray("-1");
    QTest::newRow("vacuum into") << "ExecCommand" << QString("vacuum into '%1/v.db'").arg(outside) << QByteArray("-1");
    QTest::newRow("query_only") << "ExecCommand" << "pragma query_only=1" << QByteArray("-1");
    QTest::newRow("synchronous") << "ExecScalar" << "PRAGMA synchronous = OFF" << QByteArray("[-1]");
    QTest::newRow("journal_mode") << "ExecScalar" << "pragma main.journal_mode=delete" << QByteArray("[-1]");
    QTest::newRow("writable_schema") << "ExecCommand" << "pragma writable_schema=1" << QByteArray("-1");
    QTest::newRow("sqlite_sequence") << "ExecCommand" << "update sqlite_sequence set seq=0" << QByteArray("-1");
    QTest::newRow("sqlite_sequence insert") << "ExecCommand"
                                            << "insert into sqlite_sequence(name,seq) values('x',1)" << QByteArray("-1");
    QTest::newRow("analyze") << "ExecCommand" << "analyze" << QByteArray("-1");
    QTest::newRow("extension") << "ExecScalar" << QString("select load_extension('%1/x.so')").arg(outside)
                               << QByteArray("[-1]");
    // The console's own schema changes keep SQLite's bookkeeping of its tables.
    QTest::newRow("drop counted table") << "ExecCommand" << "drop table exam_mark" << QByteArray("0");
    QTest::newRow("rename counted table") << "ExecCommand" << "alter table exam_mark rename to exam_mark2"
                                          << QByteArray("0");
    // What clients read stays theirs to read.
    QTest::newRow("read journal_mode") << "ExecScalar" << "pragma journal_mode" << QByteArray(R"(["wal"])");
    QTest::newRow("integrity_check") << "ExecScalar" << "PRAGMA integrity_check" << QByteArray(R"(["ok"])");
    QTest::newRow("table_info") << "ExecScalar" << "select count(*) from pragma_table_info('exam_mark')"
                                << QByteArray("[5]");
    QTest::newRow("schema") << "ExecScalar" << "select count(*) from sqlite_master where name='sys_user'"
                            << QByteArray("[1]");
}

void TestSqlPolicy::connectionKeepsItsFilesAndSettings()
{
    QFETCH(QString, operate);
    QFETCH(QString, sql);
    QFETCH(QByteArray, reply);
    sql.replace("%OUT%", m_outside->path());
    WireClient client;
    QVERIFY(client.connectTo(m_service.port()));
    QCOMPARE(client.request(operate, sql), reply);

    // The outside folder is still empty: nothing was attached, vacuumed into or loaded from there.
    QCOMPARE(QDir(m_outside->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // The connection keeps synchronous=2 (FULL), query_only off, WAL mode and no attached
    // databases, whatever the row attempted.
    QCOMPARE(serviceValue("pragma synchronous").toInt(), 2);
    QCOMPARE(serviceValue("pragma query_only").toInt(), 0);
    QCOMPARE(serviceValue("pragma journal_mode").toString(), QString("wal"));
    QCOMPARE(serviceValue("select count(*) from pragma_database_list where name not in ('main','temp')").toInt(), 0);
    // The connection still takes writes afterwards, and the outside connection sees the row as
    // committed.
    QCOMPARE(client.request("ExecCommand", "insert into mark_list(examId,examneeId,timestamp) values('E','1','t')"),
             QByteArray("1"));
    QCOMPARE(committedValue("select max(id) from mark_list").toInt(), 1);
}

void TestSqlPolicy::longStatementFailsAndOthersGoOn_data()
{
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("scalar") << "ExecScalar" << kEndless << QByteArray("[-1]");
    // A timed-out query of rows gives "[]", a scalar "[-1]" and a command "-1".
    QTest::newRow("rows") << "ExecQuery" << "with recursive c(x) as (select 1 union all select x+1 from c) select x from c"
                          << QByteArray("[]");
    QTest::newRow("command") << "ExecCommand"
                             << "insert into examnee_group(groupid,groupname) with recursive c(x) as "
                                "(select 1 union all select x+1 from c) select x, 'g' from c"
                             << QByteArray("-1");
}

void TestSqlPolicy::longStatementFailsAndOthersGoOn()
{
    QFETCH(QString, operate);
    QFETCH(QString, sql);
    QFETCH(QByteArray, reply);
    // A 300 ms limit, so each endless statement fails soon.
    SqlPolicy::setTimeLimitMs(300);
    WireClient slow;
    WireClient other;
    QVERIFY(slow.connectTo(m_service.port()));
    QVERIFY(other.connectTo(m_service.port()));
    slow.send(operate, sql);
    // The other client is answered while the slow statement is still running.
    QCOMPARE(other.request("ExecScalar", "select 1"), QByteArray("[1]"));
    QCOMPARE(slow.reply(), reply);
    // The timed-out insert left no rows, neither committed nor visible on the service's
    // connection, and the slow client can still send requests.
    QCOMPARE(committedValue("select count(*) from examnee_group where groupname='g'").toInt(), 0);
    QCOMPARE(slow.request("ExecScalar", "select count(*) from examnee_group where groupname='g'"), QByteArray("[0]"));
}

void TestSqlPolicy::statementOfADepartedClientStops_data()
{
    QTest::addColumn<bool>("endsWithTheRequest");
    QTest::newRow("leaves while the statement runs") << false;
    QTest::newRow("request and end of stream together") << true;
}

void TestSqlPolicy::statementOfADepartedClientStops()
{
    QFETCH(bool, endsWithTheRequest);
    // With the limit at 0, this test relies on the endless statement being stopped only by its
    // client leaving.
    SqlPolicy::setTimeLimitMs(0);
    WireClient leaver;
    QVERIFY(leaver.connectTo(m_service.port()));
    if (endsWithTheRequest)
        leaver.sendAndFinish("ExecScalar", kEndless);
    else
        leaver.send("ExecScalar", kEndless);
    WireClient other;
    QVERIFY(other.connectTo(m_service.port()));
    other.send("ExecScalar", "select 2");
    // The leaver is closed only after the other client's request is sent, and the other's reply is
    // awaited after that.
    if (!endsWithTheRequest)
        leaver.close();
    QCOMPARE(other.reply(), QByteArray("[2]"));
}

void TestSqlPolicy::serviceWorkIsNotTimed()
{
    // A limit no client statement over these rows can meet.
    SqlPolicy::setTimeLimitMs(1);
    QJsonArray rows;
    // 20,000 rows with 200-character names make at least 20,000 × 200 = 4,000,000 bytes of text,
    // hence the size check on the copy below.
    for (int i = 0; i < 20000; ++i)
        rows.append(QJsonObject{{"examneeId", QString("p%1").arg(i)}, {"name", QString(200, QChar('n'))}});
    QCOMPARE(DataPipe::execBatInsert("examnee_info", rows), 20000);
    // The client's cross join over those rows is cut off by the 1 ms limit and gives -1.
    QCOMPARE(DataPipe::execScalar("select count(*) from examnee_info a, examnee_info b where a.name <> b.examneeId").toInt(), -1);

    // The copy of the large file is the service's own work, so it finishes despite the 1 ms limit,
    // as does createPaper below.
    QVERIFY(DataPipe::copyFile("./data/zevanoexam.db", "./data_bak/big.bak"));
    QVERIFY(QFileInfo(m_service.serviceDir() + "/data_bak/big.bak").size() > 4'000'000);
    const QString bank = bankId();
    const QDomDocument paper = DataPipe::createPaper(bank, bank, bank, "练习", "1001", "张三", 10,
                                                     PaperPaths::workingCopy(bank, "1001"));
    QVERIFY(!paper.isNull());
}

void TestSqlPolicy::othersGoOnBesideEndlessQueries_data()
{
    QTest::addColumn<QString>("operate");
    QTest::newRow("scalars") << "ExecScalar";
    QTest::newRow("rows") << "ExecQuery";
}

void TestSqlPolicy::othersGoOnBesideEndlessQueries()
{
    QFETCH(QString, operate);
    SqlPolicy::setTimeLimitMs(0);
    // One address sends as many endless queries as the service has readers.
    const QHostAddress greedy("127.0.0.3");
    std::vector<std::unique_ptr<WireClient>> endless;
    // As many endless statements as RequestExecutor::Readers, all from the one address.
    for (int i = 0; i < RequestExecutor::Readers; ++i) {
        endless.push_back(std::make_unique<WireClient>());
        QVERIFY(endless.back()->connectTo(m_service.port(), greedy));
        endless.back()->send(operate, kEndless);
    }
    WireClient other;
    // From an address of its own, so the greedy address's statements do not count against it.
    QVERIFY(other.connectTo(m_service.port(), QHostAddress("127.0.0.4")));
    QCOMPARE(other.request("ExecCommand", "insert into examnee_group(groupid,groupname) values('g1','x')"),
             QByteArray("1"));
    QCOMPARE(other.request("ExecScalar", "select count(*) from examnee_group where groupid='g1'"), QByteArray("[1]"));
    QCOMPARE(other.request("ExecQuery", "select groupname from examnee_group where groupid='g1'"),
             QByteArray(R"([{"groupname":"x"}])"));
    QCOMPARE(other.request("ExecBatCommand", QString(), {"update examnee_group set groupname='y' where groupid='g1'"}),
             QByteArray("1"));
    // Endless statements cannot have ended: all of that was answered while they ran.
    for (auto& client : endless)
        QCOMPARE(client->reply(0), QByteArray("<no reply>"));

    for (auto& client : endless)
        client->close();
    WireClient back;
    // Once the greedy clients have left, their address is served again and sees the batch's
    // update.
    QVERIFY(back.connectTo(m_service.port(), greedy));
    QCOMPARE(back.request("ExecScalar", "select groupname from examnee_group where groupid='g1'"),
             QByteArray(R"(["y"])"));
}

void TestSqlPolicy::changesSentAsQueriesAreMade_data()
{
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("rows") << "ExecQuery"
                          << "insert into examnee_group(groupid,groupname) values('g1','x') returning groupid"
                          << QByteArray(R"([{"groupid":"g1"}])");
    QTest::newRow("scalar") << "ExecScalar"
                            << "insert into examnee_group(groupid,groupname) values('g1','x') returning groupname"
                            << QByteArray(R"(["x"])");
}

void TestSqlPolicy::changesSentAsQueriesAreMade()
{
    QFETCH(QString, operate);
    QFETCH(QString, sql);
    QFETCH(QByteArray, reply);
    WireClient client;
    QVERIFY(client.connectTo(m_service.port()));
    // A RETURNING statement sent as a query is still carried out and committed, as the separate
    // connection and a second read both confirm.
    QCOMPARE(client.request(operate, sql), reply);
    QCOMPARE(committedValue("select count(*) from examnee_group where groupid='g1'").toInt(), 1);
    QCOMPARE(client.request("ExecScalar", "select count(*) from examnee_group where groupid='g1'"), QByteArray("[1]"));
}

void TestSqlPolicy::occupyEveryReader()
{
    // 300 ms, so that each reader's statement fails soon after it starts.
    SqlPolicy::setTimeLimitMs(300);
    std::vector<std::unique_ptr<WireClient>> clients;
    for (int i = 0; i < RequestExecutor::Readers; ++i) {
        const QHostAddress from(QString("127.0.1.%1").arg(1 + i / RequestExecutor::ReadersPerAddress));
        clients.push_back(std::make_unique<WireClient>());
        QVERIFY(clients.back()->connectTo(m_service.port(), from));
        // Reading a table, so the reader has the file and its log open.
        clients.back()->send("ExecScalar", "with recursive c(x) as (select 1 union all select x+1 from c)"
                                           " select count(*) from c, code_questionType");
    }
    // Every statement must end with [-1] at the limit before the default limit is set again.
    for (auto& client : clients)
        QCOMPARE(client->reply(), QByteArray("[-1]"));
    SqlPolicy::setTimeLimitMs(SqlPolicy::DefaultTimeLimitMs);
}

void TestSqlPolicy::readersFollowARestore()
{
    // The backup is taken before 'old' is inserted, so restoring it removes 'old'.
    QVERIFY(DataPipe::copyFile("./data/zevanoexam.db", "./data_bak/before.bak"));
    QCOMPARE(DataPipe::execCommand("insert into examnee_group(groupid,groupname) values('old','g')"), 1);
    // Every reader now has the current file open.
    occupyEveryReader();
    // The restore replaces the live database file while the readers still know the old one.
    QVERIFY(DataPipe::copyFile("./data_bak/before.bak", "./data/zevanoexam.db"));
    QCOMPARE(DataPipe::execCommand("insert into examnee_group(groupid,groupname) values('new','g')"), 1);
    // Each reader leaves the replaced file for the restored one.
    occupyEveryReader();
    const QString groups = "select group_concat(groupid) from examnee_group where groupname='g'";
    // Only 'new' remains, whether read through DataPipe, a separate connection or the service's
    // own connection.
    QCOMPARE(DataPipe::execScalar(groups).toString(), QString("new"));
    QCOMPARE(committedValue(groups).toString(), QString("new"));
    QCOMPARE(serviceValue(groups).toString(), QString("new"));
}

void TestSqlPolicy::readersSeeSchemaChanges_data()
{
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("table_info") << "ExecQuery" << "select name from pragma_table_info('store_new')"
                                << QByteArray(R"([{"name":"quesId"},{"name":"quesType"},{"name":"score"}])");
    QTest::newRow("table_info pragma")
        << "ExecQuery" << "pragma table_info(store_new)"
        << QByteArray(R"([{"cid":0,"name":"quesId","type":"INTEGER","notnull":0,"dflt_value":null,"pk":0},)"
                      R"({"cid":1,"name":"quesType","type":"TEXT","notnull":0,"dflt_value":null,"pk":0},)"
                      R"({"cid":2,"name":"score","type":"REAL","notnull":0,"dflt_value":null,"pk":0}])");
    QTest::newRow("new column") << "ExecScalar" << "select count(score) from store_new" << QByteArray("[0]");
    QTest::newRow("new table") << "ExecScalar" << "select count(*) from store_newer" << QByteArray("[0]");
    QTest::newRow("plan") << "ExecQuery" << "explain query plan select quesId from store_new where quesType='a'"
                          << QByteArray(R"x([{"id":3,"parent":0,"notused":0,"detail":"SEARCH store_new USING INDEX ix_new (quesType=?)"}])x");
}

void TestSqlPolicy::readersSeeSchemaChanges()
{
    QFETCH(QString, operate);
    QFETCH(QString, sql);
    QFETCH(QByteArray, reply);
    // A schema change replies 0 because it changes no rows.
    QCOMPARE(DataPipe::execCommand("create table store_new(quesId integer, quesType text)"), 0);
    // Every reader knows the schema as it is now.
    SqlPolicy::setTimeLimitMs(300);
    std::vector<std::unique_ptr<WireClient>> readers;
    for (int i = 0; i < RequestExecutor::Readers; ++i) {
        readers.push_back(std::make_unique<WireClient>());
        // One address per reader, 127.0.1.(1+i), so no address holds more than one of them.
        QVERIFY(readers.back()->connectTo(m_service.port(), QHostAddress(QString("127.0.1.%1").arg(1 + i))));
        readers.back()->send("ExecScalar", "with recursive c(x) as (select 1 union all select x+1 from c)"
                                           " select count(*) from c, store_new");
    }
    for (auto& client : readers)
        QCOMPARE(client->reply(), QByteArray("[-1]"));
    SqlPolicy::setTimeLimitMs(SqlPolicy::DefaultTimeLimitMs);

    // These changes come after every reader has already used store_new in its two-column form.
    QCOMPARE(DataPipe::execCommand("create index ix_new on store_new(quesType)"), 0);
    QCOMPARE(DataPipe::execCommand("alter table store_new add column score real"), 0);
    QCOMPARE(DataPipe::execCommand("create table store_newer(quesId integer)"), 0);
    // Queries at once from several clients, so that they land on different readers.
    for (int round = 0; round < 8; ++round) {
        for (auto& client : readers)
            client->send(operate, sql);
        for (auto& client : readers)
            QCOMPARE(client->reply(), reply);
    }
}

void TestSqlPolicy::terminalRights_data()
{
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("terminal");  // "*": any reply but the empty one
    QTest::addColumn<QByteArray>("console");
    const QVariantList none;
    const QByteArray paper("<paper/>");
    // Adds one row; the terminal's expected reply comes before the console's.
    auto row = [&](const char* name, const QString& operate, const QString& cmd, const QByteArray& terminal,
                   const QByteArray& console, const QVariantList& params = {}, const QByteArray& data = {}) {
        QTest::newRow(name) << operate << cmd << params << data << terminal << console;
    };
    row("operators", "ExecScalar", "select count(*) from sys_user", "[-1]", "[1]");
    row("operators' passwords", "ExecScalar", "select pwd from sys_user", "[-1]", R"(["admin"])");
    // Reading the bank table through a subquery is refused to a terminal just as a direct read is.
    row("through a subquery", "ExecScalar", "select count(*) from (select * from store_%BANK%)", "[-1]", "[10]");
    row("question text", "ExecScalar", "select count(descript) from store_%BANK%", "[-1]", "[10]");
    row("key", "ExecScalar", "select quesKey from store_%BANK% where quesType='3' limit 1", "[-1]", R"(["对"])");
    row("options", "ExecQuery", "select option1 from store_%BANK% limit 1", "[]", R"([{"option1":"110"}])");
    // Counting a bank's questions is allowed to a terminal, while their text, keys and options are
    // not.
    row("count by type", "ExecScalar", "select count(*) from store_%BANK% where quesType='1'", "[3]", "[3]");
    row("count", "ExecScalar", "select count(*) from store_%BANK%", "[10]", "[10]");
    row("create", "ExecCommand", "create table t1(a)", "-1", "0");
    row("drop", "ExecCommand", "drop view test_examnee", "-1", "0");
    row("delete", "ExecCommand", "delete from exam_examnee where examneeId='1004'", "-1", "1");
    row("delete in a batch", "ExecBatCommand", QString(), "-1", "1", {"delete from examnee_info where examneeId='1004'"});
    row("result update", "ExecCommand", "update mark_list set totalScore=100", "-1", "0");
    row("result upsert", "ExecCommand",
        "insert into exam_mark(examid,examneeId,timestamp,totalScore) values('b','1001','t',3)"
        " on conflict(examid,examneeId,timestamp) do update set totalScore=excluded.totalScore",
        "1", "1");
    row("enrolment", "ExecCommand", "update exam_examnee set usedTime=5 where examneeId='1001'", "1", "1");
    row("password", "ExecCommand", "update examnee_info set pwd='x' where examneeId='1001'", "1", "1");
    row("examinee's name", "ExecCommand", "update examnee_info set name='x' where examneeId='1001'", "-1", "1");
    row("bank list", "ExecCommand", "update store_list set flag=1 where type=0", "-1", "1");
    row("new operator", "ExecCommand", "insert into sys_user(userid,pwd) values('x','x')", "-1", "1");
    row("new operator in rows", "ExecBatInsert", "sys_user", "0", "1", none, R"([{"userId":"y","pwd":"y"}])");
    row("read setting", "ExecScalar", "pragma journal_mode", "[-1]", R"(["wal"])");
    row("photo", "ReadFile", "./photo/1001.png", "photo", "photo");
    row("attachment", "ReadFile", "./attach/a.txt", "attachment", "attachment");
    // A refused file read gives an empty reply.
    row("other file", "ReadFile", "./logo.png", "", "logo");
    row("write attachment", "WriteFile", "./attach/b.txt", "0", "1", none, "b");
    row("delete photo", "DeleteFile", "./photo/1001.png", "0", "1");
    row("list", "GetFileInfoList", "./attach", "[]", R"([{"fileName":"a.txt","size":10}])");
    row("backup", "CopyFile", QString(), "0", "1", {"./data/zevanoexam.db", "./data_bak/x.bak"});
    row("working copy", "WriteCryptFile", "./exampaper/E1/1001/paper_1001.ep", "1", "1", none, paper);
    row("handed-in copy", "WriteCryptFile", "./exampaper/E1/1001/paper_1001(2024-01-01 10-00-00).ep", "1", "1", none,
        paper);
    row("other examinee's name", "WriteCryptFile", "./exampaper/E1/1001/paper_1002.ep", "0", "1", none, paper);
    row("template paper", "WriteCryptFile", "./exampaper/M1/P1.ep", "0", "1", none, paper);
    // A preview is refused to a terminal, and a practice paper is refused when its target path is
    // outside the bank's exampaper folder.
    row("preview", "CreatePaper", QString(), "", "*", {"%BANK%", "%BANK%", ""});
    row("practice paper", "CreatePaper", QString(), "*", "*",
        {"%BANK%", "%BANK%", "%BANK%", "练习", "1001", "张三", 3, "./exampaper/%BANK%/1001/paper_1001.ep"});
    row("practice paper elsewhere", "CreatePaper", QString(), "", "*",
        {"%BANK%", "%BANK%", "%BANK%", "练习", "1001", "张三", 3, "./attach/p.ep"});
}

void TestSqlPolicy::terminalRights()
{
    QFETCH(QString, operate);
    QFETCH(QString, cmd);
    QFETCH(QVariantList, params);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, terminal);
    QFETCH(QByteArray, console);
    const QString bank = bankId();
    cmd.replace("%BANK%", bank);
    // Only string parameters get the bank id; numbers such as the 3 stay as they are.
    for (QVariant& p : params) {
        if (p.typeId() == QMetaType::QString)
            p = p.toString().replace("%BANK%", bank);
    }
    const QString dir = m_service.serviceDir();
    // Fixture files are written into the service directory, so a ReadFile reply equals the content
    // written here.
    const QList<QPair<QString, QByteArray>> files{
        {"/photo/1001.png", "photo"}, {"/attach/a.txt", "attachment"}, {"/logo.png", "logo"}};
    for (const auto& [path, content] : files) {
        QDir().mkpath(QFileInfo(dir + path).absolutePath());
        QFile file(dir + path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    startWithOffice();

    auto check = [&](const QHostAddress& from, const QByteArray& expected) {
        WireClient client;
        QVERIFY(client.connectTo(m_service.port(), from));
        const QByteArray reply = client.request(operate, cmd, params, data);
        // "*" accepts any reply except an empty one or the "<no reply>" marker.
        if (expected == "*")
            QVERIFY2(!reply.isEmpty() && reply != "<no reply>", qPrintable(from.toString()));
        else
            QCOMPARE(reply, expected);
    };
    check(QHostAddress::LocalHost, terminal);
    // A failed QCOMPARE inside the lambda only returns from the lambda, so the failure is checked
    // here before the console check runs.
    if (QTest::currentTestFailed())
        return;
    // The office's address has the console's rights; the refusals above changed nothing.
    check(kOffice, console);
}

void TestSqlPolicy::terminalSequenceUnderTerminalRights()
{
    // The program's own classes, from the terminal's address.
    startWithOffice();
    const QString bank = bankId();
    const QString exam = serviceValue("select examId from exam_list").toString();
    const QString mode = serviceValue("select modeId from exam_list").toString();
    const QString examinee = "1001";

    // The seeded exam must be within its period, or the sequence below would be refused.
    QCOMPARE(ExamPeriod::ofExam(exam).verdict(), ExamPeriod::Verdict::Open);
    const AttemptRecord attempt(exam, examinee);
    const QDomDocument paper = DataPipe::createPaper(mode, bank, exam, "考试", examinee, "张三", -1,
                                                     PaperPaths::workingCopy(exam, examinee));
    QVERIFY(!paper.isNull());
    QVERIFY(attempt.recordStart(QDateTime::currentDateTime(), "127.0.0.1"));
    QVERIFY(DataPipe::cryptWriteXml(paper, PaperPaths::workingCopy(exam, examinee)));
    QVERIFY(attempt.recordSaved(QTime::currentTime(), 1, 30));
    QVERIFY(attempt.recordUsedSeconds(42));
    QCOMPARE(attempt.usedSeconds(), 42);
    QVERIFY(!DataPipe::cryptReadXml(PaperPaths::workingCopy(exam, examinee)).isNull());
    const QString stamp = paper.documentElement().attribute("stamp");
    // The stamp read from the paper's root element names the handed-in copy, which is read back
    // below.
    QVERIFY(PaperHandIn::handIn(paper, exam, examinee, stamp, false).done);
    // Handing the same attempt in again records it again.
    QVERIFY(PaperHandIn::handIn(paper, exam, examinee, stamp, false).done);
    // The examinee's onlineState after the hand-ins must read "9".
    QCOMPARE(serviceValue(QString("select onlineState from exam_examnee where examId='%1' and examneeId='1001'").arg(exam))
                 .toString(),
             QString("9"));

    const QDomDocument practice = DataPipe::createPaper(bank, bank, bank, "练习", examinee, "张三", 3,
                                                        PaperPaths::workingCopy(bank, examinee));
    QVERIFY(!practice.isNull());
    // The practice paper is handed in with the last argument true, unlike the exam paper.
    QVERIFY(PaperHandIn::handIn(practice, bank, examinee, practice.documentElement().attribute("stamp"), true).done);
    QVERIFY(!DataPipe::cryptReadXml(PaperPaths::handedIn(exam, examinee, stamp)).isNull());
    // Each of exam_mark and mark_list holds one row after the two exam hand-ins and the practice
    // hand-in.
    QCOMPARE(serviceValue("select count(*) from exam_mark").toInt(), 1);
    QCOMPARE(serviceValue("select count(*) from mark_list").toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSqlPolicy)
#include "tst_sqlpolicy.moc"
