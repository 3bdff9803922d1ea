/*
 * Drives the console's main window and home page against a test service that is started before
 * each test function (and each data row) and stopped after it. The tests build their own
 * MainWindow or TFmHome, trigger actions, click tabs and press buttons as a user would, and read
 * the result back by object name and through the single widget held in the layout of the
 * "centerArea" child. Message boxes and prompts are scripted through ScriptedPrompt, whose
 * recorded requests the tests read back, and modal dialogs are answered through ModalAnswer
 * callbacks. The logged-in operator is GlobalData::g_userId, and the sys_user rows the tests
 * insert decide what that operator may open.
 */
#include "consoletestmain.h"
#include "databackupdlg.h"
#include "datapipe.h"
#include "globaldata.h"
#include "kitset.h"
#include "mainwindow.h"
#include "modaldriver.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "tfmhome.h"
#include "usermanagedlg.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using namespace Console;

// The main window's navigation and the home page.
class TestConsoleShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheHomePage();
    void actionsShowTheirTabsAndPage_data();
    void actionsShowTheirTabsAndPage();
    void everyNavigationBuildsAFreshPage();
    void tabsLoadPagesByText_data();
    void tabsLoadPagesByText();
    void toolbarsFitTheSmallestScreen_data();
    void toolbarsFitTheSmallestScreen();
    void homeActionHidesTheTabs();
    void homePageShowsTheServiceAndItsLogo();
    void homePageWithoutLogoLeavesItEmpty();
    void setPasswordChangesTheLoggedInOperator();
    void setPasswordCancelledChangesNothing();
    void homeButtonsOpenTheirDialogs();
    void storedRightsDecideWhatOpens_data();
    void storedRightsDecideWhatOpens();
    void rightsTakenAwayCloseTheAction();
    void rightsUnknownOpenNothing();

private:
    QWidget* currentPage(MainWindow& window) const;
    void clickTab(MainWindow& window, const QString& text) const;

    ServiceFixture m_service;
};

void TestConsoleShell::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so anything written under standard paths
    // stays apart from the user's own; it is set once, before any window is built.
    QStandardPaths::setTestModeEnabled(true);
}

void TestConsoleShell::init()
{
    // Runs before every test function and every data row; a failed start ends the test at once,
    // before any window is built.
    QVERIFY(m_service.start(true));
    // Tests that need another operator overwrite this after inserting that operator's row.
    GlobalData::g_userId = "admin";
}

void TestConsoleShell::cleanup()
{
    m_service.stop();
    // Cleared so that a test that switched operators leaves no logged-in user for the next one.
    GlobalData::g_userId.clear();
}

// Returns the page now shown: the one item in the center area's layout. If that child is missing,
// or its layout holds zero or several items, the result is null, so a swap that left two pages or
// none shows up instead of passing as a wrong page. The center area is assumed to have a layout.
QWidget* TestConsoleShell::currentPage(MainWindow& window) const
{
    auto* area = window.findChild<QWidget*>("centerArea");
    if (!area || area->layout()->count() != 1)
        return nullptr;
    return area->layout()->itemAt(0)->widget();
}

void TestConsoleShell::clickTab(MainWindow& window, const QString& text) const
{
    // Tabs are found by their text, not by index, so the tests name tabs as the user sees them;
    // the tab widget is assumed to exist.
    QTabBar* bar = window.findChild<QTabWidget*>("tabWidget")->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == text) {
            // The row was just shown; its bar is laid out on the next pass of the event loop.
            QTRY_VERIFY(bar->isVisible() && bar->rect().contains(bar->tabRect(i)));
            // Clicks the centre of the tab's rectangle, so the tab bar's own mouse handling runs,
            // as for a user.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    }
    // Reached only when no tab carries the text; the message names the missing tab.
    QFAIL(qPrintable("no tab " + text));
}

void TestConsoleShell::opensOnTheHomePage()
{
    // Without show(), the window must already be maximized, keep its tabs hidden, name the
    // logged-in operator and hold the home page embedded, not as a window of its own.
    MainWindow window;
    QCOMPARE(window.windowTitle(), QString("Zevano网络考试系统"));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(window.findChild<QTabWidget*>("tabWidget")->isHidden());
    QCOMPARE(window.findChild<QLabel*>("labCurrentUser")->text(), QString("当前用户：admin"));
    QWidget* page = currentPage(window);
    QVERIFY(qobject_cast<TFmHome*>(page));
    QVERIFY(!page->isWindow());
    // The two lists pair by index; each action must sit in both the menu bar and the toolbar, so
    // the two stay in step.
    const QStringList actions = {"actHome", "actPerson", "actStore", "actPage", "actExam", "actGrade", "actionSystem"};
    const QStringList texts = {"首页", "人员管理", "题库管理", "试卷管理", "考务管理", "成绩管理", "系统维护"};
    for (int i = 0; i < actions.size(); ++i) {
        auto* action = window.findChild<QAction*>(actions.at(i));
        // The message names the missing object name, so a failure says which action was not found.
        QVERIFY2(action, qPrintable(actions.at(i)));
        QCOMPARE(action->text(), texts.at(i));
        QVERIFY(window.menuBar()->actions().contains(action));
        QVERIFY(window.findChild<QToolBar*>("toolBar")->actions().contains(action));
    }
}

// Each row names an action, the exact tab texts it must show in order, and the class of the page
// it must load.
void TestConsoleShell::actionsShowTheirTabsAndPage_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("pageClass");

    QTest::newRow("examinees") << "actPerson" << QStringList{"人员信息"} << "Console::TFmPerson";
    QTest::newRow("banks") << "actStore" << QStringList{"题库管理"} << "Console::TFmStore";
    QTest::newRow("templates") << "actPage" << QStringList{"试卷管理"} << "Console::PaperMode";
    QTest::newRow("exams") << "actExam" << QStringList{"考试管理", "练习管理"} << "Console::ExamArrange";
    QTest::newRow("results") << "actGrade" << QStringList{"成绩管理", "成绩统计", "成绩档案", "历史数据"}
                             << "Console::ResultManage";
    QTest::newRow("maintenance") << "actionSystem" << QStringList{"系统维护"} << "Console::SystemMaintain";
}

void TestConsoleShell::actionsShowTheirTabsAndPage()
{
    QFETCH(QString, action);
    QFETCH(QStringList, tabs);
    QFETCH(QString, pageClass);

    MainWindow window;
    // Start from another row of tabs, which must be replaced, not extended.
    window.findChild<QAction*>("actGrade")->trigger();
    window.findChild<QAction*>(action)->trigger();
    auto* tabWidget = window.findChild<QTabWidget*>("tabWidget");
    QVERIFY(!tabWidget->isHidden());
    QStringList shown;
    for (int i = 0; i < tabWidget->count(); ++i)
        shown << tabWidget->tabText(i);
    // Comparing whole lists checks order and count: in the results row the same action runs twice,
    // and a row of tabs appended rather than replaced would show eight tabs instead of four.
    QCOMPARE(shown, tabs);
    // className() gives the namespaced C++ name as const char*, hence the comparison with the
    // Latin-1 bytes of the expected name.
    QCOMPARE(currentPage(window)->metaObject()->className(), pageClass.toLatin1());
}

void TestConsoleShell::everyNavigationBuildsAFreshPage()
{
    MainWindow window;
    // QPointer turns null once its widget is deleted, which is how the test sees that each
    // navigation destroys the old page, even when the same action runs twice.
    QPointer<QWidget> home = currentPage(window);
    auto* person = window.findChild<QAction*>("actPerson");
    person->trigger();
    QVERIFY(home.isNull());
    QPointer<QWidget> first = currentPage(window);
    person->trigger();
    QVERIFY(first.isNull());
    QVERIFY(currentPage(window));
    // Counting direct QMainWindow children of the center area catches an old page that left the
    // layout but was kept as a child: exactly one may remain, the page now shown.
    QCOMPARE(window.findChild<QWidget*>("centerArea")->findChildren<QMainWindow*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

void TestConsoleShell::tabsLoadPagesByText_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("pageClass");

    QTest::newRow("人员信息") << "actPerson" << "人员信息" << "Console::TFmPerson";
    QTest::newRow("考试管理") << "actExam" << "考试管理" << "Console::ExamArrange";
    QTest::newRow("练习管理") << "actExam" << "练习管理" << "Console::PractiseManage";
    QTest::newRow("成绩管理") << "actGrade" << "成绩管理" << "Console::ResultManage";
    QTest::newRow("成绩统计") << "actGrade" << "成绩统计" << "Console::ResultTotal";
    QTest::newRow("成绩档案") << "actGrade" << "成绩档案" << "Console::ResultLog";
    QTest::newRow("历史数据") << "actGrade" << "历史数据" << "Console::ResultHistory";
    // These tabs only name the page their action loaded, which stays.
    QTest::newRow("题库管理") << "actStore" << "题库管理" << "";
    QTest::newRow("试卷管理") << "actPage" << "试卷管理" << "";
    QTest::newRow("系统维护") << "actionSystem" << "系统维护" << "";
}

void TestConsoleShell::tabsLoadPagesByText()
{
    QFETCH(QString, action);
    QFETCH(QString, tab);
    QFETCH(QString, pageClass);

    MainWindow window;
    // Shown and exposed first, because clickTab waits for a visible, laid-out tab bar before it
    // clicks.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction*>(action)->trigger();
    QPointer<QWidget> before = currentPage(window);

    clickTab(window, tab);
    // For a tab that only names its page, the very same widget must stay current; comparing
    // pointers rather than class names proves it was not rebuilt.
    if (pageClass.isEmpty()) {
        QCOMPARE(currentPage(window), before.data());
        return;
    }
    // Otherwise the page the action loaded must be deleted, not just hidden, once the tab's own
    // page is built.
    QVERIFY(before.isNull());
    QCOMPARE(currentPage(window)->metaObject()->className(), pageClass.toLatin1());
    // The tab already shown builds its page again.
    QPointer<QWidget> again = currentPage(window);
    clickTab(window, tab);
    QVERIFY(again.isNull());
    QCOMPARE(currentPage(window)->metaObject()->className(), pageClass.toLatin1());
}

// One row for each of the ten tabs the actions show, so each page reachable through a tab is
// checked at the narrow width.
void TestConsoleShell::toolbarsFitTheSmallestScreen_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("tab");

    QTest::newRow("人员信息") << "actPerson"
                              << "人员信息";
    QTest::newRow("题库管理") << "actStore"
                              << "题库管理";
    QTest::newRow("试卷管理") << "actPage"
                              << "试卷管理";
    QTest::newRow("考试管理") << "actExam"
                              << "考试管理";
    QTest::newRow("练习管理") << "actExam"
                              << "练习管理";
    QTest::newRow("成绩管理") << "actGrade"
                              << "成绩管理";
    QTest::newRow("成绩统计") << "actGrade"
                              << "成绩统计";
    QTest::newRow("成绩档案") << "actGrade"
                              << "成绩档案";
    QTest::newRow("历史数据") << "actGrade"
                              << "历史数据";
    QTest::newRow("系统维护") << "actionSystem"
                              << "系统维护";
}

// At 1024 pixels wide no button of a page may hide behind a toolbar's overflow arrow.
void TestConsoleShell::toolbarsFitTheSmallestScreen()
{
    QFETCH(QString, action);
    QFETCH(QString, tab);

    MainWindow window;
    // The window opens maximized; its state is cleared first so that the resize to 1024×768 takes
    // effect rather than the screen's size.
    window.setWindowState(Qt::WindowNoState);
    window.resize(1024, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction*>(action)->trigger();
    clickTab(window, tab);
    QWidget* page = currentPage(window);
    QVERIFY(page);
    // Resize and show reach the window system asynchronously, so the test waits until the
    // top-level window really is 1024 pixels wide.
    QTRY_COMPARE(page->window()->width(), 1024);
    // One more pass of the event loop lets the toolbars lay out at the new width before their
    // buttons are inspected.
    QCoreApplication::processEvents();
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        QStringList hidden;
        for (QAction* each : bar->actions()) {
            QWidget* button = bar->widgetForAction(each);
            // A button counts as hidden only when its action is visible and no separator and its
            // widget exists but is not visible, which is how QToolBar treats actions pushed into
            // its overflow menu.
            if (each->isVisible() && !each->isSeparator() && button && !button->isVisible())
                hidden << (each->text().isEmpty() ? each->objectName() : each->text());
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(bar->objectName() + " hides " + hidden.join(", ")));
    }
}

void TestConsoleShell::homeActionHidesTheTabs()
{
    MainWindow window;
    // Showing a row of tabs first makes the hiding observable; the home action must hide the row
    // and bring back a home page.
    window.findChild<QAction*>("actExam")->trigger();
    window.findChild<QAction*>("actHome")->trigger();
    QVERIFY(window.findChild<QTabWidget*>("tabWidget")->isHidden());
    QVERIFY(qobject_cast<TFmHome*>(currentPage(window)));
}

void TestConsoleShell::homePageShowsTheServiceAndItsLogo()
{
    // A solid 40×30 pixmap is written as the logo file; the home page must show it unscaled,
    // checked by its size and by the colour of one pixel.
    QPixmap logo(40, 30);
    logo.fill(Qt::darkGreen);
    QVERIFY(DataPipe::writeFile("./logo.png", KitSet::serializePixmap(logo)));
    TFmHome home;
    // The loopback address is the one the test service listens on.
    QCOMPARE(home.findChild<QLabel*>("labIp")->text(), QString("当前连接的服务器IP：127.0.0.1"));
    QCOMPARE(home.findChild<QLabel*>("labVer")->text(), QString("for kylin-arm64  V2.0"));
    const QPixmap shown = home.findChild<QLabel*>("labLogo")->pixmap();
    QCOMPARE(shown.size(), QSize(40, 30));
    QCOMPARE(shown.toImage().pixelColor(5, 5), QColor(Qt::darkGreen));
    QCOMPARE(home.findChild<QPushButton*>("btnSetpwd")->text(), QString("设置密码"));
    QCOMPARE(home.findChild<QPushButton*>("btnSetUser")->text(), QString("用户管理"));
    QCOMPARE(home.findChild<QPushButton*>("btnBackup")->text(), QString("数据备份"));

    // At 1200 pixels wide the right column must be at least as wide as the left; at 700 pixels it
    // must keep at least 416. QTRY_VERIFY waits because the layout settles only after the resize
    // is processed.
    home.resize(1200, 700);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    auto* left = home.findChild<QWidget*>("leftColumn");
    auto* right = home.findChild<QWidget*>("rightColumn");
    QTRY_VERIFY(right->width() >= left->width());
    home.resize(700, 600);
    QTRY_VERIFY(right->width() >= 416);
}

void TestConsoleShell::homePageWithoutLogoLeavesItEmpty()
{
    TFmHome home;
    // The logo label must hold a null pixmap rather than any placeholder image.
    QVERIFY(home.findChild<QLabel*>("labLogo")->pixmap().isNull());
}

void TestConsoleShell::setPasswordChangesTheLoggedInOperator()
{
    ScriptedPrompt prompt;
    // A quote in the id must not break the statement or touch another operator.
    QCOMPARE(DataPipe::execCommand("insert into sys_user(userId,username,pwd) values('o''brien','奥布','old')"), 1);
    GlobalData::g_userId = "o'brien";
    TFmHome home;
    // Answers the password prompt with Ok and the new text; last() then gives the message shown
    // after the update.
    prompt.push(QMessageBox::Ok, "new-pass");
    home.findChild<QPushButton*>("btnSetpwd")->click();
    QCOMPARE(prompt.last().text, QString("密码设置成功。"));
    QCOMPARE(DataPipe::execScalar("select pwd from sys_user where userId='o''brien'").toString(), QString("new-pass"));
    // The administrator's password is still "admin", so the update touched only the row of the
    // quoted id.
    QCOMPARE(DataPipe::execScalar("select pwd from sys_user where userId='admin'").toString(), QString("admin"));

    // An empty password is refused and the stored one stays.
    prompt.push(QMessageBox::Ok, QStringLiteral(""));
    home.findChild<QPushButton*>("btnSetpwd")->click();
    QCOMPARE(prompt.last().text, QString("密码不能为空。"));
    QCOMPARE(DataPipe::execScalar("select pwd from sys_user where userId='o''brien'").toString(), QString("new-pass"));

    // An operator deleted meanwhile: nothing is updated, and that is said.
    QCOMPARE(DataPipe::execCommand("delete from sys_user where userId='o''brien'"), 1);
    prompt.push(QMessageBox::Ok, "again");
    home.findChild<QPushButton*>("btnSetpwd")->click();
    QCOMPARE(prompt.last().text, QString("抱歉，设置密码失败。"));
}

void TestConsoleShell::setPasswordCancelledChangesNothing()
{
    ScriptedPrompt prompt;
    TFmHome home;
    prompt.push(QMessageBox::Cancel);
    home.findChild<QPushButton*>("btnSetpwd")->click();
    // Only the password prompt itself was asked: after a cancel no success or failure message may
    // follow.
    QCOMPARE(prompt.asked().size(), 1);
    // The administrator's stored password is unchanged.
    QCOMPARE(DataPipe::execScalar("select pwd from sys_user where userId='admin'").toString(), QString("admin"));
}

void TestConsoleShell::homeButtonsOpenTheirDialogs()
{
    TFmHome home;
    {
        QString title;
        // The callback records the dialog's title and rejects the dialog, so click() comes back;
        // given() then proves that a dialog of this type was opened at all.
        ModalAnswer<UserManageDlg> close([&title](UserManageDlg* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        home.findChild<QPushButton*>("btnSetUser")->click();
        QVERIFY(close.given());
        QCOMPARE(title, QString("用户管理"));
    }
    {
        QString title;
        ModalAnswer<DataBackupDlg> close([&title](DataBackupDlg* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        home.findChild<QPushButton*>("btnBackup")->click();
        QVERIFY(close.given());
        QCOMPARE(title, QString("数据备份"));
    }
}

void TestConsoleShell::storedRightsDecideWhatOpens_data()
{
    QTest::addColumn<QString>("roleId");
    QTest::addColumn<QString>("auth");
    // Rights text is six flags separated by "|", one per action in the order of the loop below;
    // the sixth flag also opens the home page's two management buttons. Example: "0|0|0|0|1|1"
    // opens actGrade, actionSystem and both buttons.
    QTest::addColumn<QStringList>("open");  // actions besides 首页; "用户管理" for the home's two buttons

    const QStringList every = {"actPerson", "actStore", "actPage", "actExam", "actGrade", "actionSystem", "用户管理"};
    QTest::newRow("only exams") << "1" << "0|0|0|1|0|0" << QStringList{"actExam"};
    QTest::newRow("operators and results") << "1" << "0|0|0|0|1|1" << QStringList{"actGrade", "actionSystem", "用户管理"};
    QTest::newRow("every right") << "1" << "1|1|1|1|1|1" << every;
    // Missing positions count as closed: two flags open only the first two actions.
    QTest::newRow("short text") << "1" << "1|1" << QStringList{"actPerson", "actStore"};
    // An empty role and an empty text open nothing.
    QTest::newRow("empty text") << "" << "" << QStringList();
    // Only a flag that is exactly "1" counts: other numbers, words, a trailing space or an empty
    // field leave the action closed.
    QTest::newRow("other flags") << "1" << "2|yes|1 |true|-1|" << QStringList();
    // The built-in administrator keeps every right, with or without a rights text.
    QTest::newRow("administrator without text") << "9" << "" << every;
    QTest::newRow("administrator with zeros") << "9" << "0|0|0|0|0|0" << every;
}

void TestConsoleShell::storedRightsDecideWhatOpens()
{
    QFETCH(QString, roleId);
    QFETCH(QString, auth);
    QFETCH(QStringList, open);
    ScriptedPrompt prompt;
    // Bound values store the role and the rights text exactly as the row gives them, empty strings
    // included.
    QCOMPARE(DataPipe::execCommand("insert into sys_user(userId,username,pwd,roleId,auth) values('op','操作员','x',?,?)",
                                   {roleId, auth}),
             1);
    GlobalData::g_userId = "op";
    MainWindow window;
    // Each action is checked for its enabled state and for what triggering it does; the home
    // action then resets the page for the next one.
    for (const char* name : {"actPerson", "actStore", "actPage", "actExam", "actGrade", "actionSystem"}) {
        auto* action = window.findChild<QAction*>(name);
        QCOMPARE(action->isEnabled(), open.contains(name));
        QPointer<QWidget> before = currentPage(window);
        action->trigger();
        // A closed action leaves the page where it is.
        QCOMPARE(before.isNull(), open.contains(name));
        window.findChild<QAction*>("actHome")->trigger();
    }
    QVERIFY(window.findChild<QAction*>("actHome")->isEnabled());
    auto* home = qobject_cast<TFmHome*>(currentPage(window));
    QVERIFY(home);
    QCOMPARE(home->findChild<QPushButton*>("btnSetUser")->isEnabled(), open.contains("用户管理"));
    QCOMPARE(home->findChild<QPushButton*>("btnBackup")->isEnabled(), open.contains("用户管理"));
    // No message may appear: closed actions stay silent, and reading the stored rights raised no
    // error.
    QVERIFY(prompt.asked().isEmpty());
}

void TestConsoleShell::rightsTakenAwayCloseTheAction()
{
    ScriptedPrompt prompt;
    QCOMPARE(DataPipe::execCommand("insert into sys_user(userId,username,pwd,roleId,auth) "
                                   "values('op','操作员','x','1','1|1|0|0|0|1')"),
             1);
    GlobalData::g_userId = "op";
    MainWindow window;
    auto* home = qobject_cast<TFmHome*>(currentPage(window));
    QVERIFY(home->findChild<QPushButton*>("btnSetUser")->isEnabled());
    QVERIFY(window.findChild<QAction*>("actStore")->isEnabled());

    // Another manager takes the rights away while the window is open.
    QCOMPARE(DataPipe::execCommand("update sys_user set auth='1|0|0|0|0|0' where userId='op'"), 1);
    // Pressing the button reads the rights again: the operator is told, and the button is disabled
    // at once.
    home->findChild<QPushButton*>("btnSetUser")->click();
    QCOMPARE(prompt.last().text, QString("您没有用户管理权限。"));
    QVERIFY(!home->findChild<QPushButton*>("btnSetUser")->isEnabled());

    // Navigating reads the rights again too: the person page, still allowed, opens while the bank
    // action, now closed, turns disabled.
    window.findChild<QAction*>("actPerson")->trigger();
    QVERIFY(!window.findChild<QAction*>("actStore")->isEnabled());
    QCOMPARE(currentPage(window)->metaObject()->className(), "Console::TFmPerson");
}

void TestConsoleShell::rightsUnknownOpenNothing()
{
    ScriptedPrompt prompt;
    // With the service paused the window cannot read the operator's rights, so the six navigation
    // actions start closed and the service state label is shown.
    m_service.pause();
    MainWindow window;
    for (const char* name : {"actPerson", "actStore", "actPage", "actExam", "actGrade", "actionSystem"})
        QVERIFY2(!window.findChild<QAction*>(name)->isEnabled(), name);
    QVERIFY(!window.findChild<QLabel*>("labServiceState")->isHidden());

    // Once the service answers again, the administrator's actions open.
    QVERIFY(m_service.resume());
    // Returning home makes the window read the rights again; the operator set in init then gets
    // the maintenance action and the state label hides.
    window.findChild<QAction*>("actHome")->trigger();
    QVERIFY(window.findChild<QAction*>("actionSystem")->isEnabled());
    QVERIFY(window.findChild<QLabel*>("labServiceState")->isHidden());
}

CONSOLE_TEST_MAIN(TestConsoleShell)
#include "tst_consoleshell.moc"
