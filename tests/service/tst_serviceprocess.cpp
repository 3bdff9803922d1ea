// The real exam-service program: start-up refusals, single instance, kill -9, durability
// and clients that live through a restart.
#include "datapipe.h"
#include "globaldata.h"
#include "schema.h"
#include "serviceprocesses.h"
#include "tcpclient.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

// Each test gets a fresh service directory in init, copies the built program into it and runs real
// service processes. m_processes keeps every process started through startService so that cleanup
// can kill them.
class TestServiceProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void missingDatabaseIsRefused();
    void secondCopyIsRefusedAndFirstKeepsServing();
    void killedServiceRestartsAndKeepsWhatItAcknowledged();
    void killedServiceRestartsAfterItsTemporaryFolderWasCleaned();
    void unusableTemporaryFolderIsNoSecondCopy();
    void clientCarriesOnAcrossARestart();

private:
    // A service directory holding copies of the program and its libraries, so that the
    // program's own directory is the service directory.
    bool prepareServiceDir(bool withDatabase);
    // Copies this process's environment and points LD_LIBRARY_PATH at the service directory, so
    // the started program loads the library copies that prepareServiceDir put there.
    QProcessEnvironment serviceEnvironment() const;
    QProcess* startService();
    void killService(QProcess* process);

    // Replaced in init and reset last in cleanup, after the processes running from it have been
    // killed.
    std::unique_ptr<QTemporaryDir> m_dir;
    ServiceProcesses m_processes;
};

void TestServiceProcess::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Every test needs ZEVANO_BIN_DIR to name the build output that holds exam-service; without it
    // the whole case fails here.
    QVERIFY2(QFile::exists(qEnvironmentVariable("ZEVANO_BIN_DIR") + "/exam-service"), "exam-service not built");
    GlobalData::g_serverip = "127.0.0.1";
    TcpClient::setServicePort(TcpClient::Port);
}

void TestServiceProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestServiceProcess::cleanup()
{
    // The order matters. The client connection is dropped first, then every started service is
    // killed, and only then is the directory they run from removed.
    DataPipe::resetConnection();
    m_processes.killAll();
    m_dir.reset();
}

bool TestServiceProcess::prepareServiceDir(bool withDatabase)
{
    const QDir bin(qEnvironmentVariable("ZEVANO_BIN_DIR"));
    QStringList files{"exam-service"};
    files += bin.entryList({"libkernel.so*", "libuikit.so*"}, QDir::Files | QDir::System);
    for (const QString& name : files) {
        // Any copy that fails, such as one whose target already exists, ends preparation with
        // false.
        if (!QFile::copy(bin.filePath(name), m_dir->filePath(name)))
            return false;
    }
    // Owner-only read, write and execute, so the copied program can be launched.
    QFile::setPermissions(m_dir->filePath("exam-service"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Without withDatabase no database file is made; missingDatabaseIsRefused expects that start
    // to be refused.
    return !withDatabase || Schema::createDatabase(m_dir->filePath("data/zevanoexam.db"), false);
}

QProcessEnvironment TestServiceProcess::serviceEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_LIBRARY_PATH", m_dir->path());
    return env;
}

QProcess* TestServiceProcess::startService()
{
    // The service directory is also the program's working directory.
    return m_processes.start(m_dir->filePath("exam-service"), {}, m_dir->path(), serviceEnvironment());
}

void TestServiceProcess::killService(QProcess* process)
{
    ::kill(pid_t(process->processId()), SIGKILL);
    process->waitForFinished(5000);
}

void TestServiceProcess::missingDatabaseIsRefused()
{
    QVERIFY(prepareServiceDir(false));
    QProcess* service = startService();
    QVERIFY(service->waitForFinished(10000));
    // A refused start is still a normal exit with code 0. Only the message on standard error tells
    // it apart, and that message is printed if the check fails.
    QCOMPARE(service->exitCode(), 0);
    const QString said = QString::fromLocal8Bit(service->readAllStandardError());
    QVERIFY2(said.contains(QString::fromUtf8("数据库连接失败！")), qPrintable(said));
    // The service never creates a database of its own.
    QVERIFY(!QFile::exists(m_dir->filePath("data/zevanoexam.db")));
}

void TestServiceProcess::secondCopyIsRefusedAndFirstKeepsServing()
{
    QVERIFY(prepareServiceDir(true));
    QProcess* first = startService();
    // The first copy must be listening before the second starts, so that the second meets a copy
    // already running.
    QVERIFY(ServiceProcesses::waitListening());
    QProcess* second = startService();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(second->readAllStandardError()).contains(QString::fromUtf8("考试服务已经运行!")));
    QCOMPARE(first->state(), QProcess::Running);
    // The first copy still answers a query after the second has given up.
    QCOMPARE(DataPipe::execScalar("select count(*) from code_onlinestate").toInt(), 3);
}

void TestServiceProcess::killedServiceRestartsAndKeepsWhatItAcknowledged()
{
    QVERIFY(prepareServiceDir(true));
    QProcess* service = startService();
    QVERIFY(ServiceProcesses::waitListening());
    // Each of the 200 inserts is acknowledged with 1 before the kill, so all 200 rows must be
    // there after the restart.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(DataPipe::execCommand("insert into exam_examnee(examneeId,examId,roomName) values(?,?,?)",
                                       {QString::number(i), "E1", "09:00:00保存"}), 1);
    QDomDocument paper;
    paper.setContent(QByteArray("<paper stamp=\"2024-06-24 09:00:00\"><q id=\"1\" answer=\"B\"/></paper>"));
    // Written encrypted through the service before the kill, then read back through the restarted
    // one.
    QVERIFY(DataPipe::cryptWriteXml(paper, "./exampaper/E1/7/paper_7.ep"));
    killService(service);

    // The returned process is not kept here; it stays in m_processes for cleanup.
    startService();
    QVERIFY2(ServiceProcesses::waitListening(), "a service killed with -9 must start again at once");
    QCOMPARE(DataPipe::execScalar("select count(*) from exam_examnee").toInt(), 200);
    QCOMPARE(DataPipe::execScalar("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(DataPipe::cryptReadXml("./exampaper/E1/7/paper_7.ep").documentElement().firstChildElement().attribute("answer"),
             QString("B"));
}

void TestServiceProcess::killedServiceRestartsAfterItsTemporaryFolderWasCleaned()
{
    QVERIFY(prepareServiceDir(true));
    // Each round's service is killed and its temporary folder removed (a cleaned /tmp): the
    // next round's marker file may get the inode of the last one, and so its key.
    for (int round = 0; round < 8; ++round) {
        // Each round has its own ServiceProcesses rather than m_processes, and its service is
        // killed with SIGKILL before the next round starts.
        ServiceProcesses processes;
        QProcess* service = processes.start(m_dir->filePath("exam-service"), {}, m_dir->path(), serviceEnvironment());
        const bool listening = ServiceProcesses::waitListening();
        // On failure the message names the round and what the service wrote to standard error.
        QVERIFY2(listening, qPrintable(QString("round %1: %2").arg(round).arg(
                                QString::fromLocal8Bit(service->readAllStandardError()))));
        killService(service);
    }
}

void TestServiceProcess::unusableTemporaryFolderIsNoSecondCopy()
{
    QVERIFY(prepareServiceDir(true));
    QProcessEnvironment env = serviceEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A file where the folder should be: nothing can be made in it (a missing folder would
    // not do, Qt falls back to the file system's root for it).
    QFile notAFolder(m_dir->filePath("not-a-folder"));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    env.insert("TMPDIR", notAFolder.fileName());
    // Started by hand rather than through m_processes, so this process belongs to the test
    // function and ends with it.
    QProcess service;
    service.setProcessEnvironment(env);
    service.setWorkingDirectory(m_dir->path());
    service.start(m_dir->filePath("exam-service"), {});
    QVERIFY(service.waitForFinished(10000));
    const QString said = QString::fromLocal8Bit(service.readAllStandardError());
    QVERIFY2(!said.contains(QString::fromUtf8("已经运行")), qPrintable(said));
    QVERIFY2(said.contains(QString::fromUtf8("考试服务无法启动")), qPrintable(said));
    // Exit code 1 marks the failed start, unlike the 0 of a refused second copy, and the message
    // must not be the one for a copy already running.
    QCOMPARE(service.exitCode(), 1);
}

void TestServiceProcess::clientCarriesOnAcrossARestart()
{
    QVERIFY(prepareServiceDir(true));
    QProcess* service = startService();
    QVERIFY(ServiceProcesses::waitListening());
    QCOMPARE(DataPipe::execScalar("select 1").toInt(), 1);
    killService(service);
    // With the service killed, the call fails and gives -1.
    QCOMPARE(DataPipe::execScalar("select 2").toInt(), -1);

    startService();
    QVERIFY(ServiceProcesses::waitListening());
    // Same process-wide connection object: it reconnects without being told.
    QCOMPARE(DataPipe::execScalar("select 3").toInt(), 3);
    // The second start's return value was dropped, so the running process is fetched as the last
    // one m_processes started.
    service = m_processes.last();
    killService(service);
    startService();
    QVERIFY(ServiceProcesses::waitListening());
    // Writes get through after a second restart too, not only reads.
    QCOMPARE(DataPipe::execCommand("insert into examnee_info(examneeId) values('after-restart')"), 1);
}

QTEST_GUILESS_MAIN(TestServiceProcess)
#include "tst_serviceprocess.moc"
