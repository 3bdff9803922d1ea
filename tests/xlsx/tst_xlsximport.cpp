/*
 * Checks how sheets become models. KitSet::importExcel opens a workbook, reads one sheet against a
 * list of wanted column titles and returns a model whose header items are field names.
 * SpreadsheetImport::read fills a given model with the titles and returns the columns it matched,
 * each with the sheet column it came from. Fixtures sit under ZEVANO_SOURCE_DIR, and initTestCase
 * sets that path and the six wanted titles before any other test runs. Every failure case still
 * yields a model, only an empty one.
 */
#include "kitset.h"
#include "spreadsheetimport.h"
#include "xlsxworkbook.h"

#include <QStandardItemModel>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using Rows = QList<QStringList>;

// The header-row and column-matching rules on sheets written by openpyxl
// (make-xlsx-fixtures.py, import.xlsx has one sheet per case).
class TestSpreadsheetImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void importedRows_data();
    void importedRows();
    void foundColumnsCarryTheirSheetColumns();
    void unreadableInputGivesAnEmptyModel_data();
    void unreadableInputGivesAnEmptyModel();

private:
    QString fixture(const QString& name) const { return m_fixtures + name; }

    QString m_fixtures;
    // The wanted columns, each a title, a field name and a width. They are built once in
    // initTestCase and every test reads them without changing them. Their order, not the sheet's,
    // sets the order of the matched columns.
    TableHeader m_questionColumns;
};

void TestSpreadsheetImport::initTestCase()
{
    // Standard locations point at test folders, so nothing the code under test writes lands in the
    // user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    const QString source = qEnvironmentVariable("ZEVANO_SOURCE_DIR");
    // Without the variable every fixture path would be wrong, so the run stops here rather than
    // failing later with confusing misses.
    QVERIFY2(!source.isEmpty(), "ZEVANO_SOURCE_DIR must name the source tree");
    m_fixtures = source + QStringLiteral("/tests/xlsx/fixtures/");
    m_questionColumns.AddColumn(QStringLiteral("题干"), QStringLiteral("descript"), 300);
    m_questionColumns.AddColumn(QStringLiteral("题型"), QStringLiteral("quesType"), 80);
    m_questionColumns.AddColumn(QStringLiteral("分值"), QStringLiteral("score"), 60);
    m_questionColumns.AddColumn(QStringLiteral("解析"), QStringLiteral("analytic"), 200);
    m_questionColumns.AddColumn(QStringLiteral("答案"), QStringLiteral("quesKey"), 80);
    // No fixture sheet has a 图片 title, so filePath never appears among the matched fields and the
    // question sheet yields five of the six.
    m_questionColumns.AddColumn(QStringLiteral("图片"), QStringLiteral("filePath"), 80);
}

void TestSpreadsheetImport::importedRows_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Rows>("rows");

    // Header 题型|题干|答案|分值|备注|"解析 "|题干: list order wins, titles match after
    // trimming ("解析 " is 解析), the second 题干 is ignored, cells are trimmed, a cell of
    // spaces and the empty row 4 stay empty.
    QTest::newRow("question sheet")
        << 0 << QStringList{"descript", "quesType", "score", "analytic", "quesKey"}
        << Rows{{"1+1=?", "单选题", "2", "解析一", "A"},
                {"", "判断题", "2.5", "解析二", "对"},
                {"", "", "", "", ""},
                {"题干五", "多选题", "3", "", "AB"}};
    QTest::newRow("merged title above the header")
        << 1 << QStringList{"descript", "quesKey"} << Rows{{"题一", "A"}, {"题二", "B"}};
    QTest::newRow("titles and one data row") << 2 << QStringList{"descript", "quesKey"} << Rows{{"题一", "A"}};
    QTest::newRow("titles and two data rows")
        << 3 << QStringList{"descript", "quesKey"} << Rows{{"题一", "A"}, {"题二", "B"}};
    QTest::newRow("single column") << 4 << QStringList() << Rows();
    QTest::newRow("no matching title") << 5 << QStringList() << Rows();
    QTest::newRow("empty sheet") << 6 << QStringList() << Rows();
}

void TestSpreadsheetImport::importedRows()
{
    QFETCH(int, sheet);
    QFETCH(QStringList, fields);
    QFETCH(Rows, rows);

    // The caller owns the returned model, and the unique_ptr frees it when the test ends, even
    // after a failed check.
    const std::unique_ptr<QStandardItemModel> model(
        KitSet::importExcel(fixture(QStringLiteral("import.xlsx")), sheet, m_questionColumns));
    QVERIFY(model);
    // There is one column per matched field, so a sheet with no match gives zero columns and zero
    // rows.
    QCOMPARE(model->columnCount(), fields.size());
    QCOMPARE(model->rowCount(), rows.size());
    for (int c = 0; c < fields.size(); ++c)
        QCOMPARE(model->horizontalHeaderItem(c)->text(), fields.at(c));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            const QStandardItem* item = model->item(r, c);
            const QString expected = rows.at(r).at(c);
            // An empty cell gets no item at all, not an item with empty text, so an empty
            // expectation checks for a null item. A missing item is compared as a visible
            // placeholder, so a failure shows what was there instead of crashing on null.
            if (expected.isEmpty())
                QVERIFY2(!item, qPrintable(QStringLiteral("row %1 column %2 should have no item").arg(r).arg(c)));
            else
                QCOMPARE(item ? item->text() : QStringLiteral("<no item>"), expected);
        }
    }
}

void TestSpreadsheetImport::foundColumnsCarryTheirSheetColumns()
{
    XlsxWorkbook book;
    QVERIFY2(book.open(fixture(QStringLiteral("import.xlsx"))), qPrintable(book.errorString()));
    QVERIFY2(book.selectSheet(0), qPrintable(book.errorString()));
    QStandardItemModel model;
    const TableHeader found = SpreadsheetImport::read(book, m_questionColumns, &model);

    QCOMPARE(found.headerList(), (QStringList{"题干", "题型", "分值", "解析", "答案"}));
    QCOMPARE(found.fieldList(), (QStringList{"descript", "quesType", "score", "analytic", "quesKey"}));
    // Sheet columns count from 1. In 题型|题干|答案|分值|备注|解析 |题干, 题型 is column 1, the first 题干 is 2, 答案
    // is 3, 分值 is 4 and the trimmed 解析 is 6. The second 题干 at 7 is ignored.
    QCOMPARE((QList<int>{found.index(0), found.index(1), found.index(2), found.index(3), found.index(4)}),
             (QList<int>{2, 1, 4, 6, 3}));
    // The width comes from the wanted column (300 for 题干), not from the sheet.
    QCOMPARE(found.width(0), 300);
    // The dialog shows the titles; KitSet::importExcel swaps in the field names.
    QCOMPARE(model.horizontalHeaderItem(0)->text(), QStringLiteral("题干"));
    // There are four rows because the sheet's blank row 4 is kept, not skipped.
    QCOMPARE(model.rowCount(), 4);

    // Reading another sheet into the same model replaces what was there; a sheet without
    // a title row tells which titles it lacks.
    QVERIFY(book.selectSheet(5));
    SpreadsheetImport::Report report;
    const TableHeader none = SpreadsheetImport::read(book, m_questionColumns, &model, &report);
    QVERIFY(none.isEmpty());
    // When no title row is found, headerRow stays 0 and every wanted title is reported missing, in
    // the wanted order.
    QCOMPARE(report.headerRow, 0);
    QCOMPARE(report.missing, m_questionColumns.headerList());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

void TestSpreadsheetImport::unreadableInputGivesAnEmptyModel_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheet");

    QTest::newRow("not a zip") << "not-a-zip.xlsx" << 0;
    QTest::newRow("password protected") << "encrypted.xlsx" << 0;
    QTest::newRow("truncated") << "truncated.xlsx" << 0;
    // Sheet 3 of sheets.xlsx is listed in the workbook but its part is absent. import.xlsx has
    // seven sheets, so index 7 is past the end.
    QTest::newRow("sheet part missing") << "sheets.xlsx" << 3;
    QTest::newRow("sheet index out of range") << "import.xlsx" << 7;
    QTest::newRow("damaged sheet") << "bad-sheets.xlsx" << 6;
    QTest::newRow("no such file") << "absent.xlsx" << 0;
}

void TestSpreadsheetImport::unreadableInputGivesAnEmptyModel()
{
    QFETCH(QString, file);
    QFETCH(int, sheet);

    const std::unique_ptr<QStandardItemModel> model(KitSet::importExcel(fixture(file), sheet, m_questionColumns));
    // A null model never signals failure here: the caller always gets one, with no rows and no
    // columns.
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 0);
}

QTEST_GUILESS_MAIN(TestSpreadsheetImport)
#include "tst_xlsximport.moc"
