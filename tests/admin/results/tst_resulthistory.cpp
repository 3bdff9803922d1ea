/*
 * Tests carrying exams and their results from exam_list and mark_list into exam_history and
 * mark_history through the carry action of the ResultHistory page, the archive tree and table on
 * that page, and the statistics shown and exported by ResultTotal. init starts the service fixture
 * before each test and cleanup stops it, so rows seeded by one test are not read by the next.
 * Range dialogs are answered by ModalAnswer callbacks, and message boxes and file prompts by a
 * ScriptedPrompt that records what it was asked. Dates are computed relative to now with ago(), so
 * the borders between old and recent exams hold whenever the tests run.
 */
#include "../modaldriver.h"
#include "carryrangedlg.h"
#include "consoletestmain.h"
#include "datapipe.h"
#include "resulthistory.h"
#include "resultseed.h"
#include "resultsql.h"
#include "resulttotal.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QProgressDialog>
#include <QTableView>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// Carrying old exams and results into the archive, the archive list, and the statistics.
class TestResultHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void carryMovesWhatIsOlderThanTheBorder_data();
    void carryMovesWhatIsOlderThanTheBorder();
    void cancelledCarryChangesNothing();
    void carryWithTheServiceAwayIsTold_data();
    void carryWithTheServiceAwayIsTold();
    void archivedResultsAreListedByExam();
    void statisticsCountExamsWithResultsOnly();
    void statisticsAreExported();
    void passMarkIsSixtyPercentOfFullMarks_data();
    void passMarkIsSixtyPercentOfFullMarks();
    void exportWithoutExamIsRefused();
    void statisticsIndexIsAddedToOlderDatabases();

private:
    QString ago(int months) const;
    QStringList column(const QString& sql) const;

    ServiceFixture m_service;
    QString m_examId;
};

void TestResultHistory::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestResultHistory::init()
{
    QVERIFY(m_service.start(true));
    m_examId = ResultSeed::demoExamId();
}

void TestResultHistory::cleanup()
{
    m_service.stop();
}

// Gives the moment the given number of months before now, in the text form the endDate and
// timestamp columns use; ago(0) is now, and its first ten characters are today's date.
QString TestResultHistory::ago(int months) const
{
    return QDateTime::currentDateTime().addMonths(-months).toString("yyyy-MM-dd HH:mm:ss");
}

// Takes the first member of each row object, so it only makes sense for single-column queries; the
// values are sorted so comparisons ignore the order the database returns rows in.
QStringList TestResultHistory::column(const QString& sql) const
{
    QStringList values;
    for (const QJsonValue& row : KitSet::byteArrayToJsonAraay(DataPipe::execQuery(sql)))
        values << row.toObject().begin().value().toVariant().toString();
    values.sort();
    return values;
}

// choice is the index picked in the range box, where index 0 is a year back. Each shorter border
// takes in one more exam: a year moves only e24, half a year adds e8, and three months adds e4.
// The expected lists are sorted because column() sorts what it reads.
void TestResultHistory::carryMovesWhatIsOlderThanTheBorder_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("carriedExams");
    QTest::addColumn<QStringList>("carriedResults");
    QTest::newRow("a year") << 0 << QStringList{"e24"} << QStringList{"e24-1001", "e24-1002"};
    QTest::newRow("half a year") << 1 << QStringList{"e24", "e8"}
                                 << QStringList{"e24-1001", "e24-1002", "e8-1001", "e8-1002"};
    QTest::newRow("three months") << 2 << QStringList{"e24", "e4", "e8"}
                                  << QStringList{"e24-1001", "e24-1002", "e4-1001", "e4-1002", "e8-1001", "e8-1002"};
}

void TestResultHistory::carryMovesWhatIsOlderThanTheBorder()
{
    QFETCH(int, choice);
    QFETCH(QStringList, carriedExams);
    QFETCH(QStringList, carriedResults);
    // Exams that ended 24, 8 and 4 months ago, each with two enrolments, a result handed in
    // at its end (1001) and one handed in last week (1002); 1001's result of the 8-month
    // exam was handed in 14 months ago. The exam open now has a result from two years ago.
    for (int months : {24, 8, 4}) {
        const QString exam = QString("e%1").arg(months);
        QVERIFY(DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode) values(?,?,?,'0')",
                                      {exam, QString("考试%1").arg(months), ago(months)}) > 0);
        QVERIFY(DataPipe::execCommand("insert into exam_examnee(examneeId,examId) values('1001',?),('1002',?)",
                                      {exam, exam}) > 0);
        QVERIFY(ResultSeed::addResult(exam, "1001", ago(months == 8 ? 14 : months), 80));
        // Keeping only the date part stamps 1002's result at midnight today, newer than every
        // border.
        QVERIFY(ResultSeed::addResult(exam, "1002", ago(0).left(10) + " 00:00:00", 70));
    }
    // This result is older than every border but belongs to the exam that is still open, so it
    // must stay with that exam.
    QVERIFY(ResultSeed::addResult(m_examId, "1003", ago(24), 90));
    // flag tags each result as exam-examinee, so the rows can be told apart after they move; the
    // open exam's row is then tagged open-1003.
    DataPipe::execCommand("update mark_list set flag=examId||'-'||examneeId");
    DataPipe::execCommand("update mark_list set flag='open-1003' where examId=?", {m_examId});

    ScriptedPrompt prompt;
    ResultHistory page;
    // The callback checks that the range box offers three borders with the first selected, then
    // picks the row's choice and accepts.
    ModalAnswer<CarryRangeDlg> range([choice](CarryRangeDlg* dialog) {
        auto* box = dialog->findChild<QComboBox*>("cmbRange");
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(0), QString("一年前"));
        QCOMPARE(box->currentIndex(), 0);
        box->setCurrentIndex(choice);
        dialog->accept();
    });
    page.findChild<QAction*>("actionCarry")->trigger();
    QVERIFY(range.given());
    // The count in the message equals the number of exams moved, e.g. 2 for half a year.
    QCOMPARE(prompt.last().text, QString("结转完成，共结转%1场考试。").arg(carriedExams.size()));

    QCOMPARE(column("select examId from exam_history"), carriedExams);
    QStringList kept = column("select examId from exam_list");
    for (const QString& exam : carriedExams)
        QVERIFY(!kept.contains(exam));
    QVERIFY(kept.contains(m_examId));
    // No enrolment row is left behind for an exam that has gone.
    QCOMPARE(DataPipe::execScalar("select count(*) from exam_examnee where examId in ('e24','e8','e4') and examId not in "
                                  "(select examId from exam_list)")
                 .toInt(),
             0);
    // Enrolments of moved exams are removed and those of kept exams stay; with a year as border
    // two exams stay, giving 2 * (3 - 1) = 4 rows.
    QCOMPARE(DataPipe::execScalar("select count(*) from exam_examnee where examId in ('e24','e8','e4')").toInt(),
             2 * (3 - carriedExams.size()));
    // Each exam moves whole with every result, whenever it was handed in; the rest stays whole.
    QCOMPARE(column("select flag from mark_history"), carriedResults);
    QCOMPARE(DataPipe::execScalar("select count(*) from mark_list where examId in (select examId from exam_history)")
                 .toInt(),
             0);
    QCOMPARE(DataPipe::execScalar("select count(*) from mark_history where examId not in "
                                  "(select examId from exam_history)")
                 .toInt(),
             0);
    QVERIFY(column("select flag from mark_list").contains("open-1003"));
    // Seven results were seeded, two for each dated exam plus open-1003; with half a year four
    // move, so three remain in mark_list.
    QCOMPARE(DataPipe::execScalar("select count(*) from mark_list").toInt() + carriedResults.size(), 7);

    // The tree lists the archived exams under a single top item.
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("所有考试"));
    QCOMPARE(tree->topLevelItem(0)->childCount(), carriedExams.size());
}

// Rejecting the range dialog must raise no prompt and move nothing. The count of 2 is the old exam
// inserted here plus the exam already present, even though the old exam is past every border.
void TestResultHistory::cancelledCarryChangesNothing()
{
    QVERIFY(DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode) values('old','旧考试',?,'0')",
                                  {ago(30)}) > 0);
    ScriptedPrompt prompt;
    ResultHistory page;
    ModalAnswer<CarryRangeDlg> cancel([](CarryRangeDlg* dialog) { dialog->reject(); });
    page.findChild<QAction*>("actionCarry")->trigger();
    QVERIFY(cancel.given());
    QVERIFY(prompt.asked().isEmpty());
    QCOMPARE(DataPipe::execScalar("select count(*) from exam_history").toInt(), 0);
    QCOMPARE(DataPipe::execScalar("select count(*) from exam_list").toInt(), 2);
}

void TestResultHistory::carryWithTheServiceAwayIsTold_data()
{
    QTest::addColumn<bool>("whileCarrying");
    QTest::newRow("before the carry") << false;
    QTest::newRow("while carrying") << true;
}

// The service goes away at one of two points: in the range callback before the dialog is accepted,
// or once the carry shows its progress dialog. Either way the service alert must be shown, no exam
// archived and the result left in mark_list. The service is resumed before those checks because
// they query through it.
void TestResultHistory::carryWithTheServiceAwayIsTold()
{
    QFETCH(bool, whileCarrying);
    QVERIFY(DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode) values('old','旧考试',?,'0')",
                                  {ago(30)}) > 0);
    QVERIFY(ResultSeed::addResult("old", "1001", ago(30), 80));
    ScriptedPrompt prompt;
    ResultHistory page;
    ModalAnswer<CarryRangeDlg> range([this, whileCarrying](CarryRangeDlg* dialog) {
        if (!whileCarrying)
            m_service.pause();
        dialog->accept();
    });
    // Gone as soon as the carry shows its progress.
    QTimer away;
    // With an interval of 0 the timer fires on each pass of the event loop that the carry runs. It
    // waits until a progress dialog exists, then stops itself so the service is paused only once.
    QObject::connect(&away, &QTimer::timeout, [&] {
        if (!page.findChild<QProgressDialog*>())
            return;
        away.stop();
        m_service.pause();
    });
    if (whileCarrying)
        away.start(0);
    page.findChild<QAction*>("actionCarry")->trigger();
    QVERIFY(range.given());
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    QVERIFY(m_service.resume());
    QCOMPARE(DataPipe::execScalar("select count(*) from exam_history").toInt(), 0);
    QCOMPARE(DataPipe::execScalar("select count(*) from mark_list where examId='old'").toInt(), 1);
}

// h3 has an archived result but no exam_history row. The tree must still list it by its exam name
// and keep its id in the item's UserRole data.
void TestResultHistory::archivedResultsAreListedByExam()
{
    DataPipe::execCommand("insert into exam_history(examId,examName) values('h1','往年考试'),('h2','更早考试')");
    DataPipe::execCommand("insert into mark_history(id,examId,examneeId,name,examName,timestamp,totalScore) values"
                          "(1,'h1','1001','张三','往年考试','2020-01-01 10:00:00',91),"
                          "(2,'h2','1002','李四','更早考试','2019-01-01 10:00:00',65),"
                          "(3,'h3','1003','王五','只剩成绩','2018-01-01 10:00:00',77)");
    ResultHistory page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    // An exam whose results were archived without it is listed too.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 3);
    const QList<QTreeWidgetItem*> resultsOnly = tree->findItems("只剩成绩", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(resultsOnly.size(), 1);
    QCOMPARE(resultsOnly.first()->data(0, Qt::UserRole).toString(), QString("h3"));
    QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
    // Exam items under the top item carry item type 1002.
    QCOMPARE(first->type(), 1002);
    // Selecting an exam fills the table with that exam's archived results; column 5 holds the link
    // text for opening the paper.
    tree->setCurrentItem(first);
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QString("1001"));
    QCOMPARE(model->index(0, 2).data().toString(), QString("往年考试"));
    QCOMPARE(model->index(0, 4).data().toString(), QString("91"));
    QCOMPARE(model->index(0, 5).data().toString(), QString("查看试卷"));

    QTemporaryDir target;
    ScriptedPrompt prompt;
    // The prompt answers the save-file question with a path in the temporary directory; the first
    // value it was offered is the suggested name built from the selected exam's name.
    prompt.push(QMessageBox::Ok, target.filePath("h.xlsx"));
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.asked().first().value, QString("./往年考试成绩清单.xlsx"));
    QCOMPARE(prompt.last().text, QString("导出完成."));
    QVERIFY(QFileInfo::exists(target.filePath("h.xlsx")));
}

// The training exam (trainMode '1') and the exam without results are left out, so the demo exam is
// the only row. Its 20 points make the pass mark 12. From column 2: four results, three of them at
// or above 12 (12, 14, 18), a 75% pass rate, an average of 54 / 4 = 13.5, a highest score of 18
// and a lowest of 10.
void TestResultHistory::statisticsCountExamsWithResultsOnly()
{
    DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode) values"
                          "('train','练习考试','2026-01-01 00:00:00','1'),('empty','无人考试','2026-01-01 00:00:00','0')");
    // The demo exam's template has 20 points: 12 passes.
    QVERIFY(ResultSeed::addResult(m_examId, "1001", "2026-06-01 09:00:00", 10));
    QVERIFY(ResultSeed::addResult(m_examId, "1001", "2026-06-02 09:00:00", 12));
    QVERIFY(ResultSeed::addResult(m_examId, "1002", "2026-06-01 09:00:00", 14));
    QVERIFY(ResultSeed::addResult(m_examId, "1003", "2026-06-01 09:00:00", 18));
    QVERIFY(ResultSeed::addResult("train", "1001", "2026-06-01 09:00:00", 20));

    ResultTotal page;
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QString("2026年度安全知识考试"));
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QString("合格率(%)"));
    const QList<double> expected = {4, 3, 75, 13.5, 18, 10};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(model->index(0, i + 2).data().toDouble(), expected.at(i));
}

// Exporting statistics asks for a file under the title 导出成绩 with a fixed suggested name. The
// written file must not be empty.
void TestResultHistory::statisticsAreExported()
{
    QVERIFY(ResultSeed::addResult(m_examId, "1001", "2026-06-01 09:00:00", 50));
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultTotal page;
    prompt.push(QMessageBox::Ok, target.filePath("total.xlsx"));
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.asked().first().title, QString("导出成绩"));
    QCOMPARE(prompt.asked().first().value, QString("./成绩统计表.xlsx"));
    QCOMPARE(prompt.last().text, QString("导出完成."));
    QVERIFY(QFileInfo(target.filePath("total.xlsx")).size() > 0);
}

// Full marks come from a fixed paper's score when the exam hands out one, else from the template
// total, else from a handed-in paper, else stay empty. Template 20: pass at 12, so 11.5 fails and
// 12 and 20 pass. Fixed paper 50 outweighs template 20: pass at 30, so 29 fails. Paper of 24: pass
// at 14.4, so only 14.5 passes and the paper's own 14 does not. Unknown: both cells stay empty.
void TestResultHistory::passMarkIsSixtyPercentOfFullMarks_data()
{
    QTest::addColumn<QString>("templateTotal");
    QTest::addColumn<QString>("fixedPaperScore");
    QTest::addColumn<QList<double>>("scores");
    QTest::addColumn<bool>("withPaper");
    QTest::addColumn<QString>("fullMarks");
    QTest::addColumn<QString>("passes");
    QTest::newRow("template of 20") << "20" << QString() << QList<double>{11.5, 12, 20} << false << "20" << "2";
    QTest::newRow("fixed paper of 50") << "20" << "50" << QList<double>{29, 30, 45} << false << "50" << "2";
    // The handed-in paper counts 24 points; its examinee scored 14 of them.
    QTest::newRow("paper without template total") << QString() << QString() << QList<double>{14.5, 3} << true
                                                   << "24" << "1";
    QTest::newRow("full marks unknown") << QString() << QString() << QList<double>{14.5, 3} << false << QString()
                                        << QString();
}

void TestResultHistory::passMarkIsSixtyPercentOfFullMarks()
{
    QFETCH(QString, templateTotal);
    QFETCH(QString, fixedPaperScore);
    QFETCH(QList<double>, scores);
    QFETCH(bool, withPaper);
    QFETCH(QString, fullMarks);
    QFETCH(QString, passes);
    // An empty templateTotal stores NULL as the template's totalScore rather than 0.
    QVERIFY(DataPipe::execCommand("insert into mode_list(modeId,modeName,storeId,totalScore) values('m1','卷','s1',?)",
                                  {templateTotal.isEmpty() ? QVariant() : QVariant(templateTotal.toDouble())})
            > 0);
    if (!fixedPaperScore.isEmpty()) {
        QVERIFY(DataPipe::execCommand("insert into mode_paper(paperId,paperName,modeId,storeId,score) "
                                      "values('p1','卷','m1','s1',?)",
                                      {fixedPaperScore.toDouble()})
                > 0);
    }
    // paperGiveType is '1' only when a fixed paper was inserted, so the fixed-paper path is used
    // just in that row.
    QVERIFY(DataPipe::execCommand("insert into exam_list(examId,examName,endDate,modeId,storeId,paperGiveType,trainMode)"
                                  " values('x1','统计考试','2026-01-01 00:00:00','m1','s1',?,'0')",
                                  {fixedPaperScore.isEmpty() ? "0" : "1"})
            > 0);
    const QStringList people = {"1002", "1003", "1004"};
    for (int i = 0; i < scores.size(); ++i)
        QVERIFY(ResultSeed::addResult("x1", people.at(i), "2026-06-01 09:00:00", scores.at(i)));
    if (withPaper) {
        QVERIFY(ResultSeed::handIn(ResultSeed::paper("x1", "1001", "张三", "2026-06-01 10:00:00",
                                                     {"B", "C", "AB", "对", "助燃物|着火源", ""})));
    }

    ResultTotal page;
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    // The exam is found by name because other exams, such as the demo exam, may also be listed.
    int row = 0;
    while (row < model->rowCount() && model->index(row, 0).data().toString() != "统计考试")
        ++row;
    QVERIFY(row < model->rowCount());
    QVERIFY2(model->headerData(3, Qt::Horizontal).toString().contains("60%"),
             qPrintable(model->headerData(3, Qt::Horizontal).toString()));
    QCOMPARE(model->headerData(8, Qt::Horizontal).toString(), QString("满分"));
    QCOMPARE(model->index(row, 8).data().toString(), fullMarks);
    QCOMPARE(model->index(row, 3).data().toString(), passes);
}

// With no exam selected the refusal is the only prompt, so the pushed file answer is never used
// and no sheet is written.
void TestResultHistory::exportWithoutExamIsRefused()
{
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultHistory page;
    const QString sheet = target.filePath("h.xlsx");
    prompt.push(QMessageBox::Ok, sheet);
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().text, QString("请先选择考试。"));
    QVERIFY(!QFileInfo::exists(sheet));
}

void TestResultHistory::statisticsIndexIsAddedToOlderDatabases()
{
    QVERIFY(ResultSeed::addResult(ResultSeed::demoExamId(), "1001", "2026-06-24 09:00:00", 88));
    // The page's own statement: its grouping reads the index alone, not the table.
    auto coveringIndex = [] {
        const QString plan = "explain query plan " + ResultSql::statisticsStatement();
        for (const QJsonValue& row : KitSet::byteArrayToJsonAraay(DataPipe::execQuery(plan))) {
            if (row.toObject().value("detail").toString() == "SCAN mark_list USING COVERING INDEX ix_mark_exam_score")
                return true;
        }
        return false;
    };
    QVERIFY(coveringIndex());

    // A database made before the index existed gets it when the service opens it.
    QVERIFY(DataPipe::execCommand("drop index ix_mark_exam_score") >= 0);
    QVERIFY(!coveringIndex());
    // Pausing and resuming makes the service open the database again, which must create the
    // dropped index.
    m_service.pause();
    QVERIFY(m_service.resume());
    QVERIFY(coveringIndex());
}

CONSOLE_TEST_MAIN(TestResultHistory)
#include "tst_resulthistory.moc"
