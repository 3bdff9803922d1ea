// Finding the service and logging in: ./ip.ini, the address dialog and the login dialog.
#include "datapipe.h"
#include "globaldata.h"
#include "logindialog.h"
#include "scriptedprompt.h"
#include "serveraddressfile.h"
#include "servicefixture.h"
#include "setserveripdlg.h"
#include "terminaltestmain.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Terminal;

namespace {

// Returns all bytes of the named file, or an empty array when it cannot be opened, so a comparison
// against the expected contents fails instead of stopping the test.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Holds a service fixture, a temporary directory that becomes the working directory, and a
// scripted prompt whose asked() list and last() entry stand in for the message boxes the dialogs
// raise.
class TestTerminalLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void addressFileKeepsTheFirstLineAsWritten();
    void addressDialogStoresWhatWasTypedFirst();
    void addressDialogAcceptsAReachableService();
    void login_data();
    void login();
    void serviceAwayIsNoUnknownId();
    void loginButtonFollowsTheIdField();
    void emptyIdGuardAndQuit();

private:
    ServiceFixture m_service;
    QTemporaryDir m_workDir;
    ScriptedPrompt m_prompt;
};

// Runs once for the whole class. The working directory moves into the temporary directory first,
// so the relative "ip.ini" the address code writes lands there. The service starts before the
// insert because the insert goes through DataPipe.
void TestTerminalLogin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
    QVERIFY(m_service.start(true));
    // execCommand returns the number of inserted rows, here 4. These four examinees are used by
    // the login_data rows: a stored "-1" password, an empty one, a mixed-case one, and an id with
    // a quote, written as two quotes inside the SQL literal.
    QVERIFY(DataPipe::execCommand("insert into examnee_info(examneeId,name,pwd) values"
                                  "('1005','负一','-1'),('1006','无密码',''),('1007','大小写','Abc'),"
                                  "('O''Neil','奥尼尔','x')") == 4);
}

// Before each test, the prompt history is emptied, the address file is removed and the global
// address is set back to loopback. The address dialog tests read and write all three.
void TestTerminalLogin::init()
{
    m_prompt.clear();
    QFile::remove(ServerAddressFile::fileName());
    GlobalData::g_serverip = "127.0.0.1";
}

void TestTerminalLogin::addressFileKeepsTheFirstLineAsWritten()
{
    // With no file present, read returns the default it is given.
    QCOMPARE(ServerAddressFile::read("10.1.1.1"), QString("10.1.1.1"));

    // write stores the text as UTF-8 with no newline added, and read returns it unchanged.
    ServerAddressFile::write(QString::fromUtf8("考试服务器.local"));
    QCOMPARE(fileBytes("ip.ini"), QString::fromUtf8("考试服务器.local").toUtf8());
    QCOMPARE(ServerAddressFile::read("10.1.1.1"), QString::fromUtf8("考试服务器.local"));

    QFile file("ip.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("192.168.0.9\nsecond line\n");
    file.close();
    QCOMPARE(ServerAddressFile::read("10.1.1.1"), QString("192.168.0.9\n"));
}

void TestTerminalLogin::addressDialogStoresWhatWasTypedFirst()
{
    // The dialog gets the current address, which prefills its line edit, and the function used to
    // probe a typed address.
    SetServerIpDlg dialog(GlobalData::g_serverip, &ServerAddressFile::tryAddress);
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("设置服务器IP"));
    auto* edit = dialog.findChild<QLineEdit*>("lineEdit");
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    QCOMPARE(edit->text(), QString("127.0.0.1"));
    dialog.show();

    // An empty address is refused without a prompt, without writing the file and without closing
    // the dialog.
    edit->clear();
    ok->click();
    QVERIFY(m_prompt.asked().isEmpty());
    QVERIFY(!QFile::exists("ip.ini"));
    QVERIFY(dialog.isVisible());

    // Nothing listens there: stored anyway, and the dialog stays.
    QTest::keyClicks(edit, "127.0.0.2");
    ok->click();
    QCOMPARE(fileBytes("ip.ini"), QByteArray("127.0.0.2"));
    QCOMPARE(m_prompt.asked().size(), 1);
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("连接失败"));
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("无法连接指定的IP或域名，请确认考试服务是否正常运行。"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(GlobalData::g_serverip, QString("127.0.0.1"));

    // Cancel hides the dialog with a Rejected result.
    dialog.findChild<QPushButton*>("btnCancel")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestTerminalLogin::addressDialogAcceptsAReachableService()
{
    // The test starts from another address so the switch to the reachable loopback address shows
    // in the global, the file and the Accepted result, with no prompt raised.
    GlobalData::g_serverip = "127.0.0.2";
    SetServerIpDlg dialog(GlobalData::g_serverip, &ServerAddressFile::tryAddress);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("lineEdit");
    edit->setText("127.0.0.1");
    dialog.findChild<QPushButton*>("btnOK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(GlobalData::g_serverip, QString("127.0.0.1"));
    QCOMPARE(fileBytes("ip.ini"), QByteArray("127.0.0.1"));
    QVERIFY(m_prompt.asked().isEmpty());
}

void TestTerminalLogin::login_data()
{
    // Each row holds the typed id, the typed password and the expected warning text. The "wrong
    // password" row, for example, expects the password message for id "1001".
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");   // empty: logged in
    QTest::newRow("right password") << "1001" << "123456" << "";
    QTest::newRow("wrong password") << "1001" << "654321" << "密码不正确。";
    QTest::newRow("password is case-sensitive") << "1007" << "abc" << "密码不正确。";
    QTest::newRow("unknown id") << "9999" << "123456" << "考号不存在。";
    // A quote in the typed id reaches the query as part of the id. It gives the ordinary
    // unknown-id message for "a'b" and a successful login for the stored "O'Neil".
    QTest::newRow("quote in an unknown id") << "a'b" << "x" << "考号不存在。";
    QTest::newRow("quote in a known id") << "O'Neil" << "x" << "";
    QTest::newRow("id is not trimmed") << "1001 " << "123456" << "考号不存在。";
    // A stored password of "-1" makes the id count as unknown, even when "-1" is typed.
    QTest::newRow("stored -1 reads as no examinee") << "1005" << "-1" << "考号不存在。";
    QTest::newRow("empty stored password") << "1006" << "" << "";
}

void TestTerminalLogin::login()
{
    QFETCH(QString, id);
    QFETCH(QString, password);
    QFETCH(QString, message);
    LoginDialog dialog;
    dialog.show();
    auto* idEdit = dialog.findChild<QLineEdit*>("idLineEdit");
    auto* pwdEdit = dialog.findChild<QLineEdit*>("pwdLineEdit");
    // The password field hides what is typed.
    QCOMPARE(pwdEdit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(idEdit, id);
    QTest::keyClicks(pwdEdit, password);
    dialog.findChild<QPushButton*>("loginBtn")->click();

    // On success, no prompt is raised, the dialog accepts, and loginedExamnneId returns the id
    // exactly as typed.
    if (message.isEmpty()) {
        QVERIFY(m_prompt.asked().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.loginedExamnneId(), id);
        return;
    }
    QCOMPARE(m_prompt.asked().size(), 1);
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("登录错误"));
    QCOMPARE(m_prompt.last().text, message);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.loginedExamnneId().isEmpty());
    // The field at fault is emptied and gets the focus; the other one stays.
    const bool unknownId = message == QString::fromUtf8("考号不存在。");
    // Example: the "wrong password" row keeps "1001" in the id field, empties the password field
    // and puts the focus there. The unknown-id rows do the reverse.
    QCOMPARE(idEdit->text(), unknownId ? QString() : id);
    QCOMPARE(pwdEdit->text(), unknownId ? password : QString());
    QCOMPARE(dialog.focusWidget(), unknownId ? idEdit : pwdEdit);
}

// A service that cannot be reached at the moment of logging in is told as such; the id
// and the password typed stay.
void TestTerminalLogin::serviceAwayIsNoUnknownId()
{
    LoginDialog dialog;
    dialog.show();
    auto* idEdit = dialog.findChild<QLineEdit*>("idLineEdit");
    auto* pwdEdit = dialog.findChild<QLineEdit*>("pwdLineEdit");
    QTest::keyClicks(idEdit, "1001");
    QTest::keyClicks(pwdEdit, "123456");
    // The click runs inside whileAway, and the test also requires whileAway to return true.
    QVERIFY(m_service.whileAway([&] { dialog.findChild<QPushButton*>("loginBtn")->click(); }));
    QCOMPARE(m_prompt.asked().size(), 1);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("登录错误"));
    // Only the start of the message is fixed. The whole text is printed if the check fails.
    QVERIFY2(m_prompt.last().text.startsWith(QString::fromUtf8("无法连接考试服务")), qPrintable(m_prompt.last().text));
    QVERIFY(dialog.isVisible());
    QCOMPARE(idEdit->text(), QString("1001"));
    QCOMPARE(pwdEdit->text(), QString("123456"));

    // Once the service is back, the same typing logs in.
    dialog.findChild<QPushButton*>("loginBtn")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.loginedExamnneId(), QString("1001"));
}

// The dialog is never shown here, yet the id field already holds the focus after construction. The
// login button is the default button, so Enter triggers it, and it is enabled only while the id
// field holds text.
void TestTerminalLogin::loginButtonFollowsTheIdField()
{
    LoginDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("登录"));
    // The dialog has a fixed size of 700 by 400.
    QCOMPARE(dialog.size(), QSize(700, 400));
    auto* idEdit = dialog.findChild<QLineEdit*>("idLineEdit");
    auto* login = dialog.findChild<QPushButton*>("loginBtn");
    QCOMPARE(dialog.focusWidget(), idEdit);
    QVERIFY(!login->isEnabled());
    QVERIFY(login->isDefault());
    QTest::keyClicks(idEdit, "1");
    QVERIFY(login->isEnabled());
    QTest::keyClick(idEdit, Qt::Key_Backspace);
    QVERIFY(!login->isEnabled());
}

void TestTerminalLogin::emptyIdGuardAndQuit()
{
    LoginDialog dialog;
    dialog.show();
    // The slot is invoked directly because the login button is disabled while the id is empty, and
    // clicking a disabled button does nothing. This reaches the empty-id guard inside the slot.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_loginBtn_clicked"));
    QCOMPARE(m_prompt.asked().size(), 1);
    // This guard raises an Information prompt, not a Warning.
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Information);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("请输入考号"));
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("请先输入考号再登录！"));
    QVERIFY(dialog.isVisible());

    // Quit rejects the dialog and hides it.
    dialog.findChild<QPushButton*>("quitBtn")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

// The macro supplies main for the test class. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
TERMINAL_TEST_MAIN(TestTerminalLogin)
#include "tst_terminallogin.moc"
