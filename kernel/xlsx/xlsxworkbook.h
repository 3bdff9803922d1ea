#pragma once

#include "kernel_global.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A rectangle of cells, 1-based and inclusive; all zero when there are no cells.
struct KERNEL_EXPORT XlsxCellRange
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    bool isEmpty() const { return top == 0; }
    bool operator==(const XlsxCellRange& other) const
    {
        return top == other.top && left == other.left && bottom == other.bottom && right == other.right;
    }
};

// Reads the cell texts of an .xlsx workbook, one sheet at a time.
//
// Cell texts are what a person would type to get the cell: strings as stored (rich-text
// runs joined, phonetic guides left out), numbers without a trailing ".0" and to
// Excel's 15 significant digits (3, 2.5, 0.3), booleans as TRUE/FALSE, formulas by their
// cached result, error values as shown (#DIV/0!), numbers in date formats as
// "yyyy-MM-dd", in date-and-time formats as "yyyy-MM-dd HH:mm:ss" and in time formats
// as "HH:mm:ss". Number formats other than dates are not applied.
//
// Any failure (not a zip, not a workbook, encrypted, truncated, a part too large, a
// cell reference outside the sheet limits) leaves a clear state: a workbook that did
// not open has no sheets, a sheet that did not load has no cells; errorString() says why.
class KERNEL_EXPORT XlsxWorkbook
{
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;

    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Reads the workbook's sheet list, shared strings and cell formats.
    bool open(const QString& fileName);
    QString errorString() const;

    // Sheet names in the workbook's order (the order of its tabs).
    QStringList sheetNames() const;

    // Makes sheet index (0-based) the current sheet; false when it cannot be read,
    // and the current sheet is then empty.
    bool selectSheet(int index);

    // Of the current sheet: the used range (the sheet's recorded dimension, widened to
    // every cell actually present, so a stale dimension loses nothing), its merged
    // ranges in the sheet's order, and the text of a cell (1-based; "" when empty).
    XlsxCellRange usedRange() const;
    QList<XlsxCellRange> mergedRanges() const;
    QString cellText(int row, int column) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
