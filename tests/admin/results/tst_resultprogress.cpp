/*
 * Runs two long actions of the results pages against a real service, with a fresh demo database
 * for each test, and stops their progress dialogs part way. The actions are carrying ended exams
 * into the archive (ResultHistory) and exporting paper files (ResultManage). ScriptedPrompt
 * records what the user is told, and ModalAnswer fills in the carry range dialog. CancelWhen is
 * given a test of the database or the output folder that says when to cancel, and it reports the
 * dialog's maximum and label. The carry test snapshots the touched tables, checks that a cancelled
 * carry leaves them equal, then carries again to the end.
 */
#include "../modaldriver.h"
#include "../progresscancel.h"
#include "carryrangedlg.h"
#include "consoletestmain.h"
#include "datapipe.h"
#include "resulthistory.h"
#include "resultmanage.h"
#include "resultseed.h"
#include "scriptedprompt.h"
#include "servicefixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// The long actions of the results pages under their progress dialog: carrying old exams
// into the archive and writing one paper file per examinee.
class TestResultProgress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelledCarryChangesNothing_data();
    void cancelledCarryChangesNothing();
    void paperExportSaysHowManyWereWritten_data();
    void paperExportSaysHowManyWereWritten();

private:
    // Every row of the tables a carry touches, with the rowid that orders them.
    static QStringList carryTables();
    static int count(const QString& sql);

    ServiceFixture m_service;
    QString m_examId;
};

void TestResultProgress::initTestCase()
{
    // Qt's test mode points QStandardPaths at test locations, so the pages never read or write the
    // user's own settings.
    QStandardPaths::setTestModeEnabled(true);
}

void TestResultProgress::init()
{
    // Restarting the service for each test gives it a new database, so rows inserted by one test
    // never reach the next.
    QVERIFY(m_service.start(true));
    m_examId = ResultSeed::demoExamId();
}

void TestResultProgress::cleanup()
{
    m_service.stop();
}

// Each table is read in a fixed order, and each row is flattened to key=value cells joined by '|'.
// Two snapshots therefore compare equal only when every row and value matches. Tables read with
// their rowid also show a row that was deleted and inserted again.
QStringList TestResultProgress::carryTables()
{
    QStringList rows;
    const QStringList queries{
        "select 'exam_list',rowid,* from exam_list order by rowid",
        "select 'exam_examnee',* from exam_examnee order by examId,examneeId",
        "select 'mark_list',* from mark_list order by id",
        "select 'exam_history',rowid,* from exam_history order by rowid",
        "select 'mark_history',rowid,* from mark_history order by rowid",
    };
    for (const QString& sql : queries) {
        for (const QJsonValue& row : KitSet::byteArrayToJsonAraay(DataPipe::execQuery(sql))) {
            QStringList cells;
            const QJsonObject object = row.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                cells << it.key() + '=' + it.value().toVariant().toString();
            rows << cells.join('|');
        }
    }
    return rows;
}

int TestResultProgress::count(const QString& sql)
{
    // A result that does not convert to a number counts as 0.
    return DataPipe::execScalar(sql).toInt();
}

void TestResultProgress::cancelledCarryChangesNothing_data()
{
    QTest::addColumn<int>("cancelAfter");
    QTest::newRow("after one exam") << 1;
    QTest::newRow("after two exams") << 2;
}

void TestResultProgress::cancelledCarryChangesNothing()
{
    QFETCH(int, cancelAfter);
    // Three exams that ended long ago, each with enrolments and results, between exams that
    // stay; one exam was archived before.
    const QString format = "yyyy-MM-dd HH:mm:ss";
    // Makes exams e24, e12 and e8, each ended that many months ago with two enrolments and two
    // results. Each also has an "-open" exam with no end date.
    for (int months : {24, 12, 8}) {
        const QString exam = QString("e%1").arg(months);
        const QString ended = QDateTime::currentDateTime().addMonths(-months).toString(format);
        QVERIFY(DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode,option,notice) "
                                      "values(?,?,?,'0','1|1|0|0|0|5','须知')",
                                      {exam, QString("考试%1").arg(months), ended})
                > 0);
        QVERIFY(DataPipe::execCommand("insert into exam_list(examId,examName,trainMode) values(?,'不结转','0')",
                                      {exam + "-open"})
                > 0);
        QVERIFY(DataPipe::execCommand("insert into exam_examnee(examneeId,examId,onlineState) values('1001',?,'9'),"
                                      "('1002',?,'0')",
                                      {exam, exam})
                > 0);
        QVERIFY(ResultSeed::addResult(exam, "1001", ended, 80));
        QVERIFY(ResultSeed::addResult(exam, "1002", ended, 60));
    }
    // One exam already archived, with one mark, so exam_history starts at one row.
    QVERIFY(DataPipe::execCommand("insert into exam_history(examId,examName) values('old','早已归档')") > 0);
    QVERIFY(DataPipe::execCommand("insert into mark_history(id,examId,examneeId,timestamp,totalScore) "
                                  "values(1,'old','1001','2020-01-01 10:00:00',70)")
            > 0);
    const QStringList before = carryTables();

    ScriptedPrompt prompt;
    ResultHistory page;
    ModalAnswer<CarryRangeDlg> range([](CarryRangeDlg* dialog) {
        dialog->findChild<QComboBox*>("cmbRange")->setCurrentIndex(2);
        dialog->accept();
    });
    // History holds 1 + cancelAfter rows once cancelAfter exams have been written. With
    // cancelAfter = 2 the test fires at 3 rows, which is part way through the carry.
    CancelWhen cancel(
        &page, [&](const QProgressDialog&) { return count("select count(*) from exam_history") == 1 + cancelAfter; });
    // Index 2 of cmbRange is the range under which all three ended exams are carried, as the
    // second run's count of 3 shows.
    page.findChild<QAction*>("actionCarry")->trigger();
    QVERIFY(range.given());

    QCOMPARE(carryTables(), before);
    QCOMPARE(prompt.last().text, QString("结转已取消，数据未作改动。"));
    QVERIFY(cancel.cancelled());
    QCOMPARE(cancel.maximum(), 3);
    // The label ends with the number of exams done out of the maximum, 3, at the moment of
    // cancelling.
    QVERIFY2(cancel.label().endsWith(QString("已完成 %1 / 3").arg(cancelAfter)), qPrintable(cancel.label()));
    // The archive tree still shows only the exam archived before the test.
    QCOMPARE(page.findChild<QTreeWidget*>("treeWidget")->topLevelItem(0)->childCount(), 1);

    // Carried again to the end, the same exams move whole.
    ModalAnswer<CarryRangeDlg> again([](CarryRangeDlg* dialog) {
        dialog->findChild<QComboBox*>("cmbRange")->setCurrentIndex(2);
        dialog->accept();
    });
    page.findChild<QAction*>("actionCarry")->trigger();
    QCOMPARE(prompt.last().text, QString("结转完成，共结转3场考试。"));
    // The old exam plus the three carried ones: 1 + 3 = 4.
    QCOMPARE(count("select count(*) from exam_history"), 4);
    // The old mark plus two results for each carried exam: 1 + 2 × 3 = 7.
    QCOMPARE(count("select count(*) from mark_history"), 7);
    QCOMPARE(count("select count(*) from exam_examnee where examId in ('e24','e12','e8')"), 0);
}

void TestResultProgress::paperExportSaysHowManyWereWritten_data()
{
    QTest::addColumn<int>("cancelAfter");
    QTest::addColumn<QString>("told");
    // Written plus not written always adds up to the three selected papers.
    QTest::newRow("cancelled after one") << 1 << "导出已取消：已写出1份试卷，其余2份未导出。";
    QTest::newRow("cancelled after two") << 2 << "导出已取消：已写出2份试卷，其余1份未导出。";
    QTest::newRow("to the end") << -1 << "导出完成，共写出3份试卷。";
}

void TestResultProgress::paperExportSaysHowManyWereWritten()
{
    QFETCH(int, cancelAfter);
    QFETCH(QString, told);
    // Six answers, the last left empty; all three examinees hand in the same answers.
    const QStringList answers{"B", "C", "AB", "对", "助燃物|着火源", ""};
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1001", "张三", "2026-06-24 08:00:00", answers)));
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1002", "李四", "2026-06-24 08:00:00", answers)));
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1003", "王五", "2026-06-24 08:00:00", answers)));

    QTemporaryDir target;
    const QDir folder(target.path() + "/2026年度安全知识考试");
    ScriptedPrompt prompt;
    ResultManage page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    // first() needs the exam's node to exist in the tree, which the demo data provides.
    tree->setCurrentItem(tree->findItems("2026年度安全知识考试", Qt::MatchExactly | Qt::MatchRecursive).first());
    auto* view = page.findChild<QTableView*>("tableView");
    // Only rows whose column 5 offers to view a paper are selected, and three are expected.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 5).data().toString() == "查看试卷")
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QCOMPARE(view->selectionModel()->selectedRows().size(), 3);

    // Answers the folder question with the temporary path. Files then appear in a subfolder named
    // after the exam.
    prompt.push(QMessageBox::Ok, target.path());
    CancelWhen cancel(&page,
                      [&](const QProgressDialog&) { return int(folder.entryList(QDir::Files).size()) == cancelAfter; });
    page.findChild<QAction*>("actionExportWord")->trigger();

    QCOMPARE(int(folder.entryList(QDir::Files).size()), cancelAfter > 0 ? cancelAfter : 3);
    QCOMPARE(prompt.last().text, told);
    QCOMPARE(cancel.cancelled(), cancelAfter > 0);
    QCOMPARE(cancel.maximum(), 3);
}

// Runs the test on an offscreen 1024 × 768 screen with the console's appearance.
CONSOLE_TEST_MAIN(TestResultProgress)
#include "tst_resultprogress.moc"
