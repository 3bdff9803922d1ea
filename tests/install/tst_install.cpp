// The installed tree: what `cmake --install` lays out below a prefix, and the installed
// service run on a service directory of its own with --service-dir.
#include "datapipe.h"
#include "globaldata.h"
#include "serviceprocesses.h"
#include "tcpclient.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

// Installs the build tree once into a temporary prefix. It then checks what lies below that prefix
// and runs the installed service and database tool as separate processes, each test with a service
// directory of its own.
class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    // Installs with the configured cmake on the configured build tree. A non-zero exit fails the
    // whole case, with cmake's error output as the message. The client side is then pointed at the
    // loopback address and the default port, before any test talks to the service.
    void initTestCase();
    void init();
    // Drops the client connection and kills every started process before the service directory is
    // deleted. The next test therefore starts unconnected, with a directory nothing is running in.
    void cleanup();

    void layoutBelowThePrefix_data();
    void layoutBelowThePrefix();
    void unitNamesTheInstalledPrograms();
    void installedServiceRefusesAMissingDatabase();
    void installedServiceServesTheDirectoryGiven();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    // Runs an installed program without any library path of the build: it has to find
    // its libraries through its own run path.
    QProcess* startInstalled(const QString& program, const QStringList& args);

    // Lives for the whole test case: every test reads or runs what initTestCase installed here.
    QTemporaryDir m_prefix;
    // Replaced in init and dropped in cleanup, so each test starts with an empty directory.
    std::unique_ptr<QTemporaryDir> m_serviceDir;
    ServiceProcesses m_processes;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.start(ZEVANO_CMAKE_COMMAND, {"--install", ZEVANO_BUILD_TREE, "--prefix", m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    GlobalData::g_serverip = "127.0.0.1";
    TcpClient::setServicePort(TcpClient::Port);
}

void TestInstall::init()
{
    m_serviceDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_serviceDir->isValid());
}

void TestInstall::cleanup()
{
    DataPipe::resetConnection();
    m_processes.killAll();
    m_serviceDir.reset();
}

QProcess* TestInstall::startInstalled(const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_LIBRARY_PATH");
    // Neither the prefix nor the service directory: the data must go where it is told.
    return m_processes.start(installed("bin/" + program), args, QDir::tempPath(), env);
}

// One row per path that must exist below the prefix: the four programs, both shared libraries
// under their versioned name, two desktop entries, two icons and the systemd unit.
void TestInstall::layoutBelowThePrefix_data()
{
    QTest::addColumn<QString>("path");
    for (const char* program : {"exam-service", "exam-admin", "exam-terminal", "exam-dbinit"})
        QTest::newRow(program) << QString("bin/%1").arg(program);
    QTest::newRow("kernel") << "lib/zevano-exam/libkernel.so.0";
    QTest::newRow("uikit") << "lib/zevano-exam/libuikit.so.0";
    QTest::newRow("console entry") << "share/applications/zevano-exam-admin.desktop";
    QTest::newRow("terminal entry") << "share/applications/zevano-exam-terminal.desktop";
    QTest::newRow("console icon") << "share/icons/hicolor/64x64/apps/zevano-exam-admin.png";
    QTest::newRow("terminal icon") << "share/icons/hicolor/64x64/apps/zevano-exam-terminal.png";
    QTest::newRow("unit") << "lib/systemd/system/zevano-exam.service";
}

void TestInstall::layoutBelowThePrefix()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo::exists(installed(path)), qPrintable(path));
}

void TestInstall::unitNamesTheInstalledPrograms()
{
    QFile unit(installed("lib/systemd/system/zevano-exam.service"));
    QVERIFY(unit.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(unit.readAll());
    QVERIFY(!text.contains('@'));
    // MultilineOption lets ^ match at the start of any line of the unit. The captured program must
    // be the absolute installed path, followed by --service-dir.
    const QRegularExpression exec("^ExecStart=(\\S+) --service-dir ", QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = exec.match(text);
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1), installed("bin/exam-service"));
    // %S is the systemd specifier for the state directory, so the database tool is given a
    // database path below it rather than below the prefix.
    QVERIFY(text.contains(installed("bin/exam-dbinit") + " %S/zevano-exam/data/zevanoexam.db"));
}

// With no database in the directory, the service exits normally with code 0 and reports the
// failure on standard error, and it must create nothing.
void TestInstall::installedServiceRefusesAMissingDatabase()
{
    QProcess* service = startInstalled("exam-service", {"--service-dir", m_serviceDir->path()});
    QVERIFY(service->waitForFinished(10000));
    QCOMPARE(service->exitStatus(), QProcess::NormalExit);
    QCOMPARE(service->exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(service->readAllStandardError()).contains(QString::fromUtf8("数据库连接失败！")));
    // Nothing is created, neither in the directory given nor beside the program.
    QVERIFY(QDir(m_serviceDir->path()).isEmpty());
    QVERIFY(!QFileInfo::exists(installed("bin/data")));
}

// The installed tool creates the database first, then the service starts on the same directory.
// The client's relative paths './logo.png' and './data/...' must land in that directory, never
// beside the program. The test expects the tool to have filled code_onlinestate with three rows.
void TestInstall::installedServiceServesTheDirectoryGiven()
{
    const QString dir = m_serviceDir->path();
    QProcess* dbinit = startInstalled("exam-dbinit", {dir + "/data/zevanoexam.db"});
    QVERIFY(dbinit->waitForFinished(10000));
    QCOMPARE(dbinit->exitCode(), 0);

    QProcess* service = startInstalled("exam-service", {"--service-dir", dir});
    // If the service never comes to listen, its standard error becomes the failure message.
    QVERIFY2(ServiceProcesses::waitListening(), service->readAllStandardError().constData());
    QCOMPARE(DataPipe::execScalar("select count(*) from code_onlinestate").toInt(), 3);
    QVERIFY(DataPipe::writeFile("./logo.png", QByteArray("logo")));
    // data_bak does not exist in the fresh directory, so this also checks that the copy makes the
    // folder below the directory given.
    QVERIFY(DataPipe::copyFile("./data/zevanoexam.db", "./data_bak/b.bak"));

    QFile logo(dir + "/logo.png");
    QVERIFY(logo.open(QIODevice::ReadOnly));
    QCOMPARE(logo.readAll(), QByteArray("logo"));
    QVERIFY(QFileInfo(dir + "/data_bak/b.bak").size() > 0);
    QVERIFY(!QFileInfo::exists(installed("bin/logo.png")));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
