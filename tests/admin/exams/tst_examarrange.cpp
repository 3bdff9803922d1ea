/*
 * Drives the exam arrangement desk ExamArrange, the enrolment dialog ExamAddExamnee and, in one
 * case, TFmPerson, against a service that ServiceFixture starts before each test and stops after
 * it. The demo data enrols examinees 1001 to 1004 in the demo exam. A test first changes rows
 * through DataPipe, then opens the desk with an exam chosen in its tree and acts through named
 * actions, buttons and row selections. It checks the database with the state and count helpers and
 * checks the view with shownIds. A ScriptedPrompt made for each test supplies queued answers and
 * records what was asked. ModalAnswer and CancelWhen step into the modal import dialog and the
 * progress dialog.
 */
#include "../modaldriver.h"
#include "../progresscancel.h"
#include "consoletestmain.h"
#include "examaddexamnee.h"
#include "examarrange.h"
#include "examroster.h"
#include "examtestkit.h"
#include "paperengin.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"
#include "tfmimport.h"
#include "tfmperson.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Console;

using namespace ExamTestKit;

// The exam arrangement desk and the enrolment dialog.
class TestExamArrange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void examsAreFiledByTheirEnd();
    void selectingAnExamListsItsExamineesAndEnablesActions();
    void retakeAttemptsAndRemoval();
    void handInOnBehalfMarksStoresAndCloses();
    void handingInManyShowsProgressAndStopsBetweenExaminees_data();
    void handingInManyShowsProgressAndStopsBetweenExaminees();
    void spreadsheetEnrolsOnlyRegisteredNewExaminees();
    void searchFiltersAnyColumnAndRenumbersRows();
    void deletingAnExamKeepsItsEnrolments();
    void enrolmentDialogOffersTheNotEnrolled();
    void enrolmentDialogFiltersByGroup();
    void listsReloadInOneStepInTheOperatorsOrder_data();
    void listsReloadInOneStepInTheOperatorsOrder();

private:
    ExamArrange* openDesk(const QString& examName);
    QStringList shownIds(QTableView* view) const;
    void selectRows(QTableView* view, const QStringList& ids);
    QString state(const QString& examineeId, const QString& examId);

    ServiceFixture m_service;
    // The prompt is created in init and deleted in cleanup, so each test starts with no queued
    // answers and no recorded requests.
    ScriptedPrompt* m_prompt = nullptr;
    QTemporaryDir m_work;
    QString m_previousDir;
};

void TestExamArrange::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_work.isValid());
    // The import dialog keeps its last file in ./setting.ini.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_work.path());
}

void TestExamArrange::init()
{
    // A failed start fails the test before its body runs. cleanup deletes the prompt before it
    // stops the service.
    QVERIFY(m_service.start(true));
    m_prompt = new ScriptedPrompt;
}

void TestExamArrange::cleanup()
{
    delete m_prompt;
    m_prompt = nullptr;
    m_service.stop();
}

ExamArrange* TestExamArrange::openDesk(const QString& examName)
{
    // The caller owns the returned desk. findItem searches the whole tree, so an exam filed under
    // a group node is still found. An unknown name leaves nothing selected.
    auto* desk = new ExamArrange;
    auto* tree = desk->findChild<QTreeWidget*>("treeWidget");
    if (QTreeWidgetItem* exam = findItem(tree, examName))
        tree->setCurrentItem(exam);
    return desk;
}

QStringList TestExamArrange::shownIds(QTableView* view) const
{
    // The ids are read through the view's model, so they follow the filtering and sorting as shown
    // rather than the stored order.
    QStringList ids;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        ids << view->model()->index(row, 0).data().toString();
    return ids;
}

void TestExamArrange::selectRows(QTableView* view, const QStringList& ids)
{
    // The selection is cleared first, so each call replaces the previous one. Whole rows are
    // selected when their first column matches, and ids that are not shown are ignored.
    view->clearSelection();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (ids.contains(view->model()->index(row, 0).data().toString()))
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QString TestExamArrange::state(const QString& examineeId, const QString& examId)
{
    // The result is onlineState and retryTimes joined by a slash. For example, "0/2" means state 0
    // with two attempts left, and "9/0" means state 9 with none.
    return scalar(QString("select onlineState||'/'||retryTimes from exam_examnee where examneeId='%1' and examId='%2'")
                      .arg(examineeId, examId));
}

void TestExamArrange::examsAreFiledByTheirEnd()
{
    // The end dates are a day either side of the current time, so the filing checked below depends
    // on the clock and not on fixed dates.
    const QString yesterday = QDateTime::currentDateTime().addDays(-1).toString("yyyy-MM-dd HH:mm:ss");
    const QString tomorrow = QDateTime::currentDateTime().addDays(1).toString("yyyy-MM-dd HH:mm:ss");
    QCOMPARE(DataPipe::execBatCommand(QStringList{
                 QString("insert into exam_list(examId,examName,endDate) values('e00000000001','上月考试','%1')").arg(yesterday),
                 QString("insert into exam_list(examId,examName,endDate) values('e00000000002','明日考试','%1')").arg(tomorrow),
                 "insert into exam_list(examId,examName,endDate) values('e00000000003','无期考试','不限')"}),
             3);
    ExamArrange desk;
    auto* tree = desk.findChild<QTreeWidget*>("treeWidget");
    // There are only two top-level groups: the current exams come first and are expanded, and the
    // past ones follow and are collapsed. An end text that is not a date files its exam as
    // current.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* current = tree->topLevelItem(0);
    QTreeWidgetItem* past = tree->topLevelItem(1);
    QCOMPARE(current->text(0), QString("本期考试"));
    QCOMPARE(past->text(0), QString("往期考试"));
    QVERIFY(current->isExpanded());
    QVERIFY(!past->isExpanded());
    QCOMPARE(findItem(tree, "上月考试")->parent(), past);
    QCOMPARE(findItem(tree, "明日考试")->parent(), current);
    QCOMPARE(findItem(tree, "无期考试")->parent(), current);
    QCOMPARE(findItem(tree, "明日考试")->data(0, Qt::UserRole).toString(), QString("e00000000002"));
    // While no exam is selected, each of the listed actions is disabled.
    for (const char* name : {"actionEditExam", "actionDel", "actionAdd", "actionRemove", "actionCommit"})
        QVERIFY(!desk.findChild<QAction*>(name)->isEnabled());
}

void TestExamArrange::selectingAnExamListsItsExamineesAndEnablesActions()
{
    // One examinee is given a login time, a client address, a room note and onlineState 1, so that
    // each column can be traced to its source.
    QVERIFY(DataPipe::execCommand("update exam_examnee set loginTime='2026-06-24 09:00:00',clientIp='10.0.0.8',"
                                  "roomName='09:10:00保存',onlineState='1' where examneeId='1002'")
            > 0);
    std::unique_ptr<ExamArrange> desk(openDesk("2026年度安全知识考试"));
    auto* view = desk->findChild<QTableView*>("tableView");
    QCOMPARE(shownIds(view), (QStringList{"1001", "1002", "1003", "1004"}));
    QAbstractItemModel* rows = view->model();
    // The column at index 7 shows the roomName value. onlineState is shown as text, for 1 here and
    // for 0 in row 0, not as a digit.
    QCOMPARE(rows->headerData(7, Qt::Horizontal).toString(), QString("试卷状态"));
    QCOMPARE(rows->index(1, 1).data().toString(), QString("李四"));
    QCOMPARE(rows->index(1, 2).data().toString(), QString("2"));
    QCOMPARE(rows->index(1, 3).data().toString(), QString("考试中"));
    QCOMPARE(rows->index(1, 4).data().toString(), QString("2026-06-24 09:00:00"));
    QCOMPARE(rows->index(1, 6).data().toString(), QString("10.0.0.8"));
    QCOMPARE(rows->index(1, 7).data().toString(), QString("09:10:00保存"));
    QCOMPARE(rows->index(0, 3).data().toString(), QString("未考试"));
    for (const char* name : {"actionEditExam", "actionDel", "actionAdd", "actionExcel", "actionScanCard",
                             "actionRemove", "actionAgain", "actionCommit"})
        QVERIFY2(desk->findChild<QAction*>(name)->isEnabled(), name);

    // A row action without a selection asks for one and changes nothing.
    desk->findChild<QAction*>("actionAgain")->trigger();
    // No answer is queued, so only the warning appears, and "0/2" shows that the demo enrolment is
    // untouched.
    QCOMPARE(m_prompt->last().text, QString("当前未选择任何记录。"));
    QCOMPARE(state("1001", demoExamId()), QString("0/2"));
}

void TestExamArrange::retakeAttemptsAndRemoval()
{
    const QString examId = demoExamId();
    // 1001 and 1002 are set to state 9 with no attempts left.
    QVERIFY(DataPipe::execCommand("update exam_examnee set onlineState='9',retryTimes=0 where examneeId in ('1001','1002')") == 2);
    std::unique_ptr<ExamArrange> desk(openDesk("2026年度安全知识考试"));
    auto* view = desk->findChild<QTableView*>("tableView");

    selectRows(view, {"1001", "1002", "1003"});
    // Retake asks nothing. Each selected row goes back to state 0 with one more attempt: 9/0
    // becomes 0/1 and 0/2 becomes 0/3. The unselected 1004 stays at 0/2, and the view already
    // shows the new state text.
    desk->findChild<QAction*>("actionAgain")->trigger();
    QVERIFY(m_prompt->asked().isEmpty());
    QCOMPARE(state("1001", examId), QString("0/1"));
    QCOMPARE(state("1002", examId), QString("0/1"));
    QCOMPARE(state("1003", examId), QString("0/3"));
    QCOMPARE(state("1004", examId), QString("0/2"));
    QCOMPARE(view->model()->index(0, 3).data().toString(), QString("未考试"));

    selectRows(view, {"1003", "1004"});
    // The input answer "0" sets the attempts of both selected rows to zero, while 1001 keeps its
    // 0/1.
    m_prompt->push(QMessageBox::Ok, "0");
    desk->findChild<QAction*>("actionEditRetryTimes")->trigger();
    QCOMPARE(m_prompt->last().title, QString("修改考试机会"));
    QCOMPARE(m_prompt->last().text, QString("修改选中人员的考试机会，请输入："));
    QCOMPARE(state("1003", examId), QString("0/0"));
    QCOMPARE(state("1004", examId), QString("0/0"));
    QCOMPARE(state("1001", examId), QString("0/1"));

    // Cancelled input and a "No" to the removal change nothing.
    selectRows(view, {"1003"});
    desk->findChild<QAction*>("actionEditRetryTimes")->trigger();
    desk->findChild<QAction*>("actionRemove")->trigger();
    QCOMPARE(m_prompt->last().text, QString("确认要将所选考生移出考试吗？"));
    QCOMPARE(count(QString("select count(*) from exam_examnee where examId='%1'").arg(examId)), 4);

    selectRows(view, {"1003", "1004"});
    // With Yes, both rows leave exam_examnee and the view drops them straight away, which leaves
    // two enrolments.
    m_prompt->push(QMessageBox::Yes);
    desk->findChild<QAction*>("actionRemove")->trigger();
    QCOMPARE(count(QString("select count(*) from exam_examnee where examId='%1'").arg(examId)), 2);
    QCOMPARE(shownIds(view), (QStringList{"1001", "1002"}));
}

void TestExamArrange::handInOnBehalfMarksStoresAndCloses()
{
    const QString examId = demoExamId();
    const ExamRoster roster(examId);
    // 1001 is in the exam with a saved paper, 1002 has handed in, 1003 is in the exam
    // without a saved paper.
    for (const char* id : {"1001", "1002"}) {
        // Only 1001 and 1002 get a working copy. 1003 has none, so it cannot be handed in.
        QVERIFY(!DataPipe::createPaper(demoTemplateId(), demoBankId(), examId, "2026年度安全知识考试", id, "考生", -1,
                                       roster.workingCopyPath(id))
                     .isNull());
    }
    QVERIFY(DataPipe::execBatCommand(QStringList{
                "update exam_examnee set onlineState='1',retryTimes=1 where examneeId in ('1001','1003')",
                "update exam_examnee set onlineState='9',retryTimes=1 where examneeId='1002'"})
            == 2);
    std::unique_ptr<ExamArrange> desk(openDesk("2026年度安全知识考试"));
    auto* view = desk->findChild<QTableView*>("tableView");
    selectRows(view, {"1001", "1002", "1003"});

    // No Yes is queued, so the first trigger ends at a warning, since the selection includes 1002,
    // who is no longer in the exam. 1001 stays at 1/1.
    desk->findChild<QAction*>("actionCommit")->trigger();
    QVERIFY(m_prompt->last().text.startsWith("只有在考试中的考生才可以代交卷"));
    QCOMPARE(state("1001", examId), QString("1/1"));

    m_prompt->push(QMessageBox::Yes);
    desk->findChild<QAction*>("actionCommit")->trigger();
    // Of the three selected, only 1001 is in the exam and has a working copy, so one examinee is
    // handed in. 1002 was already at 9/1, and 1003 stays at 1/1.
    QCOMPARE(m_prompt->last().text, QString("共完成 1 个考生代交卷。"));
    QCOMPARE(state("1001", examId), QString("9/1"));
    QCOMPARE(state("1002", examId), QString("9/1"));
    QCOMPARE(state("1003", examId), QString("1/1"));
    QCOMPARE(view->model()->index(0, 3).data().toString(), QString("已交卷"));
    QCOMPARE(count(QString("select count(*) from mark_list where examId='%1'").arg(examId)), 1);

    // The result row leads to the marked paper, as the result list opens it.
    const QString stamp = scalar(QString("select timestamp from mark_list where examneeId='1001' and examId='%1'").arg(examId));
    // The stored timestamp contains colons, which the paper's file name replaces with dashes: a
    // stamp holding 09:10:00 gives paper_1001(…09-10-00…).ep.
    QVERIFY(stamp.contains(':'));
    const QDomDocument handedIn = DataPipe::cryptReadXml(roster.handedInPath("1001", stamp));
    QVERIFY(!handedIn.isNull());
    QVERIFY(handedIn.documentElement().hasAttribute("mark"));
    QVERIFY(QFile::exists(m_service.serviceDir() + "/exampaper/" + examId + "/1001/paper_1001(" +
                          QString(stamp).replace(':', '-') + ").ep"));

    // The terminal handing in the same attempt later keeps one result row.
    QDomDocument working = DataPipe::cryptReadXml(roster.workingCopyPath("1001"));
    // Marking the same working copy again must not add a second mark_list row for the same
    // attempt.
    PaperEngin::paperMarking(working);
    QCOMPARE(count(QString("select count(*) from mark_list where examneeId='1001' and examId='%1'").arg(examId)), 1);
}

// Handing in for a hall: a progress dialog with the count, whose 取消 stops between two
// examinees; each one is handed in whole or left sitting.
void TestExamArrange::handingInManyShowsProgressAndStopsBetweenExaminees_data()
{
    // states lists the state/retries of 1001, 1002 and 1003 in that order, joined by spaces.
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("states");
    QTest::newRow("all") << false << "共完成 3 个考生代交卷。" << "9/1 9/1 9/1";
    QTest::newRow("stopped after the first")
        << true << "代交卷已停止：共完成 1 个考生代交卷，其余考生仍在考试中。" << "9/1 1/1 1/1";
}

void TestExamArrange::handingInManyShowsProgressAndStopsBetweenExaminees()
{
    QFETCH(bool, stopped);
    QFETCH(QString, told);
    QFETCH(QString, states);
    const QString examId = demoExamId();
    const ExamRoster roster(examId);
    const QStringList sitting{"1001", "1002", "1003"};
    for (const QString& id : sitting) {
        QVERIFY(!DataPipe::createPaper(demoTemplateId(), demoBankId(), examId, "2026年度安全知识考试", id, "考生", -1,
                                       roster.workingCopyPath(id))
                     .isNull());
    }
    QVERIFY(DataPipe::execCommand("update exam_examnee set onlineState='1',retryTimes=1 "
                                  "where examneeId in ('1001','1002','1003')")
            == 3);
    std::unique_ptr<ExamArrange> desk(openDesk("2026年度安全知识考试"));
    selectRows(desk->findChild<QTableView*>("tableView"), sitting);
    m_prompt->push(QMessageBox::Yes);
    // CancelWhen presses the progress dialog's cancel once the dialog reports at least one
    // examinee done, and it does so only in the stopped row.
    CancelWhen stop(desk.get(), [stopped](const QProgressDialog& dialog) { return stopped && dialog.value() >= 1; });
    desk->findChild<QAction*>("actionCommit")->trigger();

    // The progress maximum equals the three examinees selected.
    QCOMPARE(stop.maximum(), 3);
    QCOMPARE(stop.cancelled(), stopped);
    QCOMPARE(m_prompt->last().text, told);
    QStringList now;
    for (const QString& id : sitting)
        now << state(id, examId);
    QCOMPARE(now.join(' '), states);
    // The number of mark_list rows equals the number handed in: one when stopped, three otherwise.
    QCOMPARE(count(QString("select count(*) from mark_list where examId='%1'").arg(examId)), stopped ? 1 : 3);
}

void TestExamArrange::spreadsheetEnrolsOnlyRegisteredNewExaminees()
{
    const QString examId = demoExamId();
    // 1005 is registered but not enrolled in any exam.
    QVERIFY(DataPipe::execCommand("insert into examnee_info(examneeId,name) values('1005','钱七')") == 1);
    // The sheet's columns are in a different order from the header the desk asks for. Its rows are
    // an enrolled examinee, an unregistered id and the new examinee.
    const QString sheet = writeSheet(m_work.filePath("enrol.xlsx"), {"姓名", "考号"},
                                     {{"张三", "1001"}, {"无名", "9999"}, {"钱七", "1005"}});
    QVERIFY(!sheet.isEmpty());
    std::unique_ptr<ExamArrange> desk(openDesk("2026年度安全知识考试"));

    m_prompt->push(QMessageBox::Ok, sheet);
    // The lambda runs on the import dialog once it opens modally. It picks the sheet through the
    // queued answer and presses OK.
    ModalAnswer<TFmImport> import([](TFmImport* dialog) {
        dialog->findChild<QPushButton*>("btnOpenFile")->click();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    desk->findChild<QAction*>("actionExcel")->trigger();
    QVERIFY(import.given());

    // Only 1005 is enrolled, with one attempt. 1001 keeps its 0/2, 9999 gets no row, and the exam
    // goes from four enrolments to five.
    QCOMPARE(state("1005", examId), QString("0/1"));
    QCOMPARE(count("select count(*) from exam_examnee where examneeId='9999'"), 0);
    QCOMPARE(state("1001", examId), QString("0/2"));
    QCOMPARE(count(QString("select count(*) from exam_examnee where examId='%1'").arg(examId)), 5);
    // One examinee is enrolled and two rows are skipped: 1001 is already in the exam and 9999 is
    // not registered.
    QCOMPARE(m_prompt->last().text, QString("共选入 1 名考生，跳过 2 行（未登记、已在本考试中或无考号）。"));
    QVERIFY(shownIds(desk->findChild<QTableView*>("tableView")).contains("1005"));

    // The service gone before the rows reach it: told as such, not as rows skipped.
    QVERIFY(DataPipe::execCommand("insert into examnee_info(examneeId,name) values('1006','孙八')") == 1);
    const QString more = writeSheet(m_work.filePath("more.xlsx"), {"姓名", "考号"}, {{"孙八", "1006"}});
    QVERIFY(!more.isEmpty());
    m_prompt->push(QMessageBox::Ok, more);
    ModalAnswer<TFmImport> importLost([this](TFmImport* dialog) {
        dialog->findChild<QPushButton*>("btnOpenFile")->click();
        // The service is paused after the file is read but before OK, so the enrolment cannot
        // reach it. After resume, the count confirms that 1006 was not enrolled.
        m_service.pause();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    desk->findChild<QAction*>("actionExcel")->trigger();
    QVERIFY(importLost.given());
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QVERIFY(m_service.resume());
    QCOMPARE(count("select count(*) from exam_examnee where examneeId='1006'"), 0);
}

void TestExamArrange::searchFiltersAnyColumnAndRenumbersRows()
{
    // The address is stored in upper case and searched in lower case, so the match ignores case
    // and covers a column other than the id and the name.
    QVERIFY(DataPipe::execCommand("update exam_examnee set clientIp='ZHANG-PC' where examneeId='1003'") == 1);
    std::unique_ptr<ExamArrange> desk(openDesk("2026年度安全知识考试"));
    auto* view = desk->findChild<QTableView*>("tableView");
    auto* search = desk->findChild<QLineEdit*>("txtSearch");
    QVERIFY(search);
    search->setText("zhang");
    QCOMPARE(shownIds(view), QStringList{"1003"});
    // The vertical header numbers the filtered rows again from 1.
    QCOMPARE(view->model()->headerData(0, Qt::Vertical).toString(), QString("1"));
    search->setText("李");
    QCOMPARE(shownIds(view), QStringList{"1002"});
    search->clear();
    QCOMPARE(view->model()->rowCount(), 4);

    // Header clicks alternate the order, whatever the column.
    view->horizontalHeader()->sectionClicked(0);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    view->horizontalHeader()->sectionClicked(1);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 1);
}

void TestExamArrange::deletingAnExamKeepsItsEnrolments()
{
    const QString examId = demoExamId();
    std::unique_ptr<ExamArrange> desk(openDesk("2026年度安全知识考试"));
    auto* tree = desk->findChild<QTreeWidget*>("treeWidget");
    // No Yes is queued, so the deletion is declined and the exam stays listed.
    desk->findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(m_prompt->last().text, QString("确认要删除当前考试吗？"));
    QVERIFY(findItem(tree, "2026年度安全知识考试"));

    // A deletion the service did not make is told, and the exam stays listed.
    m_prompt->push(QMessageBox::Yes);
    // whileAway runs the trigger while the service cannot be reached.
    QVERIFY(m_service.whileAway([&] { desk->findChild<QAction*>("actionDel")->trigger(); }));
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QVERIFY(findItem(tree, "2026年度安全知识考试"));

    m_prompt->push(QMessageBox::Yes);
    desk->findChild<QAction*>("actionDel")->trigger();
    QVERIFY(!findItem(tree, "2026年度安全知识考试"));
    QCOMPARE(count(QString("select count(*) from exam_list where examId='%1'").arg(examId)), 0);
    // The exam row is gone, but its four enrolment rows remain in exam_examnee.
    QCOMPARE(count(QString("select count(*) from exam_examnee where examId='%1'").arg(examId)), 4);
}

void TestExamArrange::enrolmentDialogOffersTheNotEnrolled()
{
    const QString examId = "e00000000009";
    // 1004 is enrolled beforehand, so the dialog offers only the other three examinees.
    QVERIFY(DataPipe::execCommand("insert into exam_examnee(examneeId,examId,retryTimes,onlineState) values('1004','e00000000009',1,'0')") == 1);
    ExamAddExamnee dialog(examId);
    auto* view = dialog.findChild<QTableView*>("tableView");
    QCOMPARE(shownIds(view), (QStringList{"1001", "1002", "1003"}));

    // Add without a selection warns and writes nothing; the pre-enrolled row is still the only
    // one.
    dialog.findChild<QPushButton*>("btnAdd")->click();
    QCOMPARE(m_prompt->last().text, QString("当前未选择任何记录。"));
    QCOMPARE(count("select count(*) from exam_examnee where examId='e00000000009'"), 1);

    selectRows(view, {"1001", "1003"});
    // The spin box value becomes retryTimes for each added examinee, with usedTime 0 and state 0,
    // and the added rows leave the view.
    dialog.findChild<QSpinBox*>("spinBox")->setValue(2);
    dialog.findChild<QPushButton*>("btnAdd")->click();
    QCOMPARE(shownIds(view), QStringList{"1002"});
    QCOMPARE(scalar("select group_concat(examneeId||':'||usedTime||'/'||retryTimes||'/'||onlineState) from "
                    "(select * from exam_examnee where examId='e00000000009' and examneeId<>'1004' order by examneeId)"),
             QString("1001:0/2/0,1003:0/2/0"));
}

void TestExamArrange::enrolmentDialogFiltersByGroup()
{
    ExamAddExamnee dialog("e00000000009");
    auto* tree = dialog.findChild<QTreeView*>("treeView");
    QAbstractItemModel* groups = tree->model();
    QVERIFY(groups);
    // The root of the group tree stands for all groups and has two groups below it.
    const QModelIndex root = groups->index(0, 0);
    QCOMPARE(root.data().toString(), QString("所有部门"));
    QCOMPARE(groups->headerData(0, Qt::Horizontal).toString(), QString("部门信息"));
    QCOMPARE(groups->rowCount(root), 2);
    QModelIndex safety;
    for (int row = 0; row < groups->rowCount(root); ++row) {
        if (groups->index(row, 0, root).data().toString() == "安全部")
            safety = groups->index(row, 0, root);
    }
    QVERIFY(safety.isValid());
    // The group's UserRole holds its 12-character id.
    QCOMPARE(safety.data(Qt::UserRole).toString().size(), 12);

    auto* view = dialog.findChild<QTableView*>("tableView");
    tree->setCurrentIndex(safety);
    QCOMPARE(shownIds(view), (QStringList{"1001", "1002"}));
    // Reached with the keys as well as with the mouse.
    tree->setFocus();
    // Home moves the current index to the root, which shows all four examinees again.
    QTest::keyClick(tree, Qt::Key_Home);
    QCOMPARE(tree->currentIndex(), root);
    QCOMPARE(view->model()->rowCount(), 4);
    dialog.findChild<QLineEdit*>("lineEdit")->setText("王");
    QCOMPARE(shownIds(view), QStringList{"1003"});
    // The current group clicked again after a search: its people come back.
    tree->setCurrentIndex(safety);
    dialog.findChild<QLineEdit*>("lineEdit")->setText("1003");
    QCOMPARE(shownIds(view), QStringList{"1003"});
    // setCurrentIndex on the index that is already current does not change it and so does not
    // filter again. A click on that group reapplies its filter and replaces the search result.
    emit tree->clicked(safety);
    QCOMPARE(shownIds(view), (QStringList{"1001", "1002"}));
}

void TestExamArrange::listsReloadInOneStepInTheOperatorsOrder_data()
{
    QTest::addColumn<int>("list");
    QTest::newRow("examinee register") << 0;
    QTest::newRow("exam roster") << 1;
    QTest::newRow("enrolment dialog") << 2;
}

// A list's rows reach its view together, not one by one (thousands of them would each be
// placed and shown), and a reload keeps the order the operator chose.
void TestExamArrange::listsReloadInOneStepInTheOperatorsOrder()
{
    QFETCH(int, list);
    // page owns whichever widget is built, and reload calls that widget's loadData.
    std::unique_ptr<QWidget> page;
    std::function<void()> reload;
    if (list == 0) {
        auto* people = new TFmPerson;
        reload = [people] { people->loadData(); };
        page.reset(people);
    } else if (list == 1) {
        ExamArrange* desk = openDesk("2026年度安全知识考试");
        reload = [desk] { desk->loadData(); };
        page.reset(desk);
    } else {
        auto* dialog = new ExamAddExamnee("e00000000009");
        reload = [dialog] { dialog->loadData(); };
        page.reset(dialog);
    }
    auto* view = page->findChild<QTableView*>("tableView");
    // Sorting column 1 in descending order gives the ids 1004 to 1001 for the demo names.
    view->sortByColumn(1, Qt::DescendingOrder);
    const QStringList byName{"1004", "1003", "1002", "1001"};
    QCOMPARE(shownIds(view), byName);

    // No rowsInserted signal fires during the reload, so the rows reached the view in one step.
    // The ids checked afterwards show that the operator's sort is still applied.
    QSignalSpy arrivals(view->model(), &QAbstractItemModel::rowsInserted);
    reload();
    QCOMPARE(arrivals.count(), 0);
    QCOMPARE(shownIds(view), byName);
}

CONSOLE_TEST_MAIN(TestExamArrange)
#include "tst_examarrange.moc"
