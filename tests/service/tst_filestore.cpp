// The file store's confinement seen from the wire: links placed inside the store, the
// live database's names, and backups and restores racing other clients' writes.
#include "servicefixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <functional>

// QtTest calls init before and cleanup after every slot and every data row, so each case and each
// row of the data-driven cases below gets a freshly started service and an emptied outside
// directory.
class TestFileStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linksInsideTheStore_data();
    void linksInsideTheStore();
    void linkInsideTheStoreLeadsToItsTarget();
    void databaseNamesAreRefused_data();
    void databaseNamesAreRefused();
    void uploadsAboveTheCapAreRefused();
    void badLimitOptionsStopTheService_data();
    void badLimitOptionsStopTheService();
    void backupsRacingWritesAreSnapshots();
    void restoresRacingWritesKeepAServableDatabase();

private:
    // Joins the path onto the service directory with a plain '/', so storePath("data") is the
    // service directory followed by "/data"; nothing is normalised and no link is resolved, which
    // lets the tests name a link itself rather than its target.
    QString storePath(const QString& relative) const { return m_service.serviceDir() + '/' + relative; }
    bool databaseServes();

    // The service under test; init starts it and cleanup stops it around every row.
    ServiceFixture m_service;
    // A temporary directory outside the store that the link rows point at. Every confinement check
    // expects it to stay empty, and cleanup empties it between rows.
    QTemporaryDir m_outside;
};

namespace {

// Sends one request over the shared DataPipe client. A failed request returns the marker "<no
// reply>", which equals no expected reply, so a dropped connection fails the comparison instead of
// passing for an empty reply such as a refused read.
QByteArray raw(const QString& operate, const QString& cmd, const QList<QVariant>& params = {},
               const QByteArray& data = QByteArray())
{
    QByteArray reply;
    if (!DataPipe::client()->request(RequestMsg{operate, cmd, params, data}, &reply))
        return "<no reply>";
    return reply;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // "<missing>" keeps a file that could not be opened apart from a file that exists but is
    // empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An SQLite examination database that opens and passes its check.
bool isIntactDatabase(const QString& path)
{
    // A fresh connection name per call, "check-" plus 32 hex digits, so repeated checks never
    // reuse a connection still registered with Qt.
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        // Read-only, so checking a backup never writes to the file or leaves journal files beside
        // it.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(db);
            // Both tests must pass. quick_check answers a single row "ok" when it finds no damage,
            // and the question type table must still hold 6 rows, the same count databaseServes
            // expects. A file that is not a database fails at open or at the first exec.
            ok = query.exec("PRAGMA quick_check") && query.next() && query.value(0).toString() == "ok"
                 && query.exec("select count(*) from code_questionType") && query.next() && query.value(0).toInt() == 6;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Runs body on a thread of its own with its own connection to the service until stop
// is set or limit rounds are done; the rounds done.
class Hammer
{
public:
    // The thread lambda captures this, so a Hammer must stay where it was built while the thread
    // runs. The destructor's stop joins the thread before the atomics go away. If the connection
    // fails, the thread ends after zero rounds, and the tests catch that through stop() > 0.
    Hammer(quint16 port, int limit, std::function<void(TcpClient&, int)> body)
    {
        m_thread.reset(QThread::create([this, port, limit, body] {
            TcpClient client;
            // Called on the class before connecting, so the connection made below goes to the port
            // of this test's service.
            TcpClient::setServicePort(port);
            if (!client.connectServer(QStringLiteral("127.0.0.1")))
                return;
            // m_stop is checked only between rounds, so a round already under way finishes before
            // the thread ends.
            for (int round = 0; round < limit && !m_stop; ++round) {
                body(client, round);
                ++m_rounds;
            }
        }));
        m_thread->start();
    }
    ~Hammer() { stop(); }
    // Sets the flag, joins, and returns the rounds done. Calling it a second time from the
    // destructor is harmless, because waiting on a finished QThread returns at once.
    int stop()
    {
        m_stop = true;
        m_thread->wait();
        return m_rounds;
    }

private:
    std::unique_ptr<QThread> m_thread;
    // Atomic because the test thread writes it and the hammer thread reads it.
    std::atomic<bool> m_stop{false};
    // Atomic because the hammer thread increments it and stop() reads it from the test thread.
    std::atomic<int> m_rounds{0};
};

// The same as raw, but over a given client. Each Hammer thread uses its own connection and never
// the shared DataPipe client.
QByteArray request(TcpClient& client, const QString& operate, const QString& cmd, const QList<QVariant>& params = {},
                   const QByteArray& data = QByteArray())
{
    QByteArray reply;
    return client.request(RequestMsg{operate, cmd, params, data}, &reply) ? reply : QByteArray("<no reply>");
}

} // namespace

void TestFileStore::init()
{
    // Standard paths switch to Qt's test locations before the service starts, so nothing is
    // written into the user's real directories.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_service.start());
    QVERIFY(m_outside.isValid());
    // The link rows create their links in attach and point some of them into photo, so both
    // folders must exist before a row runs.
    QDir(m_service.serviceDir()).mkpath("attach");
    QDir(m_service.serviceDir()).mkpath("photo");
}

void TestFileStore::cleanup()
{
    m_service.stop();
    // Removing the directory and then recreating the same path gives the next row an empty outside
    // directory. QTemporaryDir still owns the path and deletes it at the end.
    QDir(m_outside.path()).removeRecursively();
    QDir().mkpath(m_outside.path());
}

// Shows the live database still takes a write and answers a read. randomblob(4) as lowercase hex
// gives an 8-character id, so repeated calls within one test do not insert the same id twice.
bool TestFileStore::databaseServes()
{
    return DataPipe::execCommand("insert into examnee_info(examneeId,name) values(lower(hex(randomblob(4))),'x')") == 1
           && DataPipe::execScalar("select count(*) from code_questionType").toInt() == 6;
}

void TestFileStore::linksInsideTheStore_data()
{
    // Each row creates a link at this path that points at target, then sends operate on path and
    // expects reply: "0" for refused writes and deletes, empty for refused reads.
    QTest::addColumn<QString>("link");    // below the service directory
    QTest::addColumn<QString>("target");  // "@" stands for a directory outside
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("path");    // the client path sent
    QTest::addColumn<QByteArray>("reply");

    // "@" becomes the outside directory, and the target does not exist yet, so a followed write
    // would create created.txt outside.
    QTest::newRow("write through a dangling link out")
        << "attach/dangling" << "@/created.txt" << "WriteFile" << "./attach/dangling" << QByteArray("0");
    // Relative targets resolve from the link's folder, so "../data/…" from attach/dblink reaches
    // the live database file.
    QTest::newRow("write through a link onto the database")
        << "attach/dblink" << "../data/zevanoexam.db" << "WriteFile" << "./attach/dblink" << QByteArray("0");
    QTest::newRow("paper through a link onto the database")
        << "attach/dblink" << "../data/zevanoexam.db" << "WriteCryptFile" << "./attach/dblink" << QByteArray("0");
    QTest::newRow("delete through a folder link to the data")
        << "attach/dd" << "../data" << "DeleteFile" << "./attach/dd/zevanoexam.db" << QByteArray("0");
    QTest::newRow("delete the log through a folder link")
        << "attach/dd" << "../data" << "DeleteFile" << "./attach/dd/zevanoexam.db-wal" << QByteArray("0");
    QTest::newRow("read through a link onto the database")
        << "attach/dblink" << "../data/zevanoexam.db" << "ReadFile" << "./attach/dblink" << QByteArray();
    // Nothing exists under this name yet, so a followed write would create a journal file beside
    // the database.
    QTest::newRow("dangling link onto a journal name")
        << "attach/j" << "../data/zevanoexam.db-journal" << "WriteFile" << "./attach/j" << QByteArray("0");
    // Two hops: attach/chain to photo/next, which links to chained.txt outside. That file does not
    // exist, so a followed write would create it outside.
    QTest::newRow("dangling link through a chain out")
        << "attach/chain" << "../photo/next" << "WriteFile" << "./attach/chain" << QByteArray("0");
    QTest::newRow("read the key through a folder link")
        << "attach/dd" << "../data" << "ReadFile" << "./attach/dd/paper.key" << QByteArray();
    // The link points at its own name, so resolving it never ends.
    QTest::newRow("link loop")
        << "attach/loop" << "loop" << "WriteFile" << "./attach/loop" << QByteArray("0");
}

void TestFileStore::linksInsideTheStore()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, operate);
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    // The paper key exists, and a second link leads from the photos out for the chain.
    QCOMPARE(raw("WriteCryptFile", "./exampaper/p.ep", {}, "<paper/>"), QByteArray("1"));
    // This second link is created in every row, though only the chain row's target passes through
    // it.
    QVERIFY(QFile::link(m_outside.path() + "/chained.txt", storePath("photo/next")));
    // replace edits the fetched copy in place; rows without "@" pass through unchanged.
    QVERIFY(QFile::link(target.replace('@', m_outside.path()), storePath(link)));
    // Snapshot of the data folder, hidden files included, so the check below also catches an added
    // or removed journal, log or shared-memory file.
    const QStringList dataFiles = QDir(storePath("data")).entryList(QDir::Files | QDir::Hidden);

    // The same payload goes with every operate, including reads and deletes.
    QCOMPARE(raw(operate, path, {}, "<paper>junk</paper>"), reply);
    // Nothing may appear outside, either through a dangling link or through the chain.
    QCOMPARE(QDir(m_outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    QCOMPARE(QDir(storePath("data")).entryList(QDir::Files | QDir::Hidden), dataFiles);
    // The link itself must survive as a link; a write that replaced it with a regular file would
    // also change the store.
    QVERIFY(QFileInfo(storePath(link)).isSymLink());
    QVERIFY(isIntactDatabase(storePath("data/zevanoexam.db")));
    QVERIFY(databaseServes());
}

// A link whose target stays inside the store is followed. The write through attach/alias creates
// photo/1001.png, the alias stays a link, and reading through it returns the same bytes.
void TestFileStore::linkInsideTheStoreLeadsToItsTarget()
{
    QVERIFY(QFile::link("../photo/1001.png", storePath("attach/alias")));
    QCOMPARE(raw("WriteFile", "./attach/alias", {}, "picture"), QByteArray("1"));
    QCOMPARE(contentOf(storePath("photo/1001.png")), QByteArray("picture"));
    QVERIFY(QFileInfo(storePath("attach/alias")).isSymLink());
    QCOMPARE(raw("ReadFile", "./attach/alias"), QByteArray("picture"));
}

void TestFileStore::databaseNamesAreRefused_data()
{
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QVariant>>("params");
    QTest::addColumn<QByteArray>("reply");
    const QList<QVariant> none;
    // Reads answer empty when refused; writes, copies and deletes answer "0".
    QTest::newRow("read the database") << "ReadFile" << "./data/zevanoexam.db" << none << QByteArray();
    QTest::newRow("read the log") << "ReadFile" << "./data/zevanoexam.db-wal" << none << QByteArray();
    QTest::newRow("read the shared memory") << "ReadFile" << "./data/zevanoexam.db-shm" << none << QByteArray();
    // The ".." detour lands on the same database file as the first row and must be refused in the
    // same way.
    QTest::newRow("read by a detour") << "ReadFile" << "./data/../data/zevanoexam.db" << none << QByteArray();
    QTest::newRow("write a restore name") << "WriteFile" << "./data/zevanoexam.db.restore" << none << QByteArray("0");
    QTest::newRow("write a part name") << "WriteFile" << "./data/zevanoexam.db.part" << none << QByteArray("0");
    QTest::newRow("write the journal") << "WriteFile" << "./data/zevanoexam.db-journal" << none << QByteArray("0");
    // The encrypted paper command is refused for a name that only begins with the database file's
    // name.
    QTest::newRow("paper beside the database") << "WriteCryptFile" << "./data/zevanoexam.db2" << none << QByteArray("0");
    QTest::newRow("delete the shared memory") << "DeleteFile" << "./data/zevanoexam.db-shm" << none << QByteArray("0");
    QTest::newRow("write beside the key") << "WriteFile" << "./data/paper.key.new" << none << QByteArray("0");
    // CopyFile sends an empty cmd and passes its source and destination as the two params.
    QTest::newRow("copy onto a restore name")
        << "CopyFile" << QString() << QList<QVariant>{"./logo.png", "./data/zevanoexam.db.restore"} << QByteArray("0");
    QTest::newRow("copy the log away")
        << "CopyFile" << QString() << QList<QVariant>{"./data/zevanoexam.db-wal", "./attach/wal"} << QByteArray("0");
}

void TestFileStore::databaseNamesAreRefused()
{
    QFETCH(QString, operate);
    QFETCH(QString, path);
    QFETCH(QList<QVariant>, params);
    QFETCH(QByteArray, reply);
    QCOMPARE(raw("WriteCryptFile", "./exampaper/p.ep", {}, "<paper/>"), QByteArray("1"));
    // logo.png is written first so the copy row has a real source; its refusal must come from the
    // destination name and not from a missing file.
    QCOMPARE(raw("WriteFile", "./logo.png", {}, "logo"), QByteArray("1"));
    const QStringList dataFiles = QDir(storePath("data")).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(raw(operate, path, params, "<paper>junk</paper>"), reply);
    QCOMPARE(QDir(storePath("data")).entryList(QDir::Files | QDir::Hidden), dataFiles);
    // The copy that would take the log out into attach must not have created the file.
    QVERIFY(!QFile::exists(storePath("attach/wal")));
    QVERIFY(databaseServes());
}

void TestFileStore::uploadsAboveTheCapAreRefused()
{
    const qint64 cap = ServiceDir::Limits().maxFileBytes;
    // The default cap is 64 MiB, so an upload of 64 × 1024 × 1024 + 1 bytes is the smallest one
    // refused.
    QCOMPARE(cap, 64LL * 1024 * 1024);
    QCOMPARE(raw("WriteFile", "./attach/big.bin", {}, QByteArray(cap + 1, 'b')), QByteArray("0"));
    QVERIFY(!QFile::exists(storePath("attach/big.bin")));

    ServiceDir::Limits limits;
    limits.maxFileBytes = 4096;
    // Swaps the limits of the running service for a 4096-byte cap; the service directory stays the
    // same.
    DataPump::setServiceDir(ServiceDir(m_service.serviceDir(), limits));
    QCOMPARE(raw("WriteFile", "./attach/a.bin", {}, QByteArray(4096, 'a')), QByteArray("1"));
    // 4096 bytes is exactly at the cap and is taken; 4097 is refused, and the check below shows
    // the refused write left the earlier 4096 'a' bytes untouched.
    QCOMPARE(raw("WriteFile", "./attach/a.bin", {}, QByteArray(4097, 'b')), QByteArray("0"));
    QCOMPARE(contentOf(storePath("attach/a.bin")), QByteArray(4096, 'a'));
    // 10 + 4096 + 12 = 4118 bytes as sent, which is above the 4096 cap, so the encrypted paper
    // write is refused and leaves no file.
    const QByteArray paper = "<paper><q>" + QByteArray(4096, 'p') + "</q></paper>";
    QCOMPARE(raw("WriteCryptFile", "./exampaper/p.ep", {}, paper), QByteArray("0"));
    QVERIFY(!QFile::exists(storePath("exampaper/p.ep")));
}

void TestFileStore::badLimitOptionsStopTheService_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row carries one malformed value: not a number, below zero, a share above 100, or a
    // number with a unit suffix.
    QTest::newRow("reserve not a number") << QStringList{"--disk-reserve-mib", "lots"};
    QTest::newRow("negative reserve") << QStringList{"--disk-reserve-mib", "-1"};
    QTest::newRow("share above 100") << QStringList{"--disk-reserve-percent", "101"};
    QTest::newRow("cap not a number") << QStringList{"--max-upload-mib", "64M"};
}

void TestFileStore::badLimitOptionsStopTheService()
{
    QFETCH(QStringList, arguments);
    QProcess service;
    // Starts a second service binary, found through the bin-directory environment variable, on the
    // same service directory, adding the bad option.
    service.start(qEnvironmentVariable("ZEVANO_BIN_DIR") + "/exam-service",
                  QStringList{"--service-dir", m_service.serviceDir()} + arguments);
    QVERIFY(service.waitForFinished(30000));
    // Exit code 2 within 30 seconds, and standard error must name the offending option, the first
    // argument of the row.
    QCOMPARE(service.exitCode(), 2);
    QVERIFY(service.readAllStandardError().contains(arguments.constFirst().toUtf8()));
}

void TestFileStore::backupsRacingWritesAreSnapshots()
{
    // The other client keeps writing 8 KiB of junk to the .part name beside the backup
    // destination, racing every copy below.
    Hammer writer(m_service.port(), 100000, [](TcpClient& client, int) {
        request(client, "WriteFile", "./data_bak/race.bak.part", {}, QByteArray(8192, 'J'));
    });
    int acknowledged = 0;
    for (int i = 0; i < 60; ++i) {
        // Each round changes the live database before copying it, so the backups are taken while
        // it keeps changing.
        DataPipe::execCommand("insert into examnee_info(examneeId,name) values(?,'x')", {QString::number(i)});
        // A copy not acknowledged with "1" is skipped, not failed. Only acknowledged backups must
        // open and pass the check.
        if (raw("CopyFile", QString(), {"./data/zevanoexam.db", "./data_bak/race.bak"}) != "1")
            continue;
        ++acknowledged;
        QVERIFY2(isIntactDatabase(storePath("data_bak/race.bak")), qPrintable(QString("backup #%1").arg(i)));
    }
    // Both sides must have done work: the writer at least one round, and at least one backup
    // acknowledged.
    QVERIFY(writer.stop() > 0);
    QVERIFY(acknowledged > 0);
}

void TestFileStore::restoresRacingWritesKeepAServableDatabase()
{
    // A known-good backup is taken first; the swapper copies it back over source.bak on even
    // rounds.
    QCOMPARE(raw("CopyFile", QString(), {"./data/zevanoexam.db", "./data_bak/good.bak"}), QByteArray("1"));
    // Another client swaps the backup to restore for junk and back. (Junk at the name
    // where a restore stages its copy is refused: see databaseNamesAreRefused.)
    Hammer swapper(m_service.port(), 100000, [](TcpClient& client, int round) {
        // Odd rounds overwrite source.bak with 14 + 8192 bytes of non-database junk; round 0
        // copies good.bak, round 1 writes junk, and so on.
        if (round % 2)
            request(client, "WriteFile", "./data_bak/source.bak", {}, "NOT A DATABASE" + QByteArray(8192, 'x'));
        else
            request(client, "CopyFile", QString(), {"./data_bak/good.bak", "./data_bak/source.bak"});
    });
    for (int i = 0; i < 80; ++i) {
        const QByteArray reply = raw("CopyFile", QString(), {"./data_bak/source.bak", "./data/zevanoexam.db"});
        // A restore may succeed or be refused, but must answer; "<no reply>" or any other reply
        // fails.
        QVERIFY2(reply == "1" || reply == "0", reply.constData());
        // After every restore, accepted or not, the live database must still take writes and
        // answer reads. A junk source that got through would fail here.
        QVERIFY2(databaseServes(), qPrintable(QString("restore #%1 answered %2").arg(i).arg(QString(reply))));
    }
    QVERIFY(swapper.stop() > 0);
}

// A main with a QCoreApplication and no GUI, running every slot of TestFileStore.
QTEST_GUILESS_MAIN(TestFileStore)
#include "tst_filestore.moc"
