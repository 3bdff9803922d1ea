/*
 * Checks the console's start-up steps against a test service: reading and writing the server
 * address file ip.ini, reaching the service or asking for an address, the login dialog, the
 * creation of the administrator on a first run, and the Chinese locale, translation and font. The
 * working directory is a temporary directory, and init removes ip.ini, starts the service and
 * clears the logged-in operator, so address and login state do not carry from one test to the
 * next. Modal dialogs opened by ConsoleStartup::reachService and logIn are answered through
 * ModalAnswer, and message boxes are recorded by ScriptedPrompt.
 */
#include "consoleappearance.h"
#include "consolestartup.h"
#include "datapipe.h"
#include "facecheck.h"
#include "globaldata.h"
#include "kitset.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "modaldriver.h"
#include "scriptedprompt.h"
#include "serveraddressfile.h"
#include "servicefixture.h"
#include "setserveripdlg.h"
#include "tfmhome.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Console;

// Start-up: the service address, the address dialog, the login and the first run.
class TestConsoleStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverAddressComesFromIpIni_data();
    void serverAddressComesFromIpIni();
    void storedAddressHasNoLineEnd();
    void reachableServiceNeedsNoDialog();
    void unreachableServiceEndsWhenTheDialogIsCancelled();
    void addressDialogStoresEveryTriedAddress();
    void addressDialogIgnoresAnEmptyAddress();
    void firstRunCreatesTheAdministrator();
    void unreadableOperatorsAreNoFirstRun();
    void operatorsOfTheSameNameKeepTheirOwnPasswords();
    void quitRejectsTheLogin();
    // Last: it changes the application's locale, translation and font.
    void calendarAndQtTextsAreChinese();

private:
    void addOperator(const QString& id, const QString& name, const QString& pwd);

    ServiceFixture m_service;
    QTemporaryDir m_workDir;
};

void TestConsoleStartup::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    // Relative paths such as "./ip.ini" and "./logo.png" now point into the temporary directory,
    // which is removed with the test object.
    QDir::setCurrent(m_workDir.path());
}

void TestConsoleStartup::init()
{
    // Each test starts without an address file; those that need one write it themselves.
    QFile::remove("./ip.ini");
    QVERIFY(m_service.start());
    GlobalData::g_userId.clear();
}

void TestConsoleStartup::cleanup()
{
    m_service.stop();
}

// Inserts an ordinary operator with role "1" through bound values, leaving the rights text unset.
void TestConsoleStartup::addOperator(const QString& id, const QString& name, const QString& pwd)
{
    QCOMPARE(DataPipe::execCommand("insert into sys_user(userId,username,pwd,roleId) values(?,?,?,'1')",
                                   {id, name, pwd}),
             1);
}

void TestConsoleStartup::serverAddressComesFromIpIni_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    // Without the file the address falls back to the default passed to read(), here the machine's
    // local IP.
    QTest::newRow("no file") << false << QByteArray() << KitSet::getLocalIp();
    QTest::newRow("address") << true << QByteArray("192.168.10.5") << "192.168.10.5";
    QTest::newRow("host name in UTF-8") << true << QString("考试服务器.lan").toUtf8() << "考试服务器.lan";
    // Only the first line counts, taken as it stands.
    QTest::newRow("two lines") << true << QByteArray("10.0.0.7\n10.0.0.8") << "10.0.0.7\n";
}

void TestConsoleStartup::serverAddressComesFromIpIni()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // The no-file row writes nothing and relies on init having removed ip.ini.
    if (fileExists) {
        QFile file("./ip.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(ServerAddressFile::read(KitSet::getLocalIp()), expected);
}

void TestConsoleStartup::storedAddressHasNoLineEnd()
{
    // The second write replaces the first entirely; the file must hold exactly the UTF-8 bytes of
    // the name with no line end, so a later read returns it unchanged.
    ServerAddressFile::write("10.1.1.1");
    ServerAddressFile::write("考试服务器");
    QFile file("./ip.ini");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QString("考试服务器").toUtf8());
}

void TestConsoleStartup::reachableServiceNeedsNoDialog()
{
    ModalAnswer<SetServerIpDlg> cancel([](SetServerIpDlg* dialog) { dialog->reject(); });
    // The service is reachable at the current address, so reachService returns true and the
    // address dialog never opens.
    QVERIFY(ConsoleStartup::reachService());
    QVERIFY(!cancel.given());
}

void TestConsoleStartup::unreachableServiceEndsWhenTheDialogIsCancelled()
{
    // The test service listens on 127.0.0.1 only.
    GlobalData::g_serverip = "127.0.0.2";
    QString preset;
    // The dialog must open filled with the unreachable address; its cancel button makes
    // reachService return false and leaves the global address as it was.
    ModalAnswer<SetServerIpDlg> cancel([&preset](SetServerIpDlg* dialog) {
        preset = dialog->findChild<QLineEdit*>("lineEdit")->text();
        dialog->findChild<QPushButton*>("btnCancel")->click();
    });
    QVERIFY(!ConsoleStartup::reachService());
    QCOMPARE(preset, QString("127.0.0.2"));
    QCOMPARE(GlobalData::g_serverip, QString("127.0.0.2"));
}

void TestConsoleStartup::addressDialogStoresEveryTriedAddress()
{
    ScriptedPrompt prompt;
    GlobalData::g_serverip = "127.0.0.2";
    // The dialog takes the address and the function that tries it; the reads below show that
    // tryAddress stores the address in ip.ini even when the connection fails.
    SetServerIpDlg dialog(GlobalData::g_serverip, &ServerAddressFile::tryAddress);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    auto* edit = dialog.findChild<QLineEdit*>("lineEdit");
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    QCOMPARE(dialog.windowTitle(), QString("设置服务器IP"));
    QCOMPARE(edit->text(), QString("127.0.0.2"));

    // A failed try warns once, keeps the dialog open, and still stores the address.
    ok->click();
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().title, QString("连接失败"));
    QCOMPARE(prompt.last().text, QString("无法连接指定的IP或域名，请确认考试服务是否正常运行。"));
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(ServerAddressFile::read(KitSet::getLocalIp()), QString("127.0.0.2"));

    // The reachable address is accepted without another message and becomes both the global
    // address and the content of the file.
    edit->setText("127.0.0.1");
    ok->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(GlobalData::g_serverip, QString("127.0.0.1"));
    QCOMPARE(ServerAddressFile::read(KitSet::getLocalIp()), QString("127.0.0.1"));
}

void TestConsoleStartup::addressDialogIgnoresAnEmptyAddress()
{
    ScriptedPrompt prompt;
    SetServerIpDlg dialog(GlobalData::g_serverip, &ServerAddressFile::tryAddress);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // An empty address is ignored outright: no message, no close, no file written.
    dialog.findChild<QLineEdit*>("lineEdit")->clear();
    dialog.findChild<QPushButton*>("btnOK")->click();
    QVERIFY(prompt.asked().isEmpty());
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFile::exists("./ip.ini"));
}

void TestConsoleStartup::firstRunCreatesTheAdministrator()
{
    ScriptedPrompt prompt;
    {
        // On a first run logIn returns true without showing the login dialog, and nobody is logged
        // in yet.
        ModalAnswer<LoginDialog> quit([](LoginDialog* dialog) { dialog->reject(); });
        QVERIFY(ConsoleStartup::logIn());
        QVERIFY(!quit.given());
    }
    QVERIFY(GlobalData::g_userId.isEmpty());

    {
        MainWindow window;
        QCOMPARE(window.findChild<QLabel*>("labCurrentUser")->text(), QString("当前用户："));
        auto* setPwd = window.findChild<QPushButton*>("btnSetpwd");
        QVERIFY(setPwd);
        // The first set-password press creates the administrator with the text given to the
        // prompt.
        prompt.push(QMessageBox::Ok, "first-secret");
        setPwd->click();
        QCOMPARE(prompt.asked().at(0).kind, PromptRequest::Kind::Text);
        QCOMPARE(prompt.asked().at(0).title, QString("设置密码"));
        QCOMPARE(prompt.asked().at(0).text, QString("请输入密码并牢记。"));
        QCOMPARE(prompt.last().text, QString("密码设置成功。"));
        // Still nobody logged in: the second press tries to create the administrator again.
        prompt.push(QMessageBox::Ok, "second-secret");
        setPwd->click();
        QCOMPARE(prompt.last().title, QString("提示"));
        QCOMPARE(prompt.last().text, QString("抱歉，设置密码失败。"));
    }
    // The row holds a fixed name, role "9" and the first password; the second attempt left it
    // unchanged.
    QCOMPARE(DataPipe::execScalar("select username||'/'||roleId||'/'||pwd from sys_user where userId='admin'").toString(),
             QString("超级管理员/9/first-secret"));

    // The next start asks for a login.
    QStringList entries;
    // The next login lists only the administrator's name; a wrong password is refused with a
    // message before the right one logs in as "admin".
    ModalAnswer<LoginDialog> login([&entries, &prompt](LoginDialog* dialog) {
        auto* users = dialog->findChild<QComboBox*>("comboBox");
        for (int i = 0; i < users->count(); ++i)
            entries << users->itemText(i);
        dialog->findChild<QLineEdit*>("pwdLineEdit")->setText("second-secret");
        dialog->findChild<QPushButton*>("loginBtn")->click();
        QCOMPARE(prompt.last().text, QString("密码不正确。"));
        dialog->findChild<QLineEdit*>("pwdLineEdit")->setText("first-secret");
        dialog->findChild<QPushButton*>("loginBtn")->click();
    });
    QVERIFY(ConsoleStartup::logIn());
    QCOMPARE(entries, QStringList{"超级管理员"});
    QCOMPARE(GlobalData::g_userId, QString("admin"));
}

void TestConsoleStartup::unreadableOperatorsAreNoFirstRun()
{
    ScriptedPrompt prompt;
    addOperator("li", "李娜", "x");
    m_service.pause();
    ModalAnswer<LoginDialog> quit([](LoginDialog* dialog) { dialog->reject(); });
    // Operators exist but the paused service cannot list them; logIn must treat this as an error,
    // not a first run: no dialog, a critical message, and false.
    QVERIFY(!ConsoleStartup::logIn());
    QVERIFY(!quit.given());
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Critical);
    QVERIFY2(prompt.last().text.startsWith("无法连接考试服务"), qPrintable(prompt.last().text));
    QVERIFY(GlobalData::g_userId.isEmpty());
}

void TestConsoleStartup::operatorsOfTheSameNameKeepTheirOwnPasswords()
{
    ScriptedPrompt prompt;
    addOperator("zhang1", "张伟", "pw-one");
    addOperator("zhang2", "张伟", "pw-two");

    LoginDialog dialog;
    QVERIFY(dialog.bindUserList());
    QCOMPARE(dialog.windowTitle(), QString("登录"));
    QCOMPARE(dialog.size(), QSize(700, 400));
    auto* users = dialog.findChild<QComboBox*>("comboBox");
    auto* pwd = dialog.findChild<QLineEdit*>("pwdLineEdit");
    auto* login = dialog.findChild<QPushButton*>("loginBtn");
    // Both operators show the same name, so entries are told apart by position: the second entry
    // must check against the second operator's password.
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->itemText(0), QString("张伟"));
    QCOMPARE(users->itemText(1), QString("张伟"));
    QCOMPARE(pwd->echoMode(), QLineEdit::Password);
    QVERIFY(login->isDefault());

    QSignalSpy accepted(&dialog, &QDialog::accepted);
    users->setCurrentIndex(1);
    pwd->setText("pw-one");
    // checkPwd only compares; the failed click then clears the password field and keeps the dialog
    // open.
    QVERIFY(!dialog.checkPwd());
    login->click();
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().title, QString("登录错误"));
    QCOMPARE(prompt.last().text, QString("密码不正确。"));
    QVERIFY(pwd->text().isEmpty());
    QVERIFY(GlobalData::g_userId.isEmpty());

    // Passwords compare exactly.
    pwd->setText("PW-TWO");
    QVERIFY(!dialog.checkPwd());
    pwd->setText("pw-two");
    login->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(GlobalData::g_userId, QString("zhang2"));
}

void TestConsoleStartup::quitRejectsTheLogin()
{
    addOperator("li", "李娜", "x");
    ModalAnswer<LoginDialog> quit([](LoginDialog* dialog) { dialog->findChild<QPushButton*>("quitBtn")->click(); });
    // Pressing quit rejects the dialog, so logIn returns false and nobody is logged in.
    QVERIFY(!ConsoleStartup::logIn());
    QVERIFY(GlobalData::g_userId.isEmpty());
}

void TestConsoleStartup::calendarAndQtTextsAreChinese()
{
    ConsoleAppearance::apply(*qApp);
    // The one call must set the default locale, the application font size and Qt's own
    // translation.
    QCOMPARE(QLocale().name(), QString("zh_CN"));
    QCOMPARE(QApplication::font().pointSize(), 11);
    // Chinese, letters and digits in one face, whatever the machine's language.
    QCOMPARE(FaceCheck::facesFor(QString("第1题 ABC 安全生产"), QApplication::font()), 1);
    // Qt's own buttons and dialogs.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
    TFmHome home;
    auto* calendar = home.findChild<QCalendarWidget*>("calendarWidget");
    QVERIFY(calendar);
    QCOMPARE(calendar->locale().name(), QString("zh_CN"));
    // standaloneMonthName counts months from 1, so 6 asks for June in the calendar's locale.
    QCOMPARE(calendar->locale().standaloneMonthName(6), QString("六月"));
}

QTEST_MAIN(TestConsoleStartup)
#include "tst_consolestartup.moc"
