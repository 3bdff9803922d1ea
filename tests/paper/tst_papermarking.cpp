/*
 * Checks PaperEngin::paperMarking, which walks the question elements of a paper document, writes a
 * mark attribute on each one, writes their sum on the root and returns that sum. Each test builds
 * a flat paper with the local helpers, where questions and part headings are siblings under the
 * root. It marks the paper, then reads the marks back as attribute strings. Because the marks are
 * compared as text, the tests also fix their format: trailing zeros dropped and values rounded to
 * two decimals. The data rows mark one question at a time, and the other tests cover totals,
 * marking a paper twice and papers with nothing to mark.
 */
#include "paperengin.h"

#include <QtTest>

// Marking without examinee data: nothing is recorded, so no service is needed.
class TestPaperMarking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void questionMark_data();
    void questionMark();
    void wholePaper();
    void markingAgainGivesTheSameMarks();
    void papersWithoutQuestions_data();
    void papersWithoutQuestions();
};

namespace {

// Appends to the root element, so the document must already have one (see emptyPaper). A null
// answer leaves the answer attribute off entirely, which the rows keep apart from an empty answer;
// both mark as 0.
QDomElement addQuestion(QDomDocument& doc, const QString& type, const QString& score, const QString& key,
                        const QString& answer)
{
    QDomElement q = doc.createElement("q");
    q.setAttribute("type", type);
    q.setAttribute("score", score);
    q.setAttribute("key", key);
    if (!answer.isNull())
        q.setAttribute("answer", answer);
    QDomElement text = doc.createElement("text");
    text.appendChild(doc.createTextNode("题干"));
    q.appendChild(text);
    doc.documentElement().appendChild(q);
    return q;
}

QDomDocument emptyPaper()
{
    QDomDocument doc;
    doc.appendChild(doc.createElement("paper"));
    return doc;
}

// Part headings carry a score of their own; wholePaper checks that marking writes neither a mark
// nor an answer attribute on them.
QDomElement addHeading(QDomDocument& doc, const QString& title, const QString& score)
{
    QDomElement part = doc.createElement("part");
    part.setAttribute("type", "p");
    part.setAttribute("score", score);
    QDomElement t = doc.createElement("title");
    t.appendChild(doc.createTextNode(title));
    part.appendChild(t);
    doc.documentElement().appendChild(part);
    return part;
}

} // namespace

void TestPaperMarking::initTestCase()
{
    // Redirects QStandardPaths to test locations, so anything looked up there stays out of the
    // user's real folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPaperMarking::questionMark_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("mark");

    // Type codes used by the rows: 1 single choice, 2 multiple choice, 3 true/false, 4 fill-in, 6
    // open question, 8 comprehensive. The expected mark is attribute text, so 2.0 must come out as
    // 2.
    QTest::newRow("single right") << "1" << "2" << "B" << "B" << "2";
    QTest::newRow("single wrong") << "1" << "2" << "B" << "C" << "0";
    QTest::newRow("single two letters") << "1" << "2" << "B" << "BC" << "0";
    QTest::newRow("single unanswered") << "1" << "2" << "B" << "" << "0";
    QTest::newRow("single, no answer attribute") << "1" << "2" << "B" << QString() << "0";
    QTest::newRow("single, decimal points") << "1" << "2.5" << "A" << "A" << "2.5";

    QTest::newRow("multiple exact") << "2" << "4" << "AC" << "AC" << "4";
    // A multiple-choice answer counts as a set of letters. The full key in any order earns the
    // score, and a proper subset earns half: 3 points with key AC and answer C gives 1.5. Any
    // letter outside the key, or an empty key, gives 0.
    QTest::newRow("multiple in screen order") << "2" << "4" << "AC" << "CA" << "4";
    QTest::newRow("multiple subset: half") << "2" << "4" << "ABC" << "CB" << "2";
    QTest::newRow("multiple subset of odd points") << "2" << "3" << "AC" << "C" << "1.5";
    QTest::newRow("multiple with a wrong letter") << "2" << "4" << "AC" << "AB" << "0";
    QTest::newRow("multiple superset") << "2" << "4" << "AC" << "ACD" << "0";
    QTest::newRow("multiple unanswered") << "2" << "4" << "AC" << "" << "0";
    QTest::newRow("multiple, empty key") << "2" << "4" << "" << "A" << "0";

    QTest::newRow("true/false right") << "3" << "1" << "对" << "对" << "1";
    QTest::newRow("true/false wrong") << "3" << "1" << "对" << "错" << "0";
    QTest::newRow("true/false unanswered") << "3" << "1" << "错" << "" << "0";

    QTest::newRow("fill one blank") << "4" << "3" << "预防" << "预防" << "3";
    QTest::newRow("fill all blanks") << "4" << "4" << "助燃物|着火源" << "助燃物|着火源" << "4";
    QTest::newRow("fill trimmed on both sides") << "4" << "4" << "助燃物 | 着火源" << " 助燃物|着火源 " << "4";
    // Fill-in blanks split on |, are trimmed and matched by position, case-sensitive. The mark is
    // score × right blanks ÷ key blanks, rounded to two decimals: 10 × 2 ÷ 3 = 6.666… gives 6.67,
    // and 1 ÷ 3 gives 0.33. Blanks missing at the end count as wrong.
    QTest::newRow("fill first of two") << "4" << "4" << "a|b" << "a|x" << "2";
    QTest::newRow("fill second of two") << "4" << "4" << "a|b" << "x|b" << "2";
    QTest::newRow("fill blanks given short") << "4" << "4" << "a|b" << "a" << "2";
    QTest::newRow("fill one of three") << "4" << "1" << "a|b|c" << "a" << "0.33";
    QTest::newRow("fill two of three") << "4" << "10" << "a|b|c" << "a|b" << "6.67";
    QTest::newRow("fill blank out of place") << "4" << "4" << "a|b" << "b|a" << "0";
    QTest::newRow("fill letter case counts") << "4" << "2" << "CO2" << "co2" << "0";
    QTest::newRow("fill unanswered") << "4" << "4" << "a|b" << "" << "0";

    // Open and comprehensive questions get 0 even when the answer equals the key, as does a score
    // that doesn't parse as a number.
    QTest::newRow("open question left to people") << "6" << "10" << "切断电源" << "切断电源" << "0";
    QTest::newRow("comprehensive question") << "8" << "10" << "x" << "x" << "0";
    QTest::newRow("type read by its first character") << "1a" << "2" << "B" << "B" << "2";
    QTest::newRow("no points") << "1" << "0" << "A" << "A" << "0";
    QTest::newRow("points not a number") << "1" << "x" << "A" << "A" << "0";
}

void TestPaperMarking::questionMark()
{
    QFETCH(QString, type);
    QFETCH(QString, score);
    QFETCH(QString, key);
    QFETCH(QString, answer);
    QFETCH(QString, mark);

    // With one question, the returned total, the root's mark attribute and the question's mark
    // must all agree.
    QDomDocument doc = emptyPaper();
    const QDomElement q = addQuestion(doc, type, score, key, answer);
    const double total = PaperEngin::paperMarking(doc);
    QCOMPARE(q.attribute("mark"), mark);
    QCOMPARE(doc.documentElement().attribute("mark"), mark);
    QCOMPARE(total, mark.toDouble());
}

void TestPaperMarking::wholePaper()
{
    QDomDocument doc = emptyPaper();
    const QDomElement heading = addHeading(doc, "第一卷", "9");
    addQuestion(doc, "1", "2", "B", "B");
    addQuestion(doc, "2", "3", "AC", "A");
    addQuestion(doc, "4", "1", "a|b|c", "a|b");
    addQuestion(doc, "4", "2", "x|y|z", "x|y");
    addQuestion(doc, "6", "10", "k", "text");
    addQuestion(doc, "3", "1", "对", QString());

    // 2 + 1.5 + 0.67 + 1.33, without binary noise in the total.
    QCOMPARE(PaperEngin::paperMarking(doc), 5.5);
    QCOMPARE(doc.documentElement().attribute("mark"), QString("5.5"));
    QStringList marks;
    for (QDomElement q = doc.documentElement().firstChildElement("q"); !q.isNull(); q = q.nextSiblingElement("q"))
        marks << q.attribute("mark");
    // The open question and the true/false question without an answer attribute both get an
    // explicit mark of 0 rather than no attribute.
    QCOMPARE(marks, QStringList({"2", "1.5", "0.67", "1.33", "0", "0"}));
    QVERIFY(!heading.hasAttribute("mark"));
    QVERIFY(!heading.hasAttribute("answer"));
}

void TestPaperMarking::markingAgainGivesTheSameMarks()
{
    QDomDocument doc = emptyPaper();
    // Answer DA is a subset of key ABD, so half of 4 points.
    QDomElement q = addQuestion(doc, "2", "4", "ABD", "DA");
    QCOMPARE(PaperEngin::paperMarking(doc), 2.0);
    const QString once = doc.toString();
    QCOMPARE(PaperEngin::paperMarking(doc), 2.0);
    // A second pass must leave the serialized document unchanged, so marking overwrites earlier
    // mark attributes rather than adding to them.
    QCOMPARE(doc.toString(), once);

    // BDA is the full key in another order; marking again replaces the earlier half mark.
    q.setAttribute("answer", "BDA");
    QCOMPARE(PaperEngin::paperMarking(doc), 4.0);
    QCOMPARE(q.attribute("mark"), QString("4"));
}

void TestPaperMarking::papersWithoutQuestions_data()
{
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<int>("headings");
    QTest::newRow("null document") << false << 0;
    QTest::newRow("empty root") << true << 0;
    QTest::newRow("headings only") << true << 2;
}

void TestPaperMarking::papersWithoutQuestions()
{
    QFETCH(bool, withRoot);
    QFETCH(int, headings);
    // The null case never calls addHeading, which needs a root. Marking must then return 0 and
    // leave the document null instead of creating a root.
    QDomDocument doc = withRoot ? emptyPaper() : QDomDocument();
    for (int i = 0; i < headings; ++i)
        addHeading(doc, "部分", "10");
    QCOMPARE(PaperEngin::paperMarking(doc), 0.0);
    if (withRoot)
        QCOMPARE(doc.documentElement().attribute("mark"), QString("0"));
    else
        QVERIFY(doc.isNull());
}

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestPaperMarking)
#include "tst_papermarking.moc"
