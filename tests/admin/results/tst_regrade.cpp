#include "../progresscancel.h"
#include "answeredpaper.h"
#include "consoletestmain.h"
#include "datapipe.h"
#include "kitset.h"
#include "marktally.h"
#include "paperengin.h"
#include "regradedlg.h"
#include "regradestore.h"
#include "resultseed.h"
#include "resultsql.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QJsonObject>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Console;

// Regrading an exam after a key was corrected, with papers composed and marked by the
// kernel, hand-set marks and one result row altered outside the programs.
//
// The exam uses the demo bank's default template, so every paper holds the bank's ten
// questions in order: 1-3 single choice (2 points; keys B, C, and B for question 3 once
// its wrong key C is corrected), 4-5 multiple choice (4; ABC, AB), 6-7 true/false (2;
// 对, 错), 8 fill-in (3; 预防), 9 fill-in (4; 助燃物|着火源), 10 open (10).
class TestRegrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsChangedTotalsAndFindings();
    void applyWritesRowsAndPapers();
    void aFailingRowChangesNothing_data();
    void aFailingRowChangesNothing();
    void templatePointsAndKeyLetters();

private:
    // Composes the examinee's paper, answers it, marks it and hands it in; hand marks
    // (question number -> points) are then set as the marking view sets them.
    void handIn(const QString& examneeId, const QString& name, const QStringList& answers,
                const QMap<int, double>& handMarks = {});
    QDomDocument paperOf(const QString& examneeId) const;
    QStringList resultRow(const QString& examneeId) const;
    QStringList tableRow(const QTableView* view, int row) const;

    ServiceFixture m_service;
    ScriptedPrompt m_prompt;
    QString m_bank;
    QString m_examId;
};

void TestRegrade::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegrade::init()
{
    m_prompt.clear();
    QVERIFY(m_service.start(true));
    m_bank = ResultSeed::demoBankId();
    m_examId = QStringLiteral("regrade0001");
    QVERIFY(DataPipe::execCommand(QStringLiteral("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,"
                                                 "storeId,paperGiveType,trainMode,option) values(?,'复核测验',"
                                                 "'2026-01-01 00:00:00','2026-12-31 23:59:59',30,?,?,'0','0','1|1|0|0|0|0')"),
                                  {m_examId, m_bank, m_bank})
            > 0);
    // The key of question 3 was entered wrongly when the papers were handed in.
    QVERIFY(DataPipe::execCommand(QStringLiteral("update store_%1 set quesKey='C' where quesId=3").arg(m_bank)) > 0);

    // Right everywhere, question 3 answered B (wrong by the old key); open question
    // marked 8 by hand: 31 points, 33 with the corrected key.
    handIn("1001", "张三", {"B", "C", "B", "ABC", "AB", "对", "错", "预防", "助燃物|着火源", "先断电"}, {{10, 8}});
    // Question 3 answered C (right by the old key), a fill-in given 1.5 by hand: 15.5
    // points, 13.5 with the corrected key.
    handIn("1002", "李四", {"A", "C", "C", "AB", "AB", "对", "对", "安全", "助燃物|氧气", ""}, {{8, 1.5}});
    // Question 3 answered A (wrong either way): 23 points; its row altered to 30.
    handIn("1003", "王五", {"B", "C", "A", "ABC", "AB", "对", "错", "预防", "助燃物|着火源", ""});
    QVERIFY(DataPipe::execCommand(QStringLiteral("update mark_list set totalScore=30 where examneeId='1003'")) > 0);

    QVERIFY(DataPipe::execCommand(QStringLiteral("update store_%1 set quesKey='B' where quesId=3").arg(m_bank)) > 0);
}

void TestRegrade::cleanup()
{
    m_service.stop();
}

void TestRegrade::handIn(const QString& examneeId, const QString& name, const QStringList& answers,
                         const QMap<int, double>& handMarks)
{
    QDomDocument paper = DataPipe::createPaper(m_bank, m_bank, m_examId, QStringLiteral("复核测验"), examneeId, name, -1,
                                               QStringLiteral("./exampaper/%1/%2/paper_%2.ep").arg(m_examId, examneeId));
    QVERIFY(!paper.isNull());
    int number = 0;
    for (QDomElement q = paper.documentElement().firstChildElement("q"); !q.isNull(); q = q.nextSiblingElement("q"))
        q.setAttribute("answer", answers.value(number++));
    QCOMPARE(number, 10);
    QVERIFY(ResultSeed::handIn(paper));
    if (handMarks.isEmpty())
        return;

    // As the marking view saves: marks into the paper, the sums into the row.
    const QString stamp = paper.documentElement().attribute("stamp");
    paper = paperOf(examneeId);
    number = 0;
    for (QDomElement q = paper.documentElement().firstChildElement("q"); !q.isNull(); q = q.nextSiblingElement("q")) {
        if (handMarks.contains(++number))
            q.setAttribute("mark", handMarks.value(number));
    }
    const MarkTally tally = MarkTally::of(paper);
    paper.documentElement().setAttribute("mark", tally.total);
    QVERIFY(ResultSql::saveMarks(m_examId, {examneeId, stamp}, tally));
    QVERIFY(DataPipe::cryptWriteXml(paper, AnsweredPaper::path(m_examId, examneeId, stamp)));
}

QDomDocument TestRegrade::paperOf(const QString& examneeId) const
{
    const QString stamp = DataPipe::execScalar(QStringLiteral("select timestamp from mark_list where examneeId=?"),
                                               {examneeId})
                              .toString();
    return DataPipe::cryptReadXml(AnsweredPaper::path(m_examId, examneeId, stamp));
}

// single, calking, apply, totalScore.
QStringList TestRegrade::resultRow(const QString& examneeId) const
{
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(DataPipe::execQuery(
        QStringLiteral("select single,calking,apply,totalScore from mark_list where examneeId=?"), {examneeId}));
    if (rows.size() != 1)
        return {};
    QStringList values;
    for (const char* column : {"single", "calking", "apply", "totalScore"}) {
        const QJsonValue value = rows.first().toObject().value(column);
        values << (value.isNull() ? QString() : QString::number(value.toDouble()));
    }
    return values;
}

QStringList TestRegrade::tableRow(const QTableView* view, int row) const
{
    QStringList cells;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        if (column != 2)  // the stamp is the time of the test run
            cells << view->model()->index(row, column).data().toString();
    }
    return cells;
}

void TestRegrade::listsChangedTotalsAndFindings()
{
    RegradeDlg dialog(m_examId, QStringLiteral("复核测验"));
    QVERIFY(dialog.check());
    auto* table = dialog.findChild<QTableView*>("tableView");
    table->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(tableRow(table, 0), QStringList({"1001", "张三", "31", "33", "2", "第3题答案与题库不同"}));
    QCOMPARE(tableRow(table, 1), QStringList({"1002", "李四", "15.5", "13.5", "-2", "第3题答案与题库不同"}));
    QCOMPARE(tableRow(table, 2), QStringList({"1003", "王五", "30", "23", "-7",
                                              "第3题答案与题库不同；成绩记录30分与试卷23分不符"}));
    QVERIFY(dialog.findChild<QPushButton*>("btnApply")->isEnabled());
    QCOMPARE(dialog.findChild<QLabel*>("labSummary")->text(),
             QString("共核对 3 份试卷：3 份总分将改变，3 份需要更新，3 份与题库或成绩记录不符（已标红）。"));
    // Looking changes nothing.
    QCOMPARE(resultRow("1003").last(), QString("30"));
    QCOMPARE(paperOf("1001").documentElement().attribute("mark"), QString("31"));
}

void TestRegrade::applyWritesRowsAndPapers()
{
    {
        RegradeDlg dialog(m_examId, QStringLiteral("复核测验"));
        QVERIFY(dialog.check());
        m_prompt.push(QMessageBox::Yes);
        // The papers are written under a progress dialog without 取消: marks already saved
        // are not left apart from their papers, even when the dialog is told to stop.
        bool offersStop = true;
        CancelWhen stop(&dialog, [&offersStop](const QProgressDialog& progress) {
            offersStop = progress.findChild<QPushButton*>() != nullptr;
            return progress.value() >= 1;
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
        QCOMPARE(stop.maximum(), 3);
        QVERIFY(stop.cancelled());
        QVERIFY(!offersStop);
        QCOMPARE(m_prompt.asked().size(), 2);
        QCOMPARE(m_prompt.asked().first().text, QString("确认按题库现有的答案和分值更新 3 份试卷及其成绩吗？"));
        QCOMPARE(m_prompt.last().text, QString("重新评分完成。"));
        QVERIFY(!dialog.findChild<QPushButton*>("btnApply")->isEnabled());
    }
    // The rows: single choice, fill-in and open sums and the total; hand marks kept.
    QCOMPARE(resultRow("1001"), QStringList({"6", "7", "8", "33"}));
    QCOMPARE(resultRow("1002"), QStringList({"2", "3.5", "0", "13.5"}));
    QCOMPARE(resultRow("1003"), QStringList({"4", "7", "0", "23"}));

    // The papers carry the corrected key, the new marks and total.
    const QDomDocument paper = paperOf("1002");
    QCOMPARE(paper.documentElement().attribute("mark"), QString("13.5"));
    QStringList keys, marks;
    for (QDomElement q = paper.documentElement().firstChildElement("q"); !q.isNull(); q = q.nextSiblingElement("q")) {
        keys << q.attribute("key");
        marks << q.attribute("mark");
    }
    QCOMPARE(keys.at(2), QString("B"));
    QCOMPARE(marks, QStringList({"0", "2", "0", "2", "4", "2", "0", "1.5", "2", "0"}));
    QCOMPARE(paperOf("1001").documentElement().attribute("mark"), QString("33"));

    // Checked again, everything agrees.
    RegradeDlg again(m_examId, QStringLiteral("复核测验"));
    QVERIFY(again.check());
    QCOMPARE(again.findChild<QTableView*>("tableView")->model()->rowCount(), 0);
    QVERIFY(!again.findChild<QPushButton*>("btnApply")->isEnabled());
}

void TestRegrade::aFailingRowChangesNothing_data()
{
    QTest::addColumn<bool>("serviceAway");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("a row refused") << false << "错误" << "成绩更新失败，没有做任何更改。";
    QTest::newRow("service away") << true << "连接失败" << ServiceAlert::message;
}

void TestRegrade::aFailingRowChangesNothing()
{
    QFETCH(bool, serviceAway);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // A row the database refuses to update fails the whole batch.
    QVERIFY(DataPipe::execCommand(QStringLiteral("create trigger keep1003 before update on mark_list when "
                                                 "old.examneeId='1003' begin select raise(abort,'kept'); end"))
            >= 0);
    RegradeDlg dialog(m_examId, QStringLiteral("复核测验"));
    QVERIFY(dialog.check());
    m_prompt.push(QMessageBox::Yes);
    if (serviceAway)
        m_service.pause();
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
    QCOMPARE(m_prompt.last().title, title);
    QCOMPARE(m_prompt.last().text, text);
    if (serviceAway)
        QVERIFY(m_service.resume());
    QVERIFY(dialog.findChild<QPushButton*>("btnApply")->isEnabled());
    QCOMPARE(resultRow("1001").last(), QString("31"));
    QCOMPARE(resultRow("1003").last(), QString("30"));
    QCOMPARE(paperOf("1001").documentElement().attribute("mark"), QString("31"));
}

void TestRegrade::templatePointsAndKeyLetters()
{
    // A choice question with an empty second option: its key C is B on a paper.
    QVERIFY(DataPipe::execCommand(QStringLiteral("insert into store_%1(descript,option1,option2,option3,quesType,quesKey,"
                                                 "score,storeId) values('间隔','甲','','丙','1','C',2,'%1')")
                                      .arg(m_bank))
            > 0);
    const QString gapId = DataPipe::execScalar(QStringLiteral("select max(quesId) from store_%1").arg(m_bank)).toString();

    // The default template gives the bank's own points.
    const RegradeRules own = RegradeStore::rules(m_examId);
    QCOMPARE(own.find(m_bank, "10")->score, 10.0);
    QCOMPARE(own.find(m_bank, "8")->score, 3.0);
    QCOMPARE(own.find(m_bank, "3")->key, QString("B"));
    QCOMPARE(own.find(m_bank, gapId)->key, QString("B"));
    QVERIFY(!own.find(m_bank, "99"));

    // The demo exam's template gives 4 points to every fill-in and open question.
    const RegradeRules byTemplate = RegradeStore::rules(ResultSeed::demoExamId());
    QCOMPARE(byTemplate.find(m_bank, "10")->score, 4.0);
    QCOMPARE(byTemplate.find(m_bank, "8")->score, 4.0);
    QCOMPARE(byTemplate.find(m_bank, "4")->key, QString("ABC"));
    QVERIFY(RegradeStore::rules(QStringLiteral("nosuchexam")).isEmpty());
}

CONSOLE_TEST_MAIN(TestRegrade)
#include "tst_regrade.moc"
