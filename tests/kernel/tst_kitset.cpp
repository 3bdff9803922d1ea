/*
 * Checks KitSet's static helpers with fixed inputs: quoting text for SQL, fields of a
 * '|'-separated option string, number words, distinct random numbers and new ids. It also checks
 * conversion between JSON reply arrays and QStandardItemModel, a tree built from parent ids, PNG
 * bytes of a pixmap, and bank table names. The reply rows pin that each cell reads as
 * QJsonDocument would read it, whichever path the parser takes. No state is shared between tests.
 */
#include "kitset.h"

#include <QRegularExpression>
#include <QStandardItemModel>
#include <QtTest>

class TestKitSet : public QObject
{
    Q_OBJECT
private slots:
    // Each single quote is doubled so the value can sit inside '...' in SQL. In the injection row
    // every quote is doubled, so none ends the literal early.
    void sqlTextDoublesQuotes_data();
    void sqlTextDoublesQuotes();
    void optionFields_data();
    void optionFields();
    void upperNum_data();
    void upperNum();
    void randomNumbersAreDistinctAndInRange();
    void queryReplyKeepsColumnOrderAndMatchesFieldsWithoutCase();
    void replyCellsReadAsJsonDocumentReadsThem_data();
    void replyCellsReadAsJsonDocumentReadsThem();
    void notAnArrayGivesAnEmptyModel();
    void modelRoundTripsThroughJson();
    void treeSkipsCyclesAndOrphans();
    void pixmapRoundTrip();
    void bankTableTakesPlainIdsOnly_data();
    void bankTableTakesPlainIdsOnly();
    void newIdsAreTwelveHexCharacters();
};

void TestKitSet::sqlTextDoublesQuotes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "abc" << "abc";
    QTest::newRow("one quote") << "O'Neil" << "O''Neil";
    QTest::newRow("injection") << "x' or '1'='1" << "x'' or ''1''=''1";
    QTest::newRow("chinese") << QString::fromUtf8("张三's 题库") << QString::fromUtf8("张三''s 题库");
}

void TestKitSet::sqlTextDoublesQuotes()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(KitSet::sqlText(value), quoted);
}

// getMidStr returns field n, counted from 0, of the '|'-separated text, and an empty string past
// the end. getPosition is true only when that field is "1". In '1|0|1|0|0|30', field 5 is '30',
// which does not count as set.
void TestKitSet::optionFields_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("set");
    QTest::newRow("first flag") << "1|0|1|0|0|30" << 0 << "1" << true;
    QTest::newRow("shuffle flag") << "1|0|1|0|0|30" << 2 << "1" << true;
    QTest::newRow("flag off") << "1|0|1|0|0|30" << 1 << "0" << false;
    QTest::newRow("minutes") << "1|0|1|0|0|30" << 5 << "30" << false;
    QTest::newRow("beyond the fields") << "1|0" << 5 << "" << false;
    QTest::newRow("empty text") << "" << 0 << "" << false;
}

void TestKitSet::optionFields()
{
    QFETCH(QString, option);
    QFETCH(int, n);
    QFETCH(QString, field);
    QFETCH(bool, set);
    QCOMPARE(KitSet::getMidStr(option, n), field);
    QCOMPARE(KitSet::getPosition(option, n), set);
}

// The rows cover each case that changes the written form: single digits, 10, the teens, whole
// tens, a whole hundred, a zero tens digit (105), a tens digit of one after a hundred (110) and
// the largest, 999.
void TestKitSet::upperNum_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << QString::fromUtf8("一");
    QTest::newRow("9") << 9 << QString::fromUtf8("九");
    QTest::newRow("10") << 10 << QString::fromUtf8("十");
    QTest::newRow("12") << 12 << QString::fromUtf8("十二");
    QTest::newRow("20") << 20 << QString::fromUtf8("二十");
    QTest::newRow("35") << 35 << QString::fromUtf8("三十五");
    QTest::newRow("100") << 100 << QString::fromUtf8("一百");
    QTest::newRow("105") << 105 << QString::fromUtf8("一百零五");
    QTest::newRow("110") << 110 << QString::fromUtf8("一百一十");
    QTest::newRow("999") << 999 << QString::fromUtf8("九百九十九");
}

void TestKitSet::upperNum()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(KitSet::getUpperNum(number), text);
}

// genRandomNum(count, low, high) gives distinct values in [low, high]. Asking 6 of 1..6 gives a
// permutation, and asking 10 of 1..3 gives only the 3 that exist. A low above the high gives none.
void TestKitSet::randomNumbersAreDistinctAndInRange()
{
    const QList<int> all = KitSet::genRandomNum(6, 1, 6);
    QCOMPARE(all.size(), 6);
    QList<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, (QList<int>{1, 2, 3, 4, 5, 6}));

    QCOMPARE(KitSet::genRandomNum(10, 1, 3).size(), 3);
    QCOMPARE(KitSet::genRandomNum(2, 5, 4).size(), 0);
    const QList<int> some = KitSet::genRandomNum(3, 100, 200);
    QCOMPARE(some.size(), 3);
    for (int v : some)
        QVERIFY(v >= 100 && v <= 200);
}

// Without fields, columns follow the first row's members in the order written, not sorted, so zeta
// comes before alpha. With headers and fields, columns follow the fields, matched without regard
// to letter case, and null gives an empty cell.
void TestKitSet::queryReplyKeepsColumnOrderAndMatchesFieldsWithoutCase()
{
    const QByteArray reply = R"([{"zeta":"z1","alpha":2,"Mid":null},{"zeta":"z2","alpha":2.5,"Mid":"m"}])";
    QStandardItemModel model;
    QCOMPARE(KitSet::deserializeItemModel(reply, &model), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.item(0, 0)->text(), QString("z1"));
    QCOMPARE(model.item(0, 1)->text(), QString("2"));
    QCOMPARE(model.item(1, 1)->text(), QString("2.5"));

    QStandardItemModel byField;
    QCOMPARE(KitSet::deserializeItemModel(reply, &byField, {"h1", "h2"}, {"mid", "ZETA"}), 2);
    QCOMPARE(byField.columnCount(), 2);
    QCOMPARE(byField.horizontalHeaderItem(0)->text(), QString("h1"));
    QCOMPARE(byField.item(0, 0)->text(), QString());
    QCOMPARE(byField.item(1, 0)->text(), QString("m"));
    QCOMPARE(byField.item(1, 1)->text(), QString("z2"));
}

void TestKitSet::replyCellsReadAsJsonDocumentReadsThem_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("cells");  // row by row; no rows when the reply is refused

    // An escaped NUL must stay in the text as a character, and '\/' reads as '/'.
    QTest::newRow("escapes") << QByteArray(R"([{"a":"q\"b\\s\/ \b\f\n\r\t\u4e2d\u00e9\u0000."}])") << QStringList{"a"}
                             << QStringList{QString::fromUtf8("q\"b\\s/ \b\f\n\r\t中é") + QChar(0) + "."};
    QTest::newRow("utf-8") << QByteArray(R"([{"name":"张三 é 😀"}])") << QStringList{"name"}
                           << QStringList{QString::fromUtf8("张三 é 😀")};
    QTest::newRow("escaped surrogate pair") << QByteArray(R"([{"a":"\ud83d\ude00"}])") << QStringList{"a"}
                                            << QStringList{QString::fromUtf8("😀")};
    QTest::newRow("escaped member name") << QByteArray(R"([{"n\u0061me":"a"}])") << QStringList{"name"}
                                         << QStringList{"a"};
    // Numbers print as QString::number prints a double: -0 as 0, 1E2 as 100, and at most 15
    // significant digits, as for big and frac. 8999999999999999 lies below 2^53, so it is exact
    // and prints whole.
    QTest::newRow("numbers")
        << QByteArray(R"([{"n":0,"m":-0,"i":12,"f":2.50,"e":1E2,"g":1.0,"h":0.1,"s":-1.5e-3,)"
                      R"("big":12345678901234567890,"edge":8999999999999999,"frac":3.14159265358979323}])")
        << QStringList{"n", "m", "i", "f", "e", "g", "h", "s", "big", "edge", "frac"}
        << QStringList{"0", "0", "12", "2.5", "100", "1", "0.1", "-0.0015", "1.23456789012346e+19", "8999999999999999",
                       "3.14159265358979"};
    // true and false read as 1 and 0, and null as an empty cell.
    QTest::newRow("booleans and null") << QByteArray(R"([{"t":true,"f":false,"z":null}])")
                                       << QStringList{"t", "f", "z"} << QStringList{"1", "0", ""};
    QTest::newRow("fields by letter case and missing")
        << QByteArray(R"([{"groupname":"安全部","cardId":"x"}])") << QStringList{"groupName", "CARDID", "missing"}
        << QStringList{QString::fromUtf8("安全部"), "x", ""};
    // 'Name' takes its exact match 'a'; 'name' has no exact match and gets 'b'.
    QTest::newRow("members alike but for letter case") << QByteArray(R"([{"Name":"a","NAME":"b"}])")
                                                       << QStringList{"name", "Name"} << QStringList{"b", "a"};
    // Each row is matched on its own: a missing member gives an empty cell, and 'B' fills field
    // 'b' without regard to case.
    QTest::newRow("rows with other members") << QByteArray(R"([{"a":"1","b":"2"},{"b":"3","c":"4"},{"B":"5"}])")
                                             << QStringList{"a", "b"} << QStringList{"1", "2", "", "3", "", "5"};
    QTest::newRow("white space") << QByteArray(" \n[ {\"a\" : \"1\" } ,\r\n\t{\"a\":2} ] \n") << QStringList{"a"}
                                 << QStringList{"1", "2"};
    // A member written twice keeps its last value.
    QTest::newRow("member written twice") << QByteArray(R"([{"a":"1","a":"2"}])") << QStringList{"a"}
                                          << QStringList{"2"};
    // Objects and arrays give empty cells, not their JSON text.
    QTest::newRow("object and array values") << QByteArray(R"([{"a":{"b":1},"c":[1],"d":"2"}])")
                                             << QStringList{"a", "c", "d"} << QStringList{"", "", "2"};
    QTest::newRow("raw tab in a string") << QByteArray("[{\"a\":\"x\ty\"}]") << QStringList{"a"}
                                         << QStringList{"x\ty"};
    QTest::newRow("no rows") << QByteArray("[]") << QStringList{"a"} << QStringList{};
    // Refused replies return 0 with no rows. This covers invalid UTF-8 here, and on the rows below
    // a trailing comma, text after the array, a leading zero and a number beyond the range of a
    // double.
    QTest::newRow("invalid utf-8") << QByteArray("[{\"a\":\"\xff\"}]") << QStringList{"a"} << QStringList{};
    QTest::newRow("trailing comma") << QByteArray(R"([{"a":"1"},])") << QStringList{"a"} << QStringList{};
    QTest::newRow("text after the array") << QByteArray(R"([{"a":"1"}] x)") << QStringList{"a"} << QStringList{};
    QTest::newRow("leading zero") << QByteArray(R"([{"a":01}])") << QStringList{"a"} << QStringList{};
    // A point with no digits after it is accepted and reads as 1.
    QTest::newRow("point without digits") << QByteArray(R"([{"a":1.}])") << QStringList{"a"} << QStringList{"1"};
    QTest::newRow("escaped noncharacter") << QByteArray(R"([{"a":"x\uffff"}])") << QStringList{"a"}
                                          << QStringList{QString("x") + QChar(0xffff)};
    QTest::newRow("noncharacter") << QByteArray("[{\"a\":\"x\xef\xbf\xbf\"}]") << QStringList{"a"}
                                  << QStringList{QString("x") + QChar(0xffff)};
    QTest::newRow("number out of range") << QByteArray(R"([{"a":1e400}])") << QStringList{"a"} << QStringList{};
}

// Replies are read in one pass where they have the usual shape, through QJsonDocument
// where not; either way a cell shows what QJsonDocument reads.
void TestKitSet::replyCellsReadAsJsonDocumentReadsThem()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, cells);
    QStandardItemModel model;
    // The old row must be gone after the call, whether the reply is read or refused. The expected
    // row count is the cell count divided by the field count.
    model.appendRow(new QStandardItem("old"));
    const int rows = KitSet::deserializeItemModel(reply, &model, fields);
    QCOMPARE(rows, int(cells.size() / fields.size()));
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), int(fields.size()));
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.item(row, column)->text();
    }
    QCOMPARE(texts, cells);
}

// A reply that is not JSON clears the model and returns 0. An object at the top level gives an
// empty array.
void TestKitSet::notAnArrayGivesAnEmptyModel()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem("old"));
    QCOMPARE(KitSet::deserializeItemModel("not json", &model, {"a"}), 0);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(KitSet::byteArrayToJsonAraay(R"({"a":1})").isEmpty());
}

// Header labels become member names. The cell never set (row 1, column 1) leaves its member out,
// and '0012' stays text with its leading zeros. serializeItemModel with names renames the columns,
// so row 1's first cell appears under 'a'.
void TestKitSet::modelRoundTripsThroughJson()
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"examneeId", "name"});
    model.setItem(0, 0, new QStandardItem("0012"));
    model.setItem(0, 1, new QStandardItem(QString::fromUtf8("O'Neil 张")));
    model.setItem(1, 0, new QStandardItem("1002"));

    const QJsonArray rows = KitSet::itemModeToJson(&model);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).toObject().value("examneeId").toString(), QString("0012"));
    QCOMPARE(rows.at(0).toObject().value("name").toString(), QString::fromUtf8("O'Neil 张"));
    QVERIFY(!rows.at(1).toObject().contains("name"));

    const QJsonArray again = KitSet::byteArrayToJsonAraay(KitSet::serializeItemModel(&model, {"a", "b"}));
    QCOMPARE(again.at(1).toObject().value("a").toString(), QString("1002"));
}

// Only a row whose parent is 'root' becomes a top item. g3 and g4 name each other, and g5 names an
// absent parent, so none of them appears. Field names given in lower case still match groupId and
// the others, and the id is kept under Qt::UserRole.
void TestKitSet::treeSkipsCyclesAndOrphans()
{
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(R"([
        {"groupId":"g1","groupName":"总部","parentId":"root"},
        {"groupId":"g2","groupName":"安全部","parentId":"g1"},
        {"groupId":"g3","groupName":"环","parentId":"g4"},
        {"groupId":"g4","groupName":"环2","parentId":"g3"},
        {"groupId":"g5","groupName":"孤","parentId":"missing"}])");
    QStandardItemModel model;
    KitSet::buildItemTreeMode(rows, model.invisibleRootItem(), "parentid", "groupid", "groupname");
    QCOMPARE(model.rowCount(), 1);
    QStandardItem* top = model.item(0);
    QCOMPARE(top->text(), QString::fromUtf8("总部"));
    QCOMPARE(top->data(Qt::UserRole).toString(), QString("g1"));
    QCOMPARE(top->rowCount(), 1);
    QCOMPARE(top->child(0)->text(), QString::fromUtf8("安全部"));
}

// serializePixmap gives PNG bytes, and the size survives the round trip. Bytes that are not an
// image give a null pixmap.
void TestKitSet::pixmapRoundTrip()
{
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QByteArray bytes = KitSet::serializePixmap(QPixmap::fromImage(image));
    QVERIFY(bytes.startsWith("\x89PNG"));
    const QPixmap back = KitSet::deserializePixmap(bytes);
    QCOMPARE(back.size(), QSize(8, 4));
    QVERIFY(KitSet::deserializePixmap("garbage").isNull());
}

// bankTable prefixes 'store_' only to ids made of letters, digits and underscore. Any other id,
// the empty one included, gives an empty name.
void TestKitSet::bankTableTakesPlainIdsOnly_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("table");
    QTest::newRow("new id") << "3f2a9c0d41b7" << "store_3f2a9c0d41b7";
    QTest::newRow("letters, digits, underscore") << "Bank_1" << "store_Bank_1";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("statement") << "x; drop table sys_user" << "";
    QTest::newRow("quote") << "a'b" << "";
    QTest::newRow("dash of a long uuid") << "3f2a9c0d-41b7" << "";
}

void TestKitSet::bankTableTakesPlainIdsOnly()
{
    QFETCH(QString, id);
    QFETCH(QString, table);
    QCOMPARE(KitSet::bankTable(id), table);
    // The create statement names the same table, or none, which the service refuses.
    QVERIFY(KitSet::createBankTableStatement(id).startsWith(QStringLiteral("create table %1(quesId").arg(table)));
}

// Twelve lower-case hex characters, a form bankTable accepts; two calls in a row give different
// ids.
void TestKitSet::newIdsAreTwelveHexCharacters()
{
    const QString first = KitSet::newId();
    const QString second = KitSet::newId();
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{12}$"));
    QVERIFY2(hex.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(hex.match(second).hasMatch(), qPrintable(second));
    QVERIFY(first != second);
}

QTEST_MAIN(TestKitSet)
#include "tst_kitset.moc"
