/*
 * Turns an .xlsx package into cell texts in two stages. open reads the package's root
 * relationships to find the workbook part, then the sheet names and their parts, the 1904 date
 * flag, the shared strings and one number format per cell style; all of these stay until the next
 * open. selectSheet then loads one sheet into a vector of Cells sorted by position, and discards
 * the previous sheet first. Each Cell's text index points into the shared-strings pool or, with
 * sheetPoolFlag set, into the sheet's own pool. Numbers become text while the sheet loads, using
 * their style's format, so cellText only has to binary-search and copy.
 */
#include "xlsxworkbook.h"

#include "xlsxpackage.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Many short texts in one buffer: a QString per text would cost more in headers and
// allocations than the text itself for a large shared-strings table.
class TextPool
{
public:
    // A text's index is its position in m_ends, which holds cumulative end offsets: appending "ab"
    // then "c" gives m_chars "abc" and m_ends {2, 3}.
    quint32 append(QStringView text)
    {
        m_chars.append(text);
        m_ends.push_back(m_chars.size());
        return quint32(m_ends.size() - 1);
    }
    quint32 size() const { return quint32(m_ends.size()); }
    QStringView at(quint32 i) const
    {
        // A text begins where the previous one ended, so at(1) in the "abc" example spans from
        // offset 2 with length 1, giving "c".
        const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
        return QStringView(m_chars).mid(begin, m_ends[i] - begin);
    }
    void clear()
    {
        m_chars.clear();
        m_ends.clear();
    }

private:
    QString m_chars;
    std::vector<qsizetype> m_ends;
};

// How a number cell is turned into text, chosen by its style's number format.
enum class NumberFormat { Number, Date, Time, DateTime };

// Built-in format ids that show dates or times, including the East Asian ones
// (27-36, 50-58) that Chinese spreadsheets use.
NumberFormat builtinNumberFormat(int id)
{
    // Ids not listed here read as plain numbers; readStyles checks a workbook's own numFmt
    // definitions with the same id before this table.
    switch (id) {
    case 14: case 15: case 16: case 17: case 27: case 28: case 29: case 30: case 31: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
        return NumberFormat::Date;
    case 18: case 19: case 20: case 21: case 32: case 33: case 34: case 35: case 45: case 46:
    case 47: case 55: case 56:
        return NumberFormat::Time;
    case 22:
        return NumberFormat::DateTime;
    default:
        return NumberFormat::Number;
    }
}

// Classifies a custom format code by the date and time letters left after removing
// quoted text, escapes, fills, paddings, [colour/locale] sections and AM/PM markers.
NumberFormat customNumberFormat(const QString& code)
{
    // Only the first section, the one for positive numbers, is examined.
    const QString firstSection = code.section(QLatin1Char(';'), 0, 0);
    QString letters;
    for (qsizetype i = 0; i < firstSection.size(); ++i) {
        const QChar c = firstSection.at(i);
        if (c == QLatin1Char('"')) {
            // The loop's ++i then steps past the closing quote; an unterminated quote ends the
            // scan and drops the rest.
            i = firstSection.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0)
                break;
        } else if (c == QLatin1Char('[')) {
            i = firstSection.indexOf(QLatin1Char(']'), i + 1);
            if (i < 0)
                break;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // A backslash escapes the next character, "_" pads by its width and "*" repeats it, so
            // that character is skipped and never counts as a date or time letter.
            ++i;
        } else {
            letters.append(c.toLower());
        }
    }
    // The "m" in AM/PM would otherwise read as a month: "h:mm AM/PM" leaves "h:mm ", which is
    // classified as Time.
    letters.remove(QStringLiteral("am/pm")).remove(QStringLiteral("a/p"));
    const bool hasDate = letters.contains(QLatin1Char('y')) || letters.contains(QLatin1Char('d'));
    const bool hasTime = letters.contains(QLatin1Char('h')) || letters.contains(QLatin1Char('s'));
    if (hasDate && hasTime)
        return NumberFormat::DateTime;
    if (hasTime)
        return NumberFormat::Time;
    // A lone "m" is a month: minutes only ever appear next to hours or seconds.
    if (hasDate || letters.contains(QLatin1Char('m')))
        return NumberFormat::Date;
    return NumberFormat::Number;
}

// Excel keeps 15 significant digits; showing more would turn 0.1+0.2 into
// 0.30000000000000004. Plain decimals within the range people type, exponents beyond.
QString numberText(double value)
{
    // Formatting with 14 digits after the exponent point and parsing back rounds to 15 significant
    // digits: 0.30000000000000004 becomes "3.00000000000000e-01", which parses to 0.3.
    const double rounded = QString::number(value, 'e', 14).toDouble();
    // Negative zero also compares equal to 0, so it prints as "0" rather than "-0".
    if (rounded == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(rounded);
    // Magnitudes from 1e-7 up to below 1e21 print as plain decimals; anything else uses 'g', so
    // 1e21 prints with an exponent.
    const char style = magnitude >= 1e-7 && magnitude < 1e21 ? 'f' : 'g';
    return QString::number(rounded, style, QLocale::FloatingPointShortest);
}

// Serials count days from the workbook's base date, with the fraction giving the time of day.
QString serialDateText(double serial, NumberFormat format, bool date1904)
{
    // 2958465 is 9999-12-31, the last day spreadsheets show.
    if (!(serial >= 0 && serial < 2958466))
        return numberText(serial);
    // Rounding to whole seconds before splitting keeps a fraction just under one day from printing
    // as 23:59:59 of the previous day. For example, serial 2.5 gives 216000 seconds, which is day
    // 2 at "12:00:00".
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QString time = QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("HH:mm:ss"));
    if (format == NumberFormat::Time)
        return time;
    QString date;
    // The 1904 system has no extra leap day, so days are added to its base directly.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days).toString(Qt::ISODate);
    else if (days == 60)  // the 29 February 1900 that the 1900 date system counts
        date = QStringLiteral("1900-02-29");
    else
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(Qt::ISODate);
    return format == NumberFormat::DateTime ? date + QLatin1Char(' ') + time : date;
}

// Cells of type "d" hold an ISO 8601 date and time.
QString isoDateText(const QString& value)
{
    // Text that is not valid ISO 8601 is shown as it was stored.
    const QDateTime dateTime = QDateTime::fromString(value, Qt::ISODate);
    if (!dateTime.isValid())
        return value;
    // A value at midnight is shown as a date alone.
    if (dateTime.time() == QTime(0, 0))
        return dateTime.date().toString(Qt::ISODate);
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Characters XML cannot carry are stored as _xHHHH_ (a literal "_x" as _x005F_x).
QString decodeEscapes(QString text)
{
    // Most strings contain no escapes, so they are returned without running the expression.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString decoded;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded.append(QStringView(text).mid(last, m.capturedStart() - last));
        // Matches are consumed left to right without overlap: "_x005F_x0041_" yields "_" from the
        // first match and keeps "x0041_" as it was.
        decoded.append(QChar(m.capturedView(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    decoded.append(QStringView(text).mid(last));
    return decoded;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each run in order.
// Phonetic guides (<rPh>) are reading aids, not part of the text.
QString readStringItem(QXmlStreamReader& xml)
{
    // Every <t> is concatenated, including those inside <r> runs, and escapes are decoded once at
    // the end. A parse error stops the loop; callers detect it through hasError.
    QString text;
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() && (xml.name() == u"si" || xml.name() == u"is"))
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"t")
            text += xml.readElementText();
        else if (xml.name() == u"rPh")
            xml.skipCurrentElement();
    }
    return decodeEscapes(text);
}

// "B12" -> column 2, row 12; false for anything else or beyond the sheet limits.
bool parseCellReference(QStringView ref, int* row, int* column)
{
    qsizetype i = 0;
    int col = 0;
    // Letters are read in bijective base 26 ("AB" is 1*26+2 = 28). The maxColumns guard stops
    // accumulating early, so a long run of letters cannot overflow int. Lowercase letters are not
    // accepted.
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && col <= XlsxWorkbook::maxColumns) {
        col = col * 26 + (ref[i].unicode() - u'A' + 1);
        ++i;
    }
    // Fails when there are no letters or no digits after them.
    if (i == 0 || i == ref.size() || col > XlsxWorkbook::maxColumns)
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // The isDigit check rejects a sign or space after the letters, which toInt alone would accept
    // (for example "A+5").
    if (!ok || r < 1 || r > XlsxWorkbook::maxRows || !ref[i].isDigit())
        return false;
    *row = r;
    *column = col;
    return true;
}

// "A1:F1", or a single cell "A1".
bool parseRange(QStringView ref, XlsxCellRange* range)
{
    const qsizetype colon = ref.indexOf(u':');
    const QStringView first = colon < 0 ? ref : ref.left(colon);
    const QStringView last = colon < 0 ? ref : ref.mid(colon + 1);
    XlsxCellRange r;
    if (!parseCellReference(first, &r.top, &r.left) || !parseCellReference(last, &r.bottom, &r.right))
        return false;
    *range = {std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
              std::max(r.left, r.right)};
    return true;
}

XlsxCellRange unite(const XlsxCellRange& a, const XlsxCellRange& b)
{
    // An empty range (top 0) is the identity, so a sheet with no dimension and no cells stays
    // empty.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
            std::max(a.right, b.right)};
}

// A relationship id attribute (r:id), whichever namespace prefix or URI it carries.
QString relationshipId(const QXmlStreamAttributes& attributes)
{
    // Matches on local name plus any namespace, so a plain id attribute without a namespace is
    // ignored.
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return QString();
}

// Spreadsheet booleans arrive as "1" or "true"; anything else counts as false.
bool isTrue(QStringView value) { return value == u"1" || value == u"true"; }

// A cell with a value; the text lives in the shared-strings pool, or in the sheet's
// own pool when sheetPoolFlag is set.
struct Cell
{
    int row;
    int column;
    // Index into the shared-strings pool, or into the sheet's own pool when sheetPoolFlag is set.
    quint32 text;

    bool operator<(const Cell& other) const
    {
        // Position alone decides the order; the text index plays no part, which lets cellText
        // search with a dummy text.
        return row != other.row ? row < other.row : column < other.column;
    }
};
// The high bit marks a sheet-pool index, so either pool can address up to 2^31 texts.
constexpr quint32 sheetPoolFlag = 0x80000000u;

}  // namespace

struct XlsxWorkbook::Private
{
    XlsxPackage package;
    QString error;
    QStringList sheetNames;
    // Parallel to sheetNames by index.
    QStringList sheetParts;  // "" when the workbook names no part for the sheet
    bool date1904 = false;
    TextPool sharedStrings;
    // Built in the order of the xf elements inside cellXfs, which is the number a cell's "s"
    // attribute refers to.
    QList<NumberFormat> cellFormats;  // by cell style index

    // Must stay sorted so that cellText's lower_bound can find cells.
    std::vector<Cell> cells;  // sorted by row, then column
    TextPool sheetTexts;
    XlsxCellRange usedRange;
    QList<XlsxCellRange> mergedRanges;

    bool readWorkbook(const QString& part);
    bool readSharedStrings(const QString& part);
    bool readStyles(const QString& part);
    bool readSheet(const QString& part);
    bool readCell(QXmlStreamReader& xml, int row, int* column, XlsxCellRange* present);
    QString cellValueText(QStringView type, const QString& value, int style) const;
    bool fail(const QString& part, const QXmlStreamReader& xml, const XlsxPartDevice& device);
    bool openPackage(const QString& fileName);
    void clearSheet();
};

bool XlsxWorkbook::Private::fail(const QString& part, const QXmlStreamReader& xml, const XlsxPartDevice& device)
{
    // A read error ends the device's data, which the parser sees as a truncated document;
    // the device's own message is the real cause.
    error = QStringLiteral("%1: %2").arg(part, device.failed() ? device.errorString() : xml.errorString());
    return false;
}

bool XlsxWorkbook::Private::openPackage(const QString& fileName)
{
    if (!package.open(fileName)) {
        error = package.errorString();
        return false;
    }
    QString workbookPart;
    // Root relationships are requested with an empty part name; if several are of type
    // officeDocument, the last one wins.
    for (const XlsxPackage::Relationship& r : package.relationships(QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = r.target;
    if (workbookPart.isEmpty()) {
        error = QStringLiteral("the file is not an .xlsx workbook");
        return false;
    }
    return readWorkbook(workbookPart);
}

bool XlsxWorkbook::Private::readWorkbook(const QString& part)
{
    std::unique_ptr<XlsxPartDevice> device = package.openPart(part);
    if (!device) {
        error = package.errorString();
        return false;
    }
    QXmlStreamReader xml(device.get());
    if (!xml.readNextStartElement() || xml.name() != u"workbook") {
        error = QStringLiteral("the file is not an .xlsx workbook");
        return false;
    }
    QStringList relationshipIds;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            // Switches serialDateText to the 1904 base for the whole workbook.
            date1904 = isTrue(xml.attributes().value(QLatin1String("date1904")));
        } else if (xml.name() == u"sheet") {
            sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
            // Kept parallel to sheetNames; an empty id later resolves to an empty part.
            relationshipIds.append(relationshipId(xml.attributes()));
        }
    }
    if (xml.hasError())
        return fail(part, xml, *device);

    QHash<QString, QString> targets;
    QString sharedStringsPart;
    QString stylesPart;
    for (const XlsxPackage::Relationship& r : package.relationships(part)) {
        targets.insert(r.id, r.target);
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            sharedStringsPart = r.target;
        else if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = r.target;
    }
    // An id without a matching relationship gives an empty part; selectSheet reports that only
    // when that sheet is chosen.
    for (const QString& id : relationshipIds)
        sheetParts.append(targets.value(id));
    // A workbook without shared strings or styles is still valid; each missing part is simply
    // skipped.
    return (sharedStringsPart.isEmpty() || readSharedStrings(sharedStringsPart))
           && (stylesPart.isEmpty() || readStyles(stylesPart));
}

bool XlsxWorkbook::Private::readSharedStrings(const QString& part)
{
    std::unique_ptr<XlsxPartDevice> device = package.openPart(part);
    if (!device) {
        error = package.errorString();
        return false;
    }
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        // Items are appended in file order, so a pool index equals the shared-string index that
        // cells store.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            sharedStrings.append(readStringItem(xml));
    }
    return !xml.hasError() || fail(part, xml, *device);
}

bool XlsxWorkbook::Private::readStyles(const QString& part)
{
    std::unique_ptr<XlsxPartDevice> device = package.openPart(part);
    if (!device) {
        error = package.errorString();
        return false;
    }
    QHash<int, NumberFormat> customFormats;
    QXmlStreamReader xml(device.get());
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The end tag is checked before the start-tag filter, so xf elements in other lists such
        // as cellStyleXfs are not counted as cell formats.
        if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellFormats = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"numFmt") {
            // Custom formats are looked up when each xf is read, so this relies on numFmt elements
            // coming before cellXfs in the part.
            customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                 customNumberFormat(attributes.value(QLatin1String("formatCode")).toString()));
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (inCellFormats && xml.name() == u"xf") {
            const int id = attributes.value(QLatin1String("numFmtId")).toInt();
            cellFormats.append(customFormats.value(id, builtinNumberFormat(id)));
        }
    }
    return !xml.hasError() || fail(part, xml, *device);
}

QString XlsxWorkbook::Private::cellValueText(QStringView type, const QString& value, int style) const
{
    if (type == u"b")
        return isTrue(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == u"str" || type == u"e")
        return decodeEscapes(value);
    if (type == u"d")
        return isoDateText(value);
    bool isNumber = false;
    // This path covers numeric cells and cells with no type; a value that does not parse as a
    // number is kept as it is.
    const double number = value.toDouble(&isNumber);
    if (!isNumber)
        return value;
    // A style index beyond the known formats reads as a plain number.
    const NumberFormat format = cellFormats.value(style, NumberFormat::Number);
    return format == NumberFormat::Number ? numberText(number) : serialDateText(number, format, date1904);
}

// Reads one <c>: its position (its reference, or the column after the previous cell)
// and, when it has a value, its text.
bool XlsxWorkbook::Private::readCell(QXmlStreamReader& xml, int row, int* column, XlsxCellRange* present)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView reference = attributes.value(QLatin1String("r"));
    int cellRow = row;
    if (reference.isEmpty()) {
        // A cell without a reference takes the column after the previous cell in its row.
        ++*column;
        if (*column > XlsxWorkbook::maxColumns || row > XlsxWorkbook::maxRows) {
            error = QStringLiteral("a cell lies beyond the sheet limits");
            return false;
        }
    } else if (!parseCellReference(reference, &cellRow, column)) {
        error = QStringLiteral("cell reference \"%1\" is invalid or beyond the sheet limits").arg(reference);
        return false;
    }
    *present = unite(*present, {cellRow, *column, cellRow, *column});

    const QString type = attributes.value(QLatin1String("t")).toString();
    // A missing "s" gives style 0.
    const int style = attributes.value(QLatin1String("s")).toInt();
    QString value;
    bool hasValue = false;
    bool isInline = false;
    // Reads up to the cell's end tag; a formula's <f> is skipped, so its cached <v> supplies the
    // text.
    while (xml.readNext() != QXmlStreamReader::Invalid && !(xml.isEndElement() && xml.name() == u"c")) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"v") {
            value = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == u"is") {
            value = readStringItem(xml);
            hasValue = isInline = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    // A parse error is left for readSheet to report through hasError; a cell without a value
    // stores nothing.
    if (xml.hasError() || !hasValue)
        return true;

    if (type == u"s" && !isInline) {
        bool ok = false;
        const uint index = value.toUInt(&ok);
        if (!ok || index >= sharedStrings.size()) {
            error = QStringLiteral("cell %1 refers to a missing shared string").arg(reference);
            return false;
        }
        // Shared strings are referenced by index rather than copied into the sheet pool.
        cells.push_back({cellRow, *column, index});
        return true;
    }
    const QString text = isInline ? value : cellValueText(type, value, style);
    // Empty texts are not stored; cellText returns "" for them anyway.
    if (!text.isEmpty())
        cells.push_back({cellRow, *column, sheetPoolFlag | sheetTexts.append(text)});
    return true;
}

bool XlsxWorkbook::Private::readSheet(const QString& part)
{
    std::unique_ptr<XlsxPartDevice> device = package.openPart(part);
    if (!device) {
        error = package.errorString();
        return false;
    }
    QXmlStreamReader xml(device.get());
    XlsxCellRange dimension;
    XlsxCellRange present;
    // Row stays 0 until the first row element sets it.
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"c") {
            if (!readCell(xml, row, &column, &present))
                return false;
        } else if (name == u"row") {
            const QStringView number = xml.attributes().value(QLatin1String("r"));
            // A row without a number follows the previous one. A non-numeric number converts to 0
            // and is rejected below. Resetting the column makes unreferenced cells start again at
            // column 1.
            row = number.isEmpty() ? row + 1 : number.toInt();
            column = 0;
            if (row < 1 || row > XlsxWorkbook::maxRows) {
                error = QStringLiteral("row \"%1\" is invalid or beyond the sheet limits").arg(number);
                return false;
            }
        } else if (name == u"dimension" || name == u"mergeCell") {
            const QStringView ref = xml.attributes().value(QLatin1String("ref"));
            XlsxCellRange range;
            if (!parseRange(ref, &range)) {
                error = QStringLiteral("range \"%1\" is invalid or beyond the sheet limits").arg(ref);
                return false;
            }
            if (name == u"dimension")
                dimension = range;
            else
                mergedRanges.append(range);
        }
    }
    if (xml.hasError())
        return fail(part, xml, *device);

    // Writers put cells in order; sort only for the rare file that does not, keeping
    // the last of any repeated reference.
    if (!std::is_sorted(cells.begin(), cells.end())) {
        // Stable sorting keeps file order among repeated references. Reversing lets unique keep
        // the last one written: B1 "x", A1 "y", B1 "z" becomes A1 "y", B1 "z".
        std::stable_sort(cells.begin(), cells.end());
        auto sameCell = [](const Cell& a, const Cell& b) { return a.row == b.row && a.column == b.column; };
        std::reverse(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end(), sameCell), cells.end());
        std::reverse(cells.begin(), cells.end());
    }
    // Widens the recorded dimension by the cells actually present, so a stale dimension loses
    // nothing.
    usedRange = unite(dimension, present);
    return true;
}

void XlsxWorkbook::Private::clearSheet()
{
    cells.clear();
    // Releases the vector's memory, so a large previous sheet does not stay allocated.
    cells.shrink_to_fit();
    sheetTexts.clear();
    usedRange = XlsxCellRange();
    mergedRanges.clear();
}

XlsxWorkbook::XlsxWorkbook() : d(std::make_unique<Private>()) {}

XlsxWorkbook::~XlsxWorkbook() = default;

bool XlsxWorkbook::open(const QString& fileName)
{
    // A fresh Private means a second open does not append to the previous workbook's sheet lists
    // or pools.
    d = std::make_unique<Private>();
    if (d->openPackage(fileName))
        return true;
    // Nothing half-read stays behind: a workbook that failed has no sheets at all.
    const QString error = d->error;
    // The failed reader is replaced by an empty one that carries only the error message.
    d = std::make_unique<Private>();
    d->error = error;
    return false;
}

QString XlsxWorkbook::errorString() const { return d->error; }

QStringList XlsxWorkbook::sheetNames() const { return d->sheetNames; }

bool XlsxWorkbook::selectSheet(int index)
{
    // Clearing first means any failure below leaves the current sheet empty.
    d->clearSheet();
    d->error.clear();
    if (index < 0 || index >= d->sheetParts.size()) {
        // The message counts sheets from 1.
        d->error = QStringLiteral("the workbook has no sheet %1").arg(index + 1);
        return false;
    }
    const QString part = d->sheetParts.at(index);
    if (part.isEmpty()) {
        d->error = QStringLiteral("sheet \"%1\" has no part in the workbook").arg(d->sheetNames.at(index));
        return false;
    }
    if (!d->readSheet(part)) {
        // Drops the cells read before the failure.
        d->clearSheet();
        return false;
    }
    return true;
}

XlsxCellRange XlsxWorkbook::usedRange() const { return d->usedRange; }

QList<XlsxCellRange> XlsxWorkbook::mergedRanges() const { return d->mergedRanges; }

QString XlsxWorkbook::cellText(int row, int column) const
{
    // The text index in the key is irrelevant, because Cell's ordering compares only row and
    // column.
    const Cell key{row, column, 0};
    const auto it = std::lower_bound(d->cells.begin(), d->cells.end(), key);
    if (it == d->cells.end() || it->row != row || it->column != column)
        return QString();
    if (it->text & sheetPoolFlag)
        return d->sheetTexts.at(it->text & ~sheetPoolFlag).toString();
    return d->sharedStrings.at(it->text).toString();
}
