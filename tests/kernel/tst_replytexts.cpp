/*
 * Checks KitSet::replyTexts, which turns a reply into one list of cell texts per row for the named
 * fields, mostly by comparing each cell with what KitSet::deserializeItemModel puts in a
 * QStandardItemModel. Most replies come from DataPipe::execQuery, so they carry the service's own
 * encoding of SQL values; the rest are hand-written arrays of JSON row objects or broken byte
 * strings. The service is started once before the first test and stopped after the last.
 */
#include "datapipe.h"
#include "kitset.h"
#include "servicefixture.h"

#include <QStandardItemModel>
#include <QtTest>

// Thousands of rows a page keeps as texts are read without a model: every cell must read
// as the kernel's model reading shows it.
class TestReplyTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void cellsReadAsTheKernelReadsThem_data();
    void cellsReadAsTheKernelReadsThem();
    void fieldsFindTheirColumns();
    void rowsNamingTheirColumnsOtherwiseAreReadByName();
    void valuesRepeatedDownAColumnReadAlike();
    void anUnreadableReplyGivesNoRows_data();
    void anUnreadableReplyGivesNoRows();

private:
    ServiceFixture m_service;
};

void TestReplyTexts::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A failed start fails initTestCase, and Qt Test then runs none of the tests.
    QVERIFY(m_service.start());
}

void TestReplyTexts::cleanupTestCase()
{
    m_service.stop();
}

void TestReplyTexts::cellsReadAsTheKernelReadsThem_data()
{
    // Each row pairs an SQL expression, placed as column v of a one-row query, with the text that
    // cell must read as.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "'考生123'" << QString("考生123");
    QTest::newRow("quote and backslash") << "'a\"b\\c/d'" << QString("a\"b\\c/d");
    QTest::newRow("line breaks and tab") << "'a'||char(10)||'b'||char(13)||char(9)" << QString("a\nb\r\t");
    QTest::newRow("control character") << "'x'||char(1)" << QString("x") + QChar(1);
    QTest::newRow("outside the basic plane") << "char(128512)||'!'" << QString::fromUtf8("\xF0\x9F\x98\x80!");
    // Empty text and null, further down, both expect an empty QString, and QString compares null
    // and empty as equal.
    QTest::newRow("empty text") << "''" << QString();
    QTest::newRow("whole number") << "1001" << QString("1001");
    QTest::newRow("zero") << "0" << QString("0");
    QTest::newRow("negative") << "-3" << QString("-3");
    QTest::newRow("fifteen digits") << "123456789012345" << QString("123456789012345");
    QTest::newRow("fifteen digits, negative") << "-987654321098765" << QString("-987654321098765");
    // Sixteen digits still read as whole digits, while 9000000000000000 in the next row reads in
    // exponent form, so the switch lies between the two.
    QTest::newRow("sixteen digits") << "8999999999999999" << QString("8999999999999999");
    QTest::newRow("at the limit of whole numbers") << "9000000000000000" << QString("9e+15");
    QTest::newRow("minus zero") << "-0.0" << QString("0");
    QTest::newRow("whole real") << "12.0" << QString("12");
    QTest::newRow("fraction") << "88.5" << QString("88.5");
    // 0.1+0.2 reads as 0.3 and 12345678901234567 as 1.23456789012346e+16, so reals are written
    // with 15 significant digits.
    QTest::newRow("sum of fractions") << "0.1+0.2" << QString("0.3");
    QTest::newRow("small") << "1.5e-7" << QString("1.5e-07");
    QTest::newRow("beyond exact whole numbers") << "12345678901234567" << QString("1.23456789012346e+16");
    QTest::newRow("null") << "null" << QString();
    QTest::newRow("blob") << "x'41e88083'" << QString("A考");
}

void TestReplyTexts::cellsReadAsTheKernelReadsThem()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    // The fixed second column w checks that a value, quotes and control characters included, does
    // not spill into the next cell.
    const QByteArray reply = DataPipe::execQuery(QString("select %1 as v, 'next' as w").arg(value));
    QStandardItemModel kernel;
    QCOMPARE(KitSet::deserializeItemModel(reply, &kernel, {"v", "w"}), 1);
    const QList<QStringList> rows = KitSet::replyTexts(reply, {"v", "w"});
    QCOMPARE(rows, (QList<QStringList>{{text, "next"}}));
    // Ties the expected text to the kernel's own reading, so the table above cannot drift from it.
    QCOMPARE(rows.first().first(), kernel.item(0, 0)->text());
}

void TestReplyTexts::fieldsFindTheirColumns()
{
    // GroupName is found by groupName despite the case, name takes the exact-case column over
    // NAME, and no field asks for n.
    const QByteArray reply =
        DataPipe::execQuery("select 'upper' as GroupName, 'exact' as name, 'other case' as NAME, 2 as n "
                            "union all select 'u2','e2','o2',3");
    // A field missing from the reply reads empty; a column no field asks for is left out.
    QCOMPARE(KitSet::replyTexts(reply, {"groupName", "name", "missing"}),
             (QList<QStringList>{{"upper", "exact", ""}, {"u2", "e2", ""}}));
}

void TestReplyTexts::rowsNamingTheirColumnsOtherwiseAreReadByName()
{
    // The second object lists b before a, yet its texts land in field order: {"4","3"}.
    QCOMPARE(KitSet::replyTexts(R"([{"a":"1","b":"2"},{"b":"3","a":"4"},{"a":"5","b":"6"}])", {"a", "b"}),
             (QList<QStringList>{{"1", "2"}, {"4", "3"}, {"5", "6"}}));
    // Keys a row lacks read empty, an empty object gives a row of empty texts, and the field list,
    // not the reply, sets the column order.
    QCOMPARE(KitSet::replyTexts(R"([{"a":"1"},{"a":"2","b":"3"},{}])", {"b", "a"}),
             (QList<QStringList>{{"", "1"}, {"3", "2"}, {"", ""}}));
    // Escapes are decoded in keys and values alike, and a surrogate pair becomes one character
    // outside the basic plane.
    QCOMPARE(KitSet::replyTexts(R"([{"\u0061":"\u8003\ud83d\ude00"}])", {"a"}),
             (QList<QStringList>{{QString::fromUtf8("考\xF0\x9F\x98\x80")}}));
}

void TestReplyTexts::valuesRepeatedDownAColumnReadAlike()
{
    // Values the same as, a prefix of, or another kind than the value above them.
    const QByteArray reply = DataPipe::execQuery(
        "select '12' as v, 'a' as w, 1 as n union all select 12, 'a', 1 union all select 12, 'a', 2 "
        "union all select 123, 'a\"b', 2 union all select 123, 'a\"b', null union all select null, 'x', null "
        "union all select '12', 'a', 1.5 union all select 1.5, 'a', 1.5");
    const QStringList fields{"v", "w", "n"};
    QStandardItemModel kernel;
    // deserializeItemModel returns the row count: eight here, one per select of the union.
    QCOMPARE(KitSet::deserializeItemModel(reply, &kernel, fields), 8);
    const QList<QStringList> rows = KitSet::replyTexts(reply, fields);
    QCOMPARE(rows.size(), 8);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < fields.size(); ++column)
            QCOMPARE(rows.at(row).at(column), kernel.item(row, column)->text());
    }
    // Rows 2, 4 and 7 pin exact texts: a number repeated below itself with a new n, a null n
    // reading empty, and a real below a text.
    QCOMPARE(rows.at(2), (QStringList{"12", "a", "2"}));
    QCOMPARE(rows.at(4), (QStringList{"123", "a\"b", ""}));
    QCOMPARE(rows.at(7), (QStringList{"1.5", "a", "1.5"}));
}

void TestReplyTexts::anUnreadableReplyGivesNoRows_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no reply") << QByteArray();
    QTest::newRow("no rows") << QByteArray("[]");
    // A bare number instead of an array of rows gives nothing.
    QTest::newRow("a count") << QByteArray("-1");
    QTest::newRow("cut short") << QByteArray(R"([{"a":"1"},{"a":"2")");
    QTest::newRow("unclosed text") << QByteArray(R"([{"a":"1}])");
    QTest::newRow("nested value") << QByteArray(R"([{"a":"1"},{"a":[1]}])");
    QTest::newRow("not a number") << QByteArray(R"([{"a":-}])");
    QTest::newRow("bad escape") << QByteArray(R"([{"a":"\u12"}])");
    QTest::newRow("text after the rows") << QByteArray(R"([{"a":"1"}] x)");
}

void TestReplyTexts::anUnreadableReplyGivesNoRows()
{
    QFETCH(QByteArray, reply);
    // Every case must give an empty list, never the rows read before the fault: "cut short" holds
    // a complete first row and still yields none.
    QVERIFY(KitSet::replyTexts(reply, {"a"}).isEmpty());
}

QTEST_MAIN(TestReplyTexts)
#include "tst_replytexts.moc"
