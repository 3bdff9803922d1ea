// The road of an attempt through a real service: the paper is created and stored by
// the service, answered here, marked, and its result row recorded.
#include "datapipe.h"
#include "kitset.h"
#include "paperengin.h"
#include "servicefixture.h"

#include <QJsonObject>
#include <QtTest>

// Every test function gets a freshly started service from init, with exactly one exam in
// exam_list, and cleanup stops it again. Each test then follows one kind of paper from creation
// through marking and checks which result table gained a row.
class TestPaperResult : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void examAttemptKeepsOneRow();
    void practiceRunKeepsOneRow();
    void fixedPaperOfAnExamineeIsRecorded();
    void papersWithoutExamineeRecordNothing();
    void unreachableServiceIsReportedNotHidden();

private:
    // Started in init and stopped in cleanup for every test function;
    // unreachableServiceIsReportedNotHidden stops it early itself.
    ServiceFixture m_service;
    // The examId, examName, modeId and storeId of the single exam that init finds in the fresh
    // database.
    QJsonObject m_exam;
};

namespace {

// Answers every question with its key, so the score is all but the open questions.
double answerWithKeys(QDomDocument& doc)
{
    // The return value is what marking should give. For example, three questions scored 2, 3 and
    // 5, where the 5 is of type "6", give 7.
    double expected = 0;
    for (QDomElement q = doc.documentElement().firstChildElement("q"); !q.isNull(); q = q.nextSiblingElement("q")) {
        q.setAttribute("answer", q.attribute("key"));
        if (q.attribute("type") != "6")
            expected += q.attribute("score").toDouble();
    }
    return expected;
}

QJsonArray rows(const QString& sql)
{
    // The SQL text goes to the service as it stands. The JSON reply is parsed into an array of row
    // objects.
    return KitSet::byteArrayToJsonAraay(DataPipe::execQuery(sql));
}

int count(const QString& table)
{
    // The table name is pasted into the SQL, so callers pass fixed names only. According to the
    // dispatch tests, a failed query yields -1 here.
    return DataPipe::execScalar("select count(*) from " + table).toInt();
}

} // namespace

void TestPaperResult::initTestCase()
{
    // Redirects QStandardPaths to test locations, so files written by the test do not land in the
    // user's real directories.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPaperResult::init()
{
    // The service is restarted for every test function, so no result rows carry over from an
    // earlier test.
    QVERIFY(m_service.start(true));
    const QJsonArray exams = rows("select examId,examName,modeId,storeId from exam_list");
    // The tests read this single exam and expect no other exam to exist.
    QCOMPARE(exams.size(), 1);
    m_exam = exams.first().toObject();
}

void TestPaperResult::cleanup()
{
    m_service.stop();
}

void TestPaperResult::examAttemptKeepsOneRow()
{
    const QString examId = m_exam["examId"].toString();
    const QString workingCopy = QString("./exampaper/%1/1001/paper_1001.ep").arg(examId);
    // The paper is generated by the service and stored encrypted at the working copy. The practice
    // test passes 4 where this exam passes -1.
    QDomDocument paper = DataPipe::createPaper(m_exam["modeId"].toString(), m_exam["storeId"].toString(), examId,
                                               m_exam["examName"].toString(), "1001", "O'Neil", -1, workingCopy);
    QVERIFY(!paper.isNull());
    // The paper handed back must match what was stored, byte for byte after decryption.
    QCOMPARE(DataPipe::cryptReadXml(workingCopy).toString(), paper.toString());
    // The stamp identifies this attempt. The result row's timestamp must carry the same value.
    const QString stamp = paper.documentElement().attribute("stamp");

    const double expected = answerWithKeys(paper);
    // Guards that the paper holds scored questions; otherwise a score of 0 would make every
    // comparison below pass trivially.
    QVERIFY(expected > 0);
    bool recorded = false;
    // paperMarking returns the computed score and reports through the flag whether the result was
    // stored.
    QCOMPARE(PaperEngin::paperMarking(paper, &recorded), expected);
    QVERIFY(recorded);
    QJsonArray results = rows("select examId,examneeId,name,examName,timestamp,totalScore from mark_list");
    QCOMPARE(results.size(), 1);
    QJsonObject row = results.first().toObject();
    QCOMPARE(row["examId"].toString(), examId);
    QCOMPARE(row["examneeId"].toString(), QString("1001"));
    // A name containing an apostrophe must reach the row unchanged.
    QCOMPARE(row["name"].toString(), QString("O'Neil"));
    QCOMPARE(row["examName"].toString(), m_exam["examName"].toString());
    QCOMPARE(row["timestamp"].toString(), stamp);
    QCOMPARE(row["totalScore"].toDouble(), expected);

    // Handed in on behalf, then by the terminal with one answer less: still one row.
    QDomElement first = paper.documentElement().firstChildElement("q");
    // The same paper, with the same stamp, is marked again with one answer blanked.
    first.setAttribute("answer", "");
    const double lower = PaperEngin::paperMarking(paper);
    QCOMPARE(lower, expected - first.attribute("score").toDouble());
    // The second marking updates the existing row for this exam, examinee and stamp instead of
    // adding a new one.
    results = rows("select totalScore from mark_list");
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().toObject()["totalScore"].toDouble(), lower);

    // The next attempt has its own stamp and its own row.
    QDomDocument again = DataPipe::createPaper(m_exam["modeId"].toString(), m_exam["storeId"].toString(), examId,
                                               m_exam["examName"].toString(), "1001", "O'Neil", -1, workingCopy);
    // A new attempt by the same examinee gets a different stamp, so its result cannot merge with
    // the first row.
    QVERIFY(again.documentElement().attribute("stamp") != stamp);
    PaperEngin::paperMarking(again);
    // Exam attempts go to mark_list only; exam_mark stays empty.
    QCOMPARE(count("mark_list"), 2);
    QCOMPARE(count("exam_mark"), 0);
}

void TestPaperResult::practiceRunKeepsOneRow()
{
    const QString bank = m_exam["storeId"].toString();
    // For a practice run, the bank id stands in the mode, store and exam positions, and 4
    // questions are requested.
    QDomDocument paper = DataPipe::createPaper(bank, bank, bank, "安全生产知识练习", "1002", "李四", 4,
                                               QString("./exampaper/%1/1002/paper_1002.ep").arg(bank));
    // All four questions are drawn from the bank.
    QCOMPARE(KitSet::getNodeCountByAttribute(paper, "q", "store", bank), 4);
    const double expected = answerWithKeys(paper);
    QCOMPARE(PaperEngin::paperMarking(paper), expected);
    // Marking the same practice paper twice still leaves a single row.
    QCOMPARE(PaperEngin::paperMarking(paper), expected);

    const QJsonArray results = rows("select examid,examneeId,timestamp,totalScore from exam_mark");
    QCOMPARE(results.size(), 1);
    const QJsonObject row = results.first().toObject();
    // The exam_mark column is spelled examid, lowercase, unlike examId in mark_list.
    QCOMPARE(row["examid"].toString(), bank);
    QCOMPARE(row["examneeId"].toString(), QString("1002"));
    QCOMPARE(row["timestamp"].toString(), paper.documentElement().attribute("stamp"));
    QCOMPARE(row["totalScore"].toDouble(), expected);
    // Practice results never reach mark_list.
    QCOMPARE(count("mark_list"), 0);
}

void TestPaperResult::fixedPaperOfAnExamineeIsRecorded()
{
    const QString modeId = m_exam["modeId"].toString();
    const QString examId = m_exam["examId"].toString();
    // The three-argument form generates a fixed paper file under the mode's directory. The insert
    // at 143 then registers it as P1 for the mode, with score 20.
    QVERIFY(!DataPipe::createPaper(modeId, m_exam["storeId"].toString(), QString("./exampaper/%1/P1.ep").arg(modeId))
                 .isNull());
    QCOMPARE(DataPipe::execCommand(QString("insert into mode_paper(paperId,paperName,modeId,storeId,score)"
                                           " values('P1','固定卷','%1','%2',20)")
                                       .arg(KitSet::sqlText(modeId), KitSet::sqlText(m_exam["storeId"].toString()))),
             1);

    const QString workingCopy = QString("./exampaper/%1/1003/paper_1003.ep").arg(examId);
    // The examinee gets a copy of the mode's fixed paper, written to their own working copy.
    QDomDocument paper =
        DataPipe::getStaticPaper(modeId, examId, m_exam["examName"].toString(), "1003", "王五", workingCopy);
    QVERIFY(!paper.isNull());
    QCOMPARE(DataPipe::cryptReadXml(workingCopy).toString(), paper.toString());
    const double expected = answerWithKeys(paper);
    QCOMPARE(PaperEngin::paperMarking(paper), expected);

    const QJsonArray results = rows("select examneeId,name,timestamp,totalScore from mark_list");
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().toObject()["name"].toString(), QString("王五"));
    // The row records the stamp of the examinee's copy.
    QCOMPARE(results.first().toObject()["timestamp"].toString(), paper.documentElement().attribute("stamp"));
}

void TestPaperResult::papersWithoutExamineeRecordNothing()
{
    // An empty exam id gives a paper with no examinee, such as a preview.
    QDomDocument preview = DataPipe::createPaper(m_exam["modeId"].toString(), m_exam["storeId"].toString(), QString());
    QVERIFY(!preview.isNull());
    QVERIFY(answerWithKeys(preview) > 0);
    bool recorded = false;
    QVERIFY(PaperEngin::paperMarking(preview, &recorded) > 0);
    // The flag is true because nothing failed, even though no row is written.
    QVERIFY(recorded);
    QCOMPARE(count("mark_list"), 0);
    QCOMPARE(count("exam_mark"), 0);
}

void TestPaperResult::unreachableServiceIsReportedNotHidden()
{
    const QString examId = m_exam["examId"].toString();
    QDomDocument paper = DataPipe::createPaper(m_exam["modeId"].toString(), m_exam["storeId"].toString(), examId,
                                               m_exam["examName"].toString(), "1004", "赵六", -1,
                                               QString("./exampaper/%1/1004/paper_1004.ep").arg(examId));
    const double expected = answerWithKeys(paper);
    // The service goes down after the paper exists. Marking is still computed locally, so the
    // score matches, but storing it fails.
    m_service.stop();
    // Starting from true proves that paperMarking itself clears the flag.
    bool recorded = true;
    QCOMPARE(PaperEngin::paperMarking(paper, &recorded), expected);
    QVERIFY(!recorded);
}

// Runs the tests under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestPaperResult)
#include "tst_paperresult.moc"
