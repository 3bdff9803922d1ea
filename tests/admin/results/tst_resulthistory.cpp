#include "../modaldriver.h"
#include "carryrangedlg.h"
#include "datapipe.h"
#include "resulthistory.h"
#include "resultseed.h"
#include "resulttotal.h"
#include "scriptedprompt.h"
#include "servicefixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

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
    void archivedResultsAreListedByExam();
    void statisticsCountExamsWithResultsOnly();
    void statisticsAreExported();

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

QString TestResultHistory::ago(int months) const
{
    return QDateTime::currentDateTime().addMonths(-months).toString("yyyy-MM-dd HH:mm:ss");
}

QStringList TestResultHistory::column(const QString& sql) const
{
    QStringList values;
    for (const QJsonValue& row : KitSet::byteArrayToJsonAraay(DataPipe::execQuery(sql)))
        values << row.toObject().begin().value().toVariant().toString();
    values.sort();
    return values;
}

void TestResultHistory::carryMovesWhatIsOlderThanTheBorder_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("carriedExams");
    QTest::addColumn<QStringList>("carriedResults");
    QTest::newRow("a year") << 0 << QStringList{"e24"} << QStringList{"e24-1001", "e8-1001"};
    QTest::newRow("half a year") << 1 << QStringList{"e24", "e8"} << QStringList{"e24-1001", "e8-1001"};
    QTest::newRow("three months") << 2 << QStringList{"e24", "e4", "e8"}
                                  << QStringList{"e24-1001", "e4-1001", "e8-1001"};
}

void TestResultHistory::carryMovesWhatIsOlderThanTheBorder()
{
    QFETCH(int, choice);
    QFETCH(QStringList, carriedExams);
    QFETCH(QStringList, carriedResults);
    // Exams that ended 24, 8 and 4 months ago, each with two enrolments, a result handed in
    // at its end (1001) and one handed in last week (1002); 1001's result of the 8-month
    // exam was handed in 14 months ago.
    for (int months : {24, 8, 4}) {
        const QString exam = QString("e%1").arg(months);
        QVERIFY(DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode) values(?,?,?,'0')",
                                      {exam, QString("考试%1").arg(months), ago(months)}) > 0);
        QVERIFY(DataPipe::execCommand("insert into exam_examnee(examneeId,examId) values('1001',?),('1002',?)",
                                      {exam, exam}) > 0);
        QVERIFY(ResultSeed::addResult(exam, "1001", ago(months == 8 ? 14 : months), 80));
        QVERIFY(ResultSeed::addResult(exam, "1002", ago(0).left(10) + " 00:00:00", 70));
    }
    DataPipe::execCommand("update mark_list set flag=examId||'-'||examneeId");

    ScriptedPrompt prompt;
    ResultHistory page;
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
    QCOMPARE(prompt.last().text, QString("结转完成。"));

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
    QCOMPARE(DataPipe::execScalar("select count(*) from exam_examnee where examId in ('e24','e8','e4')").toInt(),
             2 * (3 - carriedExams.size()));
    QCOMPARE(column("select flag from mark_history"), carriedResults);
    QCOMPARE(column("select flag from mark_list where examneeId='1002'"), (QStringList{"e24-1002", "e4-1002", "e8-1002"}));
    QCOMPARE(DataPipe::execScalar("select count(*) from mark_list").toInt() + carriedResults.size(), 6);

    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("所有考试"));
    QCOMPARE(tree->topLevelItem(0)->childCount(), carriedExams.size());
}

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

void TestResultHistory::archivedResultsAreListedByExam()
{
    DataPipe::execCommand("insert into exam_history(examId,examName) values('h1','往年考试'),('h2','更早考试')");
    DataPipe::execCommand("insert into mark_history(id,examId,examneeId,name,examName,timestamp,totalScore) values"
                          "(1,'h1','1001','张三','往年考试','2020-01-01 10:00:00',91),"
                          "(2,'h2','1002','李四','更早考试','2019-01-01 10:00:00',65)");
    ResultHistory page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
    QCOMPARE(first->type(), 1002);
    tree->setCurrentItem(first);
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QString("1001"));
    QCOMPARE(model->index(0, 2).data().toString(), QString("往年考试"));
    QCOMPARE(model->index(0, 4).data().toString(), QString("91"));
    QCOMPARE(model->index(0, 5).data().toString(), QString("查看试卷"));

    QTemporaryDir target;
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, target.filePath("h.xlsx"));
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.asked().first().value, QString("./往年考试成绩清单.xlsx"));
    QCOMPARE(prompt.last().text, QString("导出完成."));
    QVERIFY(QFileInfo::exists(target.filePath("h.xlsx")));
}

void TestResultHistory::statisticsCountExamsWithResultsOnly()
{
    DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode) values"
                          "('train','练习考试','2026-01-01 00:00:00','1'),('empty','无人考试','2026-01-01 00:00:00','0')");
    QVERIFY(ResultSeed::addResult(m_examId, "1001", "2026-06-01 09:00:00", 50));
    QVERIFY(ResultSeed::addResult(m_examId, "1001", "2026-06-02 09:00:00", 60));
    QVERIFY(ResultSeed::addResult(m_examId, "1002", "2026-06-01 09:00:00", 70));
    QVERIFY(ResultSeed::addResult(m_examId, "1003", "2026-06-01 09:00:00", 90));
    QVERIFY(ResultSeed::addResult("train", "1001", "2026-06-01 09:00:00", 100));

    ResultTotal page;
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QString("2026年度安全知识考试"));
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QString("合格率(%)"));
    const QList<double> expected = {4, 3, 75, 67.5, 90, 50};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(model->index(0, i + 2).data().toDouble(), expected.at(i));
}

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

QTEST_MAIN(TestResultHistory)
#include "tst_resulthistory.moc"
