/*
 * Checks XlsxWorkbook, a reader used in a fixed order. First open a file, then selectSheet an
 * index from sheetNames, then ask cellText, usedRange and mergedRanges of that sheet. Rows and
 * columns count from 1. A failed open drops every sheet the object held before. A failed
 * selectSheet drops the sheet's cells and ranges but leaves the workbook open for another
 * selectSheet.
 */
#include "xlsxworkbook.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Registers the range type so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(XlsxCellRange)

char* toString(const XlsxCellRange& r)
{
    // QTest prints a range from a failed QCOMPARE through this overload and frees the qstrdup copy
    // itself. The format is (top,left)-(bottom,right), for example (3,2)-(7,4).
    return qstrdup(QStringLiteral("(%1,%2)-(%3,%4)").arg(r.top).arg(r.left).arg(r.bottom).arg(r.right).toUtf8().constData());
}

// Reading workbooks written by another program (openpyxl, see make-xlsx-fixtures.py).
class TestXlsxWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellTexts_data();
    void cellTexts();
    void sheetsFollowTheWorkbookOrder();
    void usedRangeAndMergedRanges_data();
    void usedRangeAndMergedRanges();
    void unreadableFilesHaveNoSheets_data();
    void unreadableFilesHaveNoSheets();
    void brokenSheetsLoadNothing_data();
    void brokenSheetsLoadNothing();
    void largeSharedStringsAreRead();
    void oversizedPartIsRefused();

private:
    QString fixture(const QString& name) const { return m_fixtures + name; }

    QString m_fixtures;
    // Holds files made while the tests run, such as the empty workbook. The folder and its
    // contents go away with the object.
    QTemporaryDir m_scratch;
};

void TestXlsxWorkbook::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString source = qEnvironmentVariable("ZEVANO_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "ZEVANO_SOURCE_DIR must name the source tree");
    m_fixtures = source + QStringLiteral("/tests/xlsx/fixtures/");
    // One known fixture is checked up front, so a wrong source tree fails once here instead of in
    // every data row.
    QVERIFY(QFile::exists(fixture(QStringLiteral("values.xlsx"))));
    QVERIFY(m_scratch.isValid());
}

void TestXlsxWorkbook::cellTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    const QString values = QStringLiteral("values.xlsx");
    QTest::newRow("shared string") << values << 1 << 2 << QStringLiteral("题目");
    QTest::newRow("label in column A") << values << 2 << 1 << QStringLiteral("整数");
    // Numbers come back in their shortest form. An integer and a whole float both read as 3, and a
    // decimal reads as 2.5. A value written with 15 significant digits still reads 0.3, and a very
    // small value reads 1e-08.
    QTest::newRow("integer") << values << 2 << 2 << QStringLiteral("3");
    QTest::newRow("decimal") << values << 3 << 2 << QStringLiteral("2.5");
    QTest::newRow("whole float") << values << 4 << 2 << QStringLiteral("3");
    QTest::newRow("15 significant digits") << values << 5 << 2 << QStringLiteral("0.3");
    // Booleans read as TRUE and FALSE, in capitals.
    QTest::newRow("true") << values << 6 << 2 << QStringLiteral("TRUE");
    QTest::newRow("false") << values << 7 << 2 << QStringLiteral("FALSE");
    // Cells with a date format read as ISO text: a date only, a date and time with seconds, or a
    // time only. A custom Chinese date format gives the same ISO text.
    QTest::newRow("date") << values << 8 << 2 << QStringLiteral("2024-05-01");
    QTest::newRow("date and time") << values << 9 << 2 << QStringLiteral("2024-05-01 08:30:00");
    QTest::newRow("time") << values << 10 << 2 << QStringLiteral("08:30:00");
    QTest::newRow("custom Chinese date format") << values << 11 << 2 << QStringLiteral("2024-05-01");
    // Other number formats are not applied, so a value shown with two decimals or as a percent
    // reads as its plain number.
    QTest::newRow("two-decimal format not applied") << values << 12 << 2 << QStringLiteral("2.5");
    QTest::newRow("percent format not applied") << values << 13 << 2 << QStringLiteral("0.25");
    // Formulas read as their stored result, whether number or text, and an error value reads as
    // its error code.
    QTest::newRow("formula number result") << values << 14 << 2 << QStringLiteral("4");
    QTest::newRow("formula text result") << values << 15 << 2 << QStringLiteral("ab");
    QTest::newRow("error value") << values << 16 << 2 << QStringLiteral("#DIV/0!");
    QTest::newRow("inline string") << values << 17 << 2 << QStringLiteral("内联文本");
    // The text of the rich runs is joined, and the phonetic guide's text is left out of the
    // result.
    QTest::newRow("rich text runs, phonetic guide left out") << values << 18 << 2 << QStringLiteral("粗体 普通");
    QTest::newRow("escaped characters") << values << 19 << 2 << QStringLiteral("第一行\r第二行_x0041_");
    // An empty cell and a cell past the used range both read as empty text, not as an error.
    QTest::newRow("empty cell") << values << 20 << 2 << QString();
    // A long integer keeps all its digits with no exponent, and digits stored as text keep their
    // leading zeros (0012).
    QTest::newRow("long integer") << values << 21 << 2 << QStringLiteral("13800138000");
    QTest::newRow("tiny number") << values << 22 << 2 << QStringLiteral("1e-08");
    // Leading and trailing spaces in a string are kept exactly as stored; the reader does not
    // trim.
    QTest::newRow("spaces kept") << values << 23 << 2 << QStringLiteral("  空格  ");
    QTest::newRow("negative") << values << 24 << 2 << QStringLiteral("-7.25");
    QTest::newRow("digits stored as text") << values << 25 << 2 << QStringLiteral("0012");
    QTest::newRow("beyond the used range") << values << 100 << 30 << QString();
    // A workbook on the 1904 date system reads the same calendar date, 2024-05-01, as the date in
    // values.xlsx.
    QTest::newRow("date in the 1904 system") << QStringLiteral("date1904.xlsx") << 1 << 1 << QStringLiteral("2024-05-01");
}

void TestXlsxWorkbook::cellTexts()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);

    XlsxWorkbook book;
    QVERIFY2(book.open(fixture(file)), qPrintable(book.errorString()));
    QVERIFY2(book.selectSheet(0), qPrintable(book.errorString()));
    // QCOMPARE of QString treats null and empty as equal, so an empty expectation accepts either.
    QCOMPARE(book.cellText(row, column), expected);
}

void TestXlsxWorkbook::sheetsFollowTheWorkbookOrder()
{
    // The parts are stored under other names and folders than the tab order suggests,
    // and the last sheet's part is missing.
    XlsxWorkbook book;
    QVERIFY2(book.open(fixture(QStringLiteral("sheets.xlsx"))), qPrintable(book.errorString()));
    const QStringList names{QStringLiteral("第一"), QStringLiteral("Second"), QStringLiteral("第三"), QStringLiteral("缺失")};
    // The names follow the workbook's tab order, including the fourth sheet even though its part
    // is gone.
    QCOMPARE(book.sheetNames(), names);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(book.selectSheet(i), qPrintable(book.errorString()));
        // Each of the first three sheets has its own name in A1, which proves each index reached
        // its own part.
        QCOMPARE(book.cellText(1, 1), names.at(i));
    }
    QVERIFY(!book.selectSheet(3));
    // The error names the absent part, gone.xml.
    QVERIFY2(book.errorString().contains(QLatin1String("gone.xml")), qPrintable(book.errorString()));
    // The failed selection leaves no sheet selected, so A1 of the third sheet no longer reads.
    QCOMPARE(book.cellText(1, 1), QString());
}

void TestXlsxWorkbook::usedRangeAndMergedRanges_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<XlsxCellRange>("usedRange");

    // Ranges are {top, left, bottom, right}, so {3, 2, 7, 4} is B3:D7. Sheet 0 takes it from its
    // dimension and sheet 1 works it out from its cells. Sheet 2's stale dimension is widened to
    // A1:D7 to cover the cells.
    QTest::newRow("from the dimension") << 0 << XlsxCellRange{3, 2, 7, 4};
    QTest::newRow("computed without a dimension") << 1 << XlsxCellRange{3, 2, 7, 4};
    QTest::newRow("stale dimension widened to the cells") << 2 << XlsxCellRange{1, 1, 7, 4};
}

void TestXlsxWorkbook::usedRangeAndMergedRanges()
{
    QFETCH(int, sheet);
    QFETCH(XlsxCellRange, usedRange);

    XlsxWorkbook book;
    QVERIFY2(book.open(fixture(QStringLiteral("ranges.xlsx"))), qPrintable(book.errorString()));
    QVERIFY2(book.selectSheet(sheet), qPrintable(book.errorString()));
    QCOMPARE(book.usedRange(), usedRange);
    // The merged ranges are compared as a list, so they must come back in the order the sheet
    // stores them, not sorted. Every sheet of the file holds the same three.
    const QList<XlsxCellRange> merged{{6, 3, 7, 4}, {3, 2, 3, 3}, {5, 2, 6, 2}};
    QCOMPARE(book.mergedRanges(), merged);
    // D7 lies inside the merged C6:D7 but not at its top-left, yet it still reads its own text, so
    // merging does not hide cells.
    QCOMPARE(book.cellText(7, 4), QStringLiteral("D7"));
}

void TestXlsxWorkbook::unreadableFilesHaveNoSheets_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    // The empty file is made here, at data time, so its path exists when the row runs.
    QFile empty(m_scratch.filePath(QStringLiteral("empty.xlsx")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    // An empty reason only demands some error text, since every string contains the empty one.
    QTest::newRow("missing file") << m_scratch.filePath(QStringLiteral("nothing.xlsx")) << QString();
    QTest::newRow("empty file") << empty.fileName() << QString();
    QTest::newRow("not a zip") << fixture(QStringLiteral("not-a-zip.xlsx")) << QString();
    QTest::newRow("zip without a workbook") << fixture(QStringLiteral("plain-zip.xlsx")) << QStringLiteral("not an .xlsx");
    QTest::newRow("other office document") << fixture(QStringLiteral("document.xlsx")) << QStringLiteral("not an .xlsx");
    QTest::newRow("truncated") << fixture(QStringLiteral("truncated.xlsx")) << QString();
    QTest::newRow("password protected") << fixture(QStringLiteral("encrypted.xlsx")) << QStringLiteral("encrypted");
}

void TestXlsxWorkbook::unreadableFilesHaveNoSheets()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    // A workbook object that held a good file forgets it when the next one fails.
    XlsxWorkbook book;
    // A good file and sheet come first, so the checks below prove that the failed open cleared
    // them.
    QVERIFY(book.open(fixture(QStringLiteral("values.xlsx"))));
    QVERIFY(book.selectSheet(0));

    QVERIFY(!book.open(path));
    QVERIFY(book.sheetNames().isEmpty());
    QVERIFY(!book.errorString().isEmpty());
    QVERIFY2(book.errorString().contains(reason), qPrintable(book.errorString()));
    // With no sheets left, even index 0 cannot be selected and every query returns empty.
    QVERIFY(!book.selectSheet(0));
    QVERIFY(book.usedRange().isEmpty());
    QCOMPARE(book.cellText(1, 1), QString());
}

void TestXlsxWorkbook::brokenSheetsLoadNothing_data()
{
    QTest::addColumn<int>("sheet");

    // These are sheet indices in bad-sheets.xlsx, whose sheets 1 to 6 each carry one fault.
    // Indices 7 and -1 lie outside its seven sheets.
    QTest::newRow("row beyond the limit") << 1;
    QTest::newRow("column beyond the limit") << 2;
    QTest::newRow("dimension beyond the limits") << 3;
    QTest::newRow("merged range beyond the limits") << 4;
    QTest::newRow("missing shared string") << 5;
    QTest::newRow("damaged compressed data") << 6;
    QTest::newRow("no such sheet") << 7;
    QTest::newRow("negative index") << -1;
}

void TestXlsxWorkbook::brokenSheetsLoadNothing()
{
    QFETCH(int, sheet);

    XlsxWorkbook book;
    QVERIFY2(book.open(fixture(QStringLiteral("bad-sheets.xlsx"))), qPrintable(book.errorString()));
    QCOMPARE(book.sheetNames().size(), 7);
    // Sheet 0 is sound, so the later failure starts from a selected, readable sheet.
    QVERIFY2(book.selectSheet(0), qPrintable(book.errorString()));
    QCOMPARE(book.cellText(1, 1), QStringLiteral("标题"));

    // A refused sheet loads nothing: no partial cells or ranges survive, and nothing of sheet 0
    // remains either.
    QVERIFY(!book.selectSheet(sheet));
    QVERIFY(!book.errorString().isEmpty());
    QVERIFY(book.usedRange().isEmpty());
    QVERIFY(book.mergedRanges().isEmpty());
    QCOMPARE(book.cellText(1, 1), QString());

    // The workbook stays usable.
    QVERIFY(book.selectSheet(0));
    QCOMPARE(book.cellText(2, 1), QStringLiteral("1"));
}

void TestXlsxWorkbook::largeSharedStringsAreRead()
{
    // About 50 MB of shared strings, streamed out of a small file.
    XlsxWorkbook book;
    // The file is small, but its shared strings expand to about 50 MB, and open and selectSheet
    // must handle that size.
    QVERIFY2(book.open(fixture(QStringLiteral("large-shared-strings.xlsx"))), qPrintable(book.errorString()));
    QVERIFY2(book.selectSheet(0), qPrintable(book.errorString()));
    const QString first = book.cellText(1, 1);
    // The first string is 10000 characters long, and the last entry lands in B1.
    QCOMPARE(first.size(), 10000);
    QVERIFY(first.startsWith(QStringLiteral("甲乙丙丁戊己庚辛壬癸甲")));
    QCOMPARE(book.cellText(1, 2), QStringLiteral("最后一项"));
}

void TestXlsxWorkbook::oversizedPartIsRefused()
{
    XlsxWorkbook book;
    // A part over the limit makes the whole open fail, leaving no sheets, and the limit is named
    // in the message.
    QVERIFY(!book.open(fixture(QStringLiteral("oversized-shared-strings.xlsx"))));
    QVERIFY(book.sheetNames().isEmpty());
    QVERIFY2(book.errorString().contains(QLatin1String("128 MiB")), qPrintable(book.errorString()));
}

QTEST_GUILESS_MAIN(TestXlsxWorkbook)
#include "tst_xlsxworkbook.moc"
