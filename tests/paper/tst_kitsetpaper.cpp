/*
 * Checks KitSet's mapping between question type codes and their Chinese names in both directions,
 * and two element counts over a paper document. initTestCase parses the paper once into m_paper,
 * which the count tests only read.
 */
#include "kitset.h"

#include <QtTest>

class TestKitSetPaper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typeNames_data();
    void typeNames();
    void typeCodes_data();
    void typeCodes();
    void questionCountByStoreAndType_data();
    void questionCountByStoreAndType();
    void nodeCountByAttribute();

private:
    QDomDocument m_paper;
};

void TestKitSetPaper::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Two banks of the same types, a heading, and a nested q that is no root child.
    QVERIFY(m_paper.setContent(QByteArray(
        "<paper>"
        "<part type='p' score='6'><title>甲</title></part>"
        "<q id='1' store='b1' type='1'><text>x</text><option>o</option></q>"
        "<q id='2' store='b1' type='1'><text>x</text></q>"
        "<q id='3' store='b2' type='1'><text>x</text></q>"
        "<q id='4' store='b1' type='2'><text>x</text></q>"
        "<group><q store='b1' type='1'/></group>"
        "</paper>")));
}

void TestKitSetPaper::typeNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("single") << "1" << "单选题";
    QTest::newRow("multiple") << "2" << "多选题";
    QTest::newRow("true/false") << "3" << "判断题";
    QTest::newRow("fill-in") << "4" << "填空题";
    QTest::newRow("open") << "6" << "问答题";
    QTest::newRow("comprehensive") << "8" << "综合题";
    // Code 5 has no name, and neither has the p of a part heading; both give an empty string.
    QTest::newRow("no such code") << "5" << "";
    QTest::newRow("part heading") << "p" << "";
}

void TestKitSetPaper::typeNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(KitSet::getQuesTypeName(code), name);
}

void TestKitSetPaper::typeCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("full name") << "多选题" << "2";
    // The reverse lookup also takes a name without its final 题, trims spaces, and passes a known
    // code through.
    QTest::newRow("short name") << "判断" << "3";
    QTest::newRow("spaces around") << " 填空题 " << "4";
    QTest::newRow("code typed as is") << "6" << "6";
    QTest::newRow("unknown") << "作文题" << "";
    QTest::newRow("empty") << "" << "";
}

void TestKitSetPaper::typeCodes()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(KitSet::getQuesTypeCode(name), code);
}

void TestKitSetPaper::questionCountByStoreAndType_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("count");
    // Ids 1 and 2 match; the q inside group is not a child of the root, so only the root's
    // children count here, whereas getNodeCountByAttribute below also counts it.
    QTest::newRow("same bank, same type; nested q left out") << "b1" << "1" << 2;
    QTest::newRow("other bank") << "b2" << "1" << 1;
    QTest::newRow("other type") << "b1" << "2" << 1;
    // Store ids match case-sensitively, so B1 finds none of the b1 questions.
    QTest::newRow("case-sensitive") << "B1" << "1" << 0;
    QTest::newRow("nothing") << "b3" << "1" << 0;
}

void TestKitSetPaper::questionCountByStoreAndType()
{
    QFETCH(QString, store);
    QFETCH(QString, type);
    QFETCH(int, count);
    QCOMPARE(KitSet::getQuestionCount(m_paper, store, type), count);
}

void TestKitSetPaper::nodeCountByAttribute()
{
    // All q elements of the type, at any depth, from every bank.
    QCOMPARE(KitSet::getNodeCountByAttribute(m_paper, "q", "type", "1"), 4);
    QCOMPARE(KitSet::getNodeCountByAttribute(m_paper, "q", "type", "2"), 1);
    QCOMPARE(KitSet::getNodeCountByAttribute(m_paper, "q", "type", "p"), 0);
    // The same call counts other tags: one part carries type p, while no q does.
    QCOMPARE(KitSet::getNodeCountByAttribute(m_paper, "part", "type", "p"), 1);
    // An empty document has no elements and counts 0.
    QCOMPARE(KitSet::getNodeCountByAttribute(QDomDocument(), "q", "type", "1"), 0);
}

QTEST_GUILESS_MAIN(TestKitSetPaper)
#include "tst_kitsetpaper.moc"
