/*
 * Writes a QAbstractItemModel as a one-sheet .xlsx file through libxlsxwriter. write opens the
 * destination as a QSaveFile, has writeWorkbook build the workbook in a temporary file, then
 * copies that file in and commits. writeWorkbook puts the horizontal header texts in bold on the
 * first sheet row and the model's rows below. It writes number-like texts as numbers and sizes
 * each column from its widest text.
 */
#include "xlsxtablewriter.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int maxSheetNameLength = 31;
constexpr double minColumnWidth = 8;
constexpr double maxColumnWidth = 60;

QString sheetName(const QString& title)
{
    QString name;
    int length = 0;
    for (qsizetype i = 0; i < title.size() && length < maxSheetNameLength; ++i, ++length) {
        const QChar c = title.at(i);
        name.append(QStringLiteral("[]:*?/\\").contains(c) ? QLatin1Char('_') : c);
        if (c.isHighSurrogate() && i + 1 < title.size())
            name.append(title.at(++i));
    }
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.isEmpty())
        return QStringLiteral("Sheet1");
    // Excel keeps this name for its change-tracking sheet.
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        name.append(QLatin1Char('_'));
    return name;
}

bool isNumberText(const QString& text)
{
    // Accepts plain decimals of up to six integer digits with no leading zero, and a fraction of
    // at most nine digits that does not end in 0. So 42, -3.5 and 0.25 become numbers, while 007,
    // 1.50, 1234567, 1e3 and -0 stay text and keep their exact form.
    static const QRegularExpression number(QStringLiteral("^(?!-0$)-?(0|[1-9][0-9]{0,5})(\\.[0-9]{0,8}[1-9])?$"));
    return number.match(text).hasMatch();
}

// Spreadsheet readers take "_xHHHH_" in a text for an escaped character, so a literal
// one gets its underscore escaped (libxlsxwriter escapes only control characters).
QString protectEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    // A literal _x0041_ is written as _x005F_x0041_: a reader turns the first escape back into an
    // underscore and keeps x0041_ as text.
    return QString(text).replace(escape, QStringLiteral("_x005F_\\1"));
}

bool isWide(char16_t u)
{
    // Code units in these ranges count double. A character outside the Basic Multilingual Plane
    // arrives as two surrogates, neither of them in these ranges, so it also counts as two.
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
           || (u >= 0xFFE0 && u <= 0xFFE6);
}

// Width in Excel's character units of the longest line.
int displayWidth(const QString& text)
{
    int widest = 0;
    int width = 0;
    // For "ab\n中文" the result is 4: the first line is 2 wide, and the second holds two wide
    // characters of 2 each.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            width = 0;
            continue;
        }
        width += isWide(c.unicode()) ? 2 : 1;
        widest = std::max(widest, width);
    }
    return widest;
}

QString cellError(int row, int column, lxw_error status)
{
    // row and column are 0-based sheet positions printed 1-based, so model row r, passed as r + 1,
    // shows as row r + 2.
    return QStringLiteral("row %1, column %2: %3").arg(row + 1).arg(column + 1).arg(QString::fromUtf8(lxw_strerror(status)));
}

bool writeWorkbook(const QByteArray& path, const QString& title, const QAbstractItemModel& model, QString* error)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    // One sheet row goes to the header, hence rows + 1.
    if (rows + 1 > LXW_ROW_MAX || columns > LXW_COL_MAX) {
        *error = QStringLiteral("the table is larger than a sheet");
        return false;
    }
    lxw_workbook* workbook = workbook_new(path.constData());
    if (!workbook) {
        *error = QStringLiteral("cannot start a workbook");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName(title).toUtf8().constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    lxw_error status = LXW_NO_ERROR;
    // A refused sheet name sets an error status, so every loop below is skipped, yet the workbook
    // still reaches workbook_close.
    if (!sheet) {
        status = LXW_ERROR_PARAMETER_VALIDATION;
        *error = QStringLiteral("the sheet name \"%1\" is not accepted").arg(sheetName(title));
    }
    std::vector<int> widths(size_t(columns), 0);
    for (int c = 0; c < columns && status == LXW_NO_ERROR; ++c) {
        const QString text = model.headerData(c, Qt::Horizontal).toString();
        widths[size_t(c)] = displayWidth(text);
        status = worksheet_write_string(sheet, 0, lxw_col_t(c), protectEscapes(text).toUtf8().constData(), bold);
        if (status != LXW_NO_ERROR)
            *error = cellError(0, c, status);
    }
    for (int r = 0; r < rows && status == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < columns && status == LXW_NO_ERROR; ++c) {
            const QString text = model.index(r, c).data().toString();
            if (text.isEmpty())
                continue;
            widths[size_t(c)] = std::max(widths[size_t(c)], displayWidth(text));
            status = isNumberText(text)
                         ? worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), text.toDouble(), nullptr)
                         : worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                                  protectEscapes(text).toUtf8().constData(), nullptr);
            if (status != LXW_NO_ERROR)
                *error = cellError(r + 1, c, status);
        }
    }
    for (int c = 0; c < columns && status == LXW_NO_ERROR; ++c) {
        // Two characters of padding are added before clamping: a widest text of 4 gives 8, 10
        // gives 12, and 80 gives 60.
        const double width = std::clamp(widths[size_t(c)] + 2.0, minColumnWidth, maxColumnWidth);
        status = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    // Closing also frees the workbook, so it happens whether or not the cells went in.
    const lxw_error closed = workbook_close(workbook);
    if (status == LXW_NO_ERROR && closed != LXW_NO_ERROR)
        *error = QString::fromUtf8(lxw_strerror(closed));
    return status == LXW_NO_ERROR && closed == LXW_NO_ERROR;
}

}  // namespace

// error must not be null: every failure writes its text there.
bool XlsxTableWriter::write(const QString& fileName, const QString& title, const QAbstractItemModel& model,
                            QString* error)
{
    // The destination is opened first, so an unwritable path fails before any work. QSaveFile
    // replaces the file only on commit(), so each early return leaves an existing file as it was.
    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = target.errorString();
        return false;
    }
    QTemporaryFile scratch(QDir::tempPath() + QStringLiteral("/export-XXXXXX.xlsx"));
    if (!scratch.open()) {
        *error = scratch.errorString();
        return false;
    }
    // It is closed so libxlsxwriter can write the path itself; the QTemporaryFile still removes
    // the file when write returns.
    scratch.close();
    if (!writeWorkbook(QFile::encodeName(scratch.fileName()), title, model, error))
        return false;

    // The built workbook is copied into the save file in pieces of 64 KiB.
    QFile built(scratch.fileName());
    if (!built.open(QIODevice::ReadOnly)) {
        *error = built.errorString();
        return false;
    }
    // A failed write makes commit() fail, so the loop need not check each one.
    while (!built.atEnd())
        target.write(built.read(1 << 16));
    if (!target.commit()) {
        *error = target.errorString();
        return false;
    }
    return true;
}
