/*
 * Checks what the console shows while its service is paused. The checks cover the main window's
 * status label, three actions on the bank page and the bank detail labels. init starts the service
 * and adds a bank with two questions. Each test builds its page while the service runs, pauses it,
 * acts, then resumes it and confirms through SQL that nothing was stored. Messages come through
 * ScriptedPrompt and are compared with the texts ServiceAlert provides.
 */
#include "bankcatalog.h"
#include "consoletestmain.h"
#include "datapipe.h"
#include "globaldata.h"
#include "mainwindow.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"
#include "tfmstore.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

using namespace Console;

// With the service gone, the console says so and shows nothing as done: the main
// window's status bar while it lasts, a message for each action the operator starts.
class TestServiceUnreachable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusBarFollowsTheService();
    void bankActionsShowNothingAsDone_data();
    void bankActionsShowNothingAsDone();
    void bankDetailsAreUnknownNotZero();

private:
    static QListWidget* list(TFmStore& page) { return page.findChild<QListWidget*>("listWidget"); }
    static QListWidgetItem* bankEntry(TFmStore& page);

    ServiceFixture m_service;
};

void TestServiceUnreachable::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestServiceUnreachable::init()
{
    QVERIFY(m_service.start(true));
    GlobalData::g_userId = "admin";
    // A bank beside the demo folder, with two questions.
    QVERIFY(BankCatalog::createBank("bank00000001", "考场题库", BankCatalog::rootId));
    // Two questions are stored, so the detail page later counts a total of 2.
    QCOMPARE(DataPipe::execCommand("insert into store_bank00000001(descript,quesType,score) values('甲','1',2),('乙','3',3)"), 2);
}

QListWidgetItem* TestServiceUnreachable::bankEntry(TFmStore& page)
{
    const QList<QListWidgetItem*> found = list(page)->findItems("考场题库", Qt::MatchExactly);
    // Returns null when the bank is not listed, so callers can check for it.
    return found.isEmpty() ? nullptr : found.first();
}

void TestServiceUnreachable::cleanup()
{
    m_service.stop();
}

void TestServiceUnreachable::statusBarFollowsTheService()
{
    ScriptedPrompt prompt;
    MainWindow window;
    auto* state = window.findChild<QLabel*>("labServiceState");
    QVERIFY(state);
    // The label stays hidden while the service answers.
    QVERIFY(state->isHidden());

    m_service.pause();
    // Going home reads the logo: the first request that fails shows the state.
    window.findChild<QAction*>("actHome")->trigger();
    QVERIFY(!state->isHidden());
    QCOMPARE(state->text(), ServiceAlert::statusText);

    QVERIFY(m_service.resume());
    window.findChild<QAction*>("actHome")->trigger();
    // The next request that succeeds hides the label again.
    QVERIFY(state->isHidden());
    // Loading a page is no action of the operator's: no message box for it.
    QVERIFY(prompt.asked().isEmpty());
}

void TestServiceUnreachable::bankActionsShowNothingAsDone_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("新建题库") << "actionCreat" << false;
    QTest::newRow("新建文件夹") << "actionFolder" << false;
    QTest::newRow("删除") << "actionDelete" << true;
}

void TestServiceUnreachable::bankActionsShowNothingAsDone()
{
    QFETCH(QString, action);
    QFETCH(bool, confirmed);
    ScriptedPrompt prompt;
    const int stored = DataPipe::execScalar("select count(*) from store_list").toInt();
    TFmStore page;
    const int shown = list(page)->count();
    QVERIFY(bankEntry(page));
    list(page)->setCurrentItem(bankEntry(page));

    m_service.pause();
    // Only delete asks for confirmation first. Yes is pushed so it goes on to the request that
    // fails.
    if (confirmed)
        prompt.push(QMessageBox::Yes);
    page.findChild<QAction*>(action)->trigger();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Critical);
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    // The list keeps its entries, and the bank is still shown.
    QCOMPARE(list(page)->count(), shown);
    QVERIFY(bankEntry(page));

    QVERIFY(m_service.resume());
    // After resuming, store_list holds the same number of rows, so the failed action stored
    // nothing.
    QCOMPARE(DataPipe::execScalar("select count(*) from store_list").toInt(), stored);
}

void TestServiceUnreachable::bankDetailsAreUnknownNotZero()
{
    TFmStore page;
    QListWidgetItem* bank = bankEntry(page);
    QVERIFY(bank);
    // Emitting itemPressed loads the bank's details the same way a press would.
    emit list(page)->itemPressed(bank);
    QCOMPARE(page.findChild<QLabel*>("labTotalCount")->text(), QString("2"));
    QCOMPARE(page.findChild<QLabel*>("labMultiCount")->text(), QString("0"));

    m_service.pause();
    emit list(page)->itemPressed(bank);
    // With the service paused, each count label shows "-" instead of a number.
    for (const char* name : {"labTotalCount", "labTotalScore", "labSingleCount", "labMultiCount", "labJudgeCount",
                             "labFillCount", "labReplyCount"})
        QCOMPARE(page.findChild<QLabel*>(name)->text(), QString("-"));
}

CONSOLE_TEST_MAIN(TestServiceUnreachable)
#include "tst_serviceunreachable.moc"
