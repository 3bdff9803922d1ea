#include "itemanalysis.h"

#include <QtTest>

#include <cmath>

using namespace Console;

// The figures of item analysis against a small set of five papers worked out by hand.
//
//            Q1 single 2   Q2 multiple 4   Q3 fill-in 4   Q4 true/false 2   Q5 open 5   total
//   paper 1  B   2         AB  4           x|y  4         对 2              text 0      12
//   paper 2  B   2         A   2           x|z  2         对 2              -    0       8
//   paper 3  A   0         AB  4           -    0         对 2              -    0       6
//   paper 4  B   2         -   0           w|z  0         对 2              -    0       4
//   paper 5  C   0         AC  0           |    0         对 2              (not drawn)  2
class TestItemAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void questionFigures_data();
    void questionFigures();
    void optionSharesAndBlanks();
    void flags();
    void distribution();
    void noPapers();

private:
    ItemFigures item(const QString& id) const;

    ItemAnalysis m_analysis;
};

namespace {

struct Answer
{
    const char* id;
    const char* type;
    double score;
    int options;
    const char* answer;
    double mark;
};

QDomDocument paper(const QList<Answer>& answers)
{
    QDomDocument doc;
    QDomElement root = doc.createElement("paper");
    doc.appendChild(root);
    QDomElement part = doc.createElement("part");
    part.setAttribute("type", "p");
    root.appendChild(part);
    for (const Answer& a : answers) {
        QDomElement q = doc.createElement("q");
        q.setAttribute("id", a.id);
        q.setAttribute("store", "bank1");
        q.setAttribute("type", a.type);
        q.setAttribute("score", a.score);
        q.setAttribute("answer", QString::fromUtf8(a.answer));
        q.setAttribute("mark", a.mark);
        QDomElement text = doc.createElement("text");
        text.appendChild(doc.createTextNode(QStringLiteral("第%1题").arg(a.id)));
        q.appendChild(text);
        for (int i = 0; i < a.options; ++i)
            q.appendChild(doc.createElement("option"));
        root.appendChild(q);
    }
    return doc;
}

} // namespace

void TestItemAnalysis::initTestCase()
{
    m_analysis.addPaper(paper({{"1", "1", 2, 4, "B", 2}, {"2", "2", 4, 4, "AB", 4}, {"3", "4", 4, 0, "x|y", 4},
                               {"4", "3", 2, 0, "对", 2}, {"5", "6", 5, 0, "text", 0}}));
    m_analysis.addPaper(paper({{"1", "1", 2, 4, "B", 2}, {"2", "2", 4, 4, "A", 2}, {"3", "4", 4, 0, "x|z", 2},
                               {"4", "3", 2, 0, "对", 2}, {"5", "6", 5, 0, "", 0}}));
    m_analysis.addPaper(paper({{"1", "1", 2, 4, "A", 0}, {"2", "2", 4, 4, "AB", 4}, {"3", "4", 4, 0, "", 0},
                               {"4", "3", 2, 0, "对", 2}, {"5", "6", 5, 0, "", 0}}));
    m_analysis.addPaper(paper({{"1", "1", 2, 4, "B", 2}, {"2", "2", 4, 4, "", 0}, {"3", "4", 4, 0, "w|z", 0},
                               {"4", "3", 2, 0, "对", 2}, {"5", "6", 5, 0, "", 0}}));
    m_analysis.addPaper(paper({{"1", "1", 2, 4, "C", 0}, {"2", "2", 4, 4, "AC", 0}, {"3", "4", 4, 0, "|", 0},
                               {"4", "3", 2, 0, "对", 2}}));
}

ItemFigures TestItemAnalysis::item(const QString& id) const
{
    for (const ItemFigures& figures : m_analysis.items()) {
        if (figures.id == id)
            return figures;
    }
    return {};
}

void TestItemAnalysis::questionFigures_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("papers");
    QTest::addColumn<double>("facility");
    QTest::addColumn<bool>("hasCorrelation");
    QTest::addColumn<double>("correlation");
    QTest::addColumn<double>("upperLower");

    // Q1: marks 2,2,0,2,0 against rests 10,6,6,2,2: Sxy 4.8, Sxx 4.8, Syy 44.8, r = sqrt(4.8/44.8).
    // One paper in each 27 % group (5 x 0.27 rounds to 1): paper 1 (2) minus paper 5 (0), over 2.
    QTest::newRow("single choice") << "1" << 5 << 0.6 << true << std::sqrt(4.8 / 44.8) << 1.0;
    // Q2: marks 4,2,4,0,0 against rests 8,6,2,4,2: Sxy 8, Sxx 16, Syy 27.2, r = 8/sqrt(16*27.2).
    QTest::newRow("multiple choice") << "2" << 5 << 0.5 << true << 8 / std::sqrt(16 * 27.2) << 1.0;
    // Q3: marks 4,2,0,0,0 against rests 8,6,6,4,2: Sxy 12.8, Sxx 12.8, Syy 20.8.
    QTest::newRow("fill-in") << "3" << 5 << 0.3 << true << std::sqrt(12.8 / 20.8) << 1.0;
    // Q4: everyone right, no spread: no correlation, both groups 2 points.
    QTest::newRow("everyone right") << "4" << 5 << 1.0 << false << 0.0 << 0.0;
    // Q5: drawn for four papers only, nobody scored: groups paper 1 and paper 4, both 0.
    QTest::newRow("drawn for some") << "5" << 4 << 0.0 << false << 0.0 << 0.0;
}

void TestItemAnalysis::questionFigures()
{
    QFETCH(QString, id);
    QFETCH(int, papers);
    QFETCH(double, facility);
    QFETCH(bool, hasCorrelation);
    QFETCH(double, correlation);
    QFETCH(double, upperLower);

    const ItemFigures figures = item(id);
    QCOMPARE(figures.id, id);
    QCOMPARE(figures.papers, papers);
    QVERIFY(qAbs(figures.facility - facility) < 1e-9);
    QCOMPARE(figures.hasRestCorrelation, hasCorrelation);
    if (hasCorrelation)
        QVERIFY2(qAbs(figures.restCorrelation - correlation) < 1e-9, qPrintable(QString::number(figures.restCorrelation)));
    QVERIFY(figures.hasUpperLower);
    QVERIFY(qAbs(figures.upperLower - upperLower) < 1e-9);
}

void TestItemAnalysis::optionSharesAndBlanks()
{
    // Q1: A once, B three times, C once, D never.
    QCOMPARE(item("1").optionShares, (QVector<double>{0.2, 0.6, 0.2, 0.0}));
    QCOMPARE(item("1").blanks, 0);
    // Q2, letters counted in every answer holding them: A in four, B in two, C in one.
    QCOMPARE(item("2").optionShares, (QVector<double>{0.8, 0.4, 0.2, 0.0}));
    QCOMPARE(item("2").blanks, 1);
    // Only choice questions have shares; "|" alone is a fill-in with every blank empty.
    QVERIFY(item("3").optionShares.isEmpty());
    QCOMPARE(item("3").blanks, 2);
    QCOMPARE(item("5").blanks, 3);
    QCOMPARE(item("5").fullMark, 5.0);
    QCOMPARE(item("1").text, QString("第1题"));
    QCOMPARE(item("2").type, QString("2"));
}

void TestItemAnalysis::flags()
{
    const QList<ItemFigures> all = m_analysis.items();
    QCOMPARE(all.size(), 5);
    for (const QString id : {"1", "2", "3"}) {
        const ItemFigures figures = item(id);
        QVERIFY2(!figures.tooHard() && !figures.tooEasy() && !figures.weakDiscrimination(), qPrintable(id));
    }
    QVERIFY(item("4").tooEasy());
    QVERIFY(item("4").weakDiscrimination());
    QVERIFY(!item("4").tooHard());
    QVERIFY(item("5").tooHard());
    QVERIFY(item("5").weakDiscrimination());
}

void TestItemAnalysis::distribution()
{
    const ScoreDistribution d = m_analysis.distribution();
    QCOMPARE(d.papers, 5);
    // Totals 12, 8, 6, 4, 2; full marks 17 (papers 1 to 4), the pass line 60 % of it.
    QCOMPARE(d.fullMarks, 17.0);
    QVERIFY(qAbs(d.passLine - 10.2) < 1e-9);
    QCOMPARE(d.passed, 1);
    QVERIFY(qAbs(d.mean - 6.4) < 1e-9);
    QCOMPARE(d.median, 6.0);
    // Squares of 5.6, 1.6, -0.4, -2.4, -4.4 sum to 59.2; over 5 papers 11.84.
    QVERIFY(qAbs(d.standardDeviation - std::sqrt(11.84)) < 1e-9);
    // Bands of 1.7 points: 2 -> 1, 4 -> 2, 6 -> 3, 8 -> 4, 12 -> 7.
    QCOMPARE(d.bands, (QVector<int>{0, 1, 1, 1, 1, 0, 0, 1, 0, 0}));
}

void TestItemAnalysis::noPapers()
{
    const ItemAnalysis empty;
    QVERIFY(empty.items().isEmpty());
    const ScoreDistribution d = empty.distribution();
    QCOMPARE(d.papers, 0);
    QCOMPARE(d.bands, QVector<int>(ScoreDistribution::kBands, 0));
}

QTEST_GUILESS_MAIN(TestItemAnalysis)
#include "tst_itemanalysis.moc"
