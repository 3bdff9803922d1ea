/*
 * Tests KitSet's Excel export, both as an outside reader sees it and as KitSet's own import reads
 * it back. initTestCase writes one table of awkward values into a temporary folder, runs an
 * openpyxl script over it once, and keeps the JSON result in m_readBack and the values in m_cases.
 * openpyxlSeesTheTable, cellTypes and cellTypes_data read only that stored state, so they depend
 * on initTestCase running first, which QtTest does before any data function. The remaining tests
 * each write their own file in m_dir. They check the round trip through importExcel, sheet names
 * through XlsxWorkbook, and failures that must leave no file, or the old file, behind.
 */
#include "kitset.h"
#include "xlsxworkbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Exports checked twice: read back by openpyxl, an independent reader, for what office
// programs will see (types, bold header, widths, sheet name), and re-imported by the
// kernel for the round trip the bank export and import rely on.
class TestXlsxExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openpyxlSeesTheTable();
    void cellTypes_data();
    void cellTypes();
    void exportThenImportGivesTheSameRows();
    void sheetNameFromTitle_data();
    void sheetNameFromTitle();
    void unwritableTargetFails_data();
    void unwritableTargetFails();
    void failedExportKeepsTheExistingFile();

private:
    // Returns the script's JSON output, or an empty object when the process fails, times out or
    // exits non-zero, logging its error output.
    QJsonObject readWithOpenpyxl(const QString& file);

    // Holds every file the tests write; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QJsonObject m_readBack;  // of the table written in initTestCase
    QStringList m_cases;     // its first column, one case per row
};

namespace {

// Builds a rows × headers model that the caller owns. Empty strings, and cells past the end of a
// short row, get no item at all, so item() returns null there.
QStandardItemModel* tableModel(const QStringList& headers, const QList<QStringList>& rows)
{
    auto* model = new QStandardItemModel(int(rows.size()), int(headers.size()));
    model->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            if (!rows.at(r).at(c).isEmpty())
                model->setItem(r, c, new QStandardItem(rows.at(r).at(c)));
    return model;
}

}  // namespace

QJsonObject TestXlsxExport::readWithOpenpyxl(const QString& file)
{
    QProcess python;
    // The script is found under ZEVANO_SOURCE_DIR, which initTestCase requires to be set; the xlsx
    // path is its only argument.
    python.start(QStringLiteral(OPENPYXL_PYTHON),
                 {qEnvironmentVariable("ZEVANO_SOURCE_DIR") + QStringLiteral("/tests/xlsx/openpyxl_readback.py"), file});
    // Waits up to 60 seconds; waitForFinished also returns false when the process never started.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.errorString() << python.readAllStandardError();
        return QJsonObject();
    }
    // Output that is not a JSON object also yields an empty object, which initTestCase treats as
    // failure.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

void TestXlsxExport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!qEnvironmentVariable("ZEVANO_SOURCE_DIR").isEmpty(), "ZEVANO_SOURCE_DIR must name the source tree");
    QVERIFY(m_dir.isValid());

    // Plain numbers are mixed with text that only looks numeric: leading zeros, long ID-like digit
    // runs, trailing zeros, an exponent, a plus sign, a bare leading dot, formula-like text and a
    // newline.
    m_cases = QStringList{"95", "2.5", "-3", "0", "0.25", "-0.5", "999999", "1000000", "0012", "20240001",
                          "13800138000", "110105199001011234", "2.50", "3.0", "1e5", "+5", "-0", ".5",
                          "=1+1", "单选题", "第一行\n第二行"};
    const QString note = QStringLiteral("二十个汉字二十个汉字二十个汉字二十个汉字");
    QList<QStringList> rows;
    for (const QString& value : m_cases)
        rows.append({value, note, QString()});
    // Only the first row gets the 200-character text in the third column. That one cell sets the
    // column's width, and the second data row leaves it empty.
    rows[0][2] = QString(200, QLatin1Char('x'));
    const std::unique_ptr<QStandardItemModel> model(
        tableModel({QStringLiteral("值"), QStringLiteral("说明"), QStringLiteral("长文")}, rows));

    const QString file = m_dir.filePath(QStringLiteral("table.xlsx"));
    QVERIFY(KitSet::exportExcel(file, QStringLiteral("人员名单"), model.get()));
    m_readBack = readWithOpenpyxl(file);
    QVERIFY2(!m_readBack.isEmpty(), "openpyxl could not read the export");
}

void TestXlsxExport::openpyxlSeesTheTable()
{
    // Exactly one sheet, named after the title passed to exportExcel.
    QCOMPARE(m_readBack.value("sheets").toArray(), QJsonArray{QStringLiteral("人员名单")});
    const QJsonArray rows = m_readBack.value("rows").toArray();
    // One header row plus one row per case.
    QCOMPARE(rows.size(), m_cases.size() + 1);

    const QJsonArray header = rows.at(0).toArray();
    QCOMPARE(header.size(), 3);
    for (const QJsonValue& cell : header)
        QVERIFY(cell.toObject().value("bold").toBool());
    QCOMPARE(header.at(1).toObject().value("value").toString(), QStringLiteral("说明"));
    const QJsonObject data = rows.at(1).toArray().at(1).toObject();
    QVERIFY(!data.value("bold").toBool());
    QCOMPARE(data.value("value").toString(), QStringLiteral("二十个汉字二十个汉字二十个汉字二十个汉字"));
    // The second data row's third cell was never set, so openpyxl must report no value there.
    QVERIFY(rows.at(2).toArray().at(2).toObject().value("value").isNull());

    // A short column keeps a usable width; twenty Chinese characters need about forty
    // character widths; a 200-character text is capped.
    const QJsonArray widths = m_readBack.value("widths").toArray();
    QCOMPARE(widths.size(), 3);
    QVERIFY2(widths.at(0).toDouble() >= 8, qPrintable(QString::number(widths.at(0).toDouble())));
    QVERIFY2(widths.at(1).toDouble() >= 40, qPrintable(QString::number(widths.at(1).toDouble())));
    QVERIFY2(widths.at(2).toDouble() >= widths.at(1).toDouble() && widths.at(2).toDouble() <= 65,
             qPrintable(QString::number(widths.at(2).toDouble())));
}

void TestXlsxExport::cellTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");  // openpyxl's: n number, s string, f formula

    // Only these seven are expected as number cells. Every other case, including "1000000",
    // "2.50", "1e5" and "=1+1", must be a string cell holding its exact text, so "=1+1" is not a
    // formula.
    const QStringList numbers{"95", "2.5", "-3", "0", "0.25", "-0.5", "999999"};
    for (const QString& text : m_cases)
        QTest::newRow(qPrintable(text)) << text << (numbers.contains(text) ? "n" : "s");
}

void TestXlsxExport::cellTypes()
{
    QFETCH(QString, text);
    QFETCH(QString, type);

    const QJsonArray rows = m_readBack.value("rows").toArray();
    // A case's row is its index plus one for the header; its value sits in column 0.
    const QJsonObject cell = rows.at(m_cases.indexOf(text) + 1).toArray().at(0).toObject();
    QCOMPARE(cell.value("type").toString(), type);
    if (type == QLatin1String("n"))
        QCOMPARE(cell.value("value").toDouble(), text.toDouble());
    else
        QCOMPARE(cell.value("value").toString(), text);
}

void TestXlsxExport::exportThenImportGivesTheSameRows()
{
    const QStringList headers{"考号", "姓名", "成绩", "备注"};
    // Each value must come back exactly: CRLF and tab, markup and quotes, an all-empty row, text
    // shaped like the _xHHHH_ escape, and formula-like text.
    const QList<QStringList> rows{
        {"0012", "张三", "95", "第一行\r\n第二行\t制表"},
        {"20240001", "李四", "2.5", "<b>&\"引号\"</b>"},
        {"", "", "", ""},
        {"20240003", "王五", "", "_x0041_ 不是转义"},
        {"20240004", "赵六", "3.0", "=SUM(A1:A2)"},
    };
    const std::unique_ptr<QStandardItemModel> model(tableModel(headers, rows));
    const QString file = m_dir.filePath(QStringLiteral("round trip.xlsx"));
    QVERIFY(KitSet::exportExcel(file, QStringLiteral("成绩清单"), model.get()));

    TableHeader columns;
    const QStringList fields{"examneeId", "name", "score", "notes"};
    // Maps each spreadsheet header to a field name; the imported model's header labels are those
    // field names, as checked below.
    for (int i = 0; i < headers.size(); ++i)
        columns.AddColumn(headers.at(i), fields.at(i));
    const std::unique_ptr<QStandardItemModel> back(KitSet::importExcel(file, 0, columns));
    // The all-empty row still counts, so five rows come back.
    QCOMPARE(back->rowCount(), int(rows.size()));
    QCOMPARE(back->columnCount(), int(headers.size()));
    for (int c = 0; c < fields.size(); ++c)
        QCOMPARE(back->horizontalHeaderItem(c)->text(), fields.at(c));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(back->item(r, c) ? back->item(r, c)->text() : QString(), rows.at(r).at(c));
}

void TestXlsxExport::sheetNameFromTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheetName");

    QTest::newRow("plain") << "数学题目" << "数学题目";
    QTest::newRow("forbidden characters") << "a/b\\c?d*e[f]g:h" << "a_b_c_d_e_f_g_h";
    QTest::newRow("31 characters kept") << QString(31, QChar(0x9898)) << QString(31, QChar(0x9898));
    QTest::newRow("longer cut to 31") << QString(40, QChar(0x9898)) << QString(31, QChar(0x9898));
    // Thirty 'a' plus the emoji, which is two UTF-16 units, make 32 units but 31 characters. The
    // expected name keeps the whole pair and drops only "b", so the 31 limit counts code points.
    QTest::newRow("pair not split")
        << QString(30, QLatin1Char('a')) + QStringLiteral("😀b") << QString(30, QLatin1Char('a')) + QStringLiteral("😀");
    QTest::newRow("outer apostrophes") << "'成绩'" << "成绩";
    QTest::newRow("empty") << "" << "Sheet1";
    QTest::newRow("reserved") << "History" << "History_";
}

void TestXlsxExport::sheetNameFromTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, sheetName);

    const std::unique_ptr<QStandardItemModel> model(tableModel({"题干"}, {{"1+1"}}));
    const QString file = m_dir.filePath(QStringLiteral("named.xlsx"));
    QVERIFY(KitSet::exportExcel(file, title, model.get()));
    // Sheet names are read with the project's own XlsxWorkbook rather than openpyxl.
    XlsxWorkbook book;
    QVERIFY2(book.open(file), qPrintable(book.errorString()));
    QCOMPARE(book.sheetNames(), QStringList{sheetName});
}

void TestXlsxExport::unwritableTargetFails_data()
{
    QTest::addColumn<QString>("path");

    // An empty file, so that a path below it has a file where a folder should be.
    QFile plain(m_dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Both hold for root too, unlike permission bits.
    QTest::newRow("folder missing") << m_dir.filePath(QStringLiteral("missing/folder/out.xlsx"));
    QTest::newRow("folder is a file") << plain.fileName() + QStringLiteral("/out.xlsx");
}

void TestXlsxExport::unwritableTargetFails()
{
    QFETCH(QString, path);

    const std::unique_ptr<QStandardItemModel> model(tableModel({"题干"}, {{"1+1"}}));
    QVERIFY(!KitSet::exportExcel(path, QStringLiteral("题目"), model.get()));
    // A failed export must leave nothing at the target path.
    QVERIFY(!QFile::exists(path));
}

void TestXlsxExport::failedExportKeepsTheExistingFile()
{
    const QString file = m_dir.filePath(QStringLiteral("existing.xlsx"));
    const std::unique_ptr<QStandardItemModel> good(tableModel({"题干"}, {{"旧内容"}, {"第二行"}}));
    QVERIFY(KitSet::exportExcel(file, QStringLiteral("题目"), good.get()));
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    // Bytes of the good export, for a byte-for-byte comparison after the failing attempt.
    const QByteArray bytes = before.readAll();
    before.close();

    // Spreadsheet cells hold at most 32,767 characters.
    const std::unique_ptr<QStandardItemModel> tooLong(tableModel({"题干"}, {{QString(40000, QLatin1Char('x'))}}));
    // 40,000 characters exceed the cell limit, so this export must fail and leave the earlier file
    // exactly as it was.
    QVERIFY(!KitSet::exportExcel(file, QStringLiteral("题目"), tooLong.get()));
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

// QStandardItemModel needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
