/*
 * Reads a table out of the current sheet of a workbook into a QStandardItemModel. findHeaderRow
 * uses holdsTitle to pick the header row, and read then matches each wanted title to a header
 * column. One MergedColumn per found column then supplies the cell texts row by row, giving a cell
 * inside a merged range the text of the range's first cell.
 */
#include "spreadsheetimport.h"

#include "xlsxworkbook.h"

#include <QStandardItemModel>

#include <algorithm>

namespace {

bool holdsTitle(const XlsxWorkbook& book, int row, const XlsxCellRange& range, const TableHeader& wanted)
{
    for (int c = range.left; c <= range.right; ++c) {
        const QString text = book.cellText(row, c).trimmed();
        if (text.isEmpty())
            continue;
        for (int i = 0; i < wanted.length(); ++i) {
            if (text == wanted.title(i).trimmed())
                return true;
        }
    }
    return false;
}

int findHeaderRow(const XlsxWorkbook& book, const XlsxCellRange& range, const TableHeader& wanted)
{
    // Rows are 1-based: with a used range from row 3 to row 100 the search covers rows 3 to 22,
    // which lets 0 stand for no header row.
    const int last = qMin(range.bottom, range.top + SpreadsheetImport::headerSearchRows - 1);
    for (int row = range.top; row <= last; ++row) {
        if (holdsTitle(book, row, range, wanted))
            return row;
    }
    return 0;
}

// The merged ranges below the header row that cover a sheet column, by their top row.
// A cell they cover reads as the range's first cell.
class MergedColumn
{
public:
    MergedColumn(const QList<XlsxCellRange>& merged, int header, int column)
    {
        for (const XlsxCellRange& range : merged) {
            // Ranges starting on or above the header row are left out, so a title merged over the
            // header area never fills data cells.
            if (range.top > header && column >= range.left && column <= range.right)
                m_ranges.append(range);
        }
        std::sort(m_ranges.begin(), m_ranges.end(),
                  [](const XlsxCellRange& a, const XlsxCellRange& b) { return a.top < b.top; });
    }

    // Rows must be asked in rising order.
    QString text(const XlsxWorkbook& book, int row, int column)
    {
        // m_next only moves forward, so a range whose bottom lies above the asked row is passed
        // for good. With ranges on rows 5 to 8 and 12 to 13, row 6 reads the cell on row 5, row 10
        // reads its own cell, and row 12 reads the second range's first cell.
        while (m_next < m_ranges.size() && m_ranges.at(m_next).bottom < row)
            ++m_next;
        if (m_next < m_ranges.size() && m_ranges.at(m_next).top <= row) {
            const XlsxCellRange& range = m_ranges.at(m_next);
            return book.cellText(range.top, range.left);
        }
        return book.cellText(row, column);
    }

private:
    QList<XlsxCellRange> m_ranges;
    int m_next = 0;
};

} // namespace

TableHeader SpreadsheetImport::read(const XlsxWorkbook& book, const TableHeader& wanted, QStandardItemModel* model,
                                    Report* report)
{
    model->clear();
    TableHeader found;
    Report local;
    // Going through result lets callers pass no report. It is reset and starts with every wanted
    // title missing, so each early return below reports them all as missing.
    Report& result = report ? *report : local;
    result = Report();
    result.missing = wanted.headerList();
    const XlsxCellRange range = book.usedRange();
    // A used range only one column wide yields nothing.
    if (range.isEmpty() || range.right - range.left < 1)
        return found;

    const int header = findHeaderRow(book, range, wanted);
    if (header == 0)
        return found;
    result.headerRow = header;
    result.missing.clear();
    for (int i = 0; i < wanted.length(); ++i) {
        const QString title = wanted.title(i).trimmed();
        int column = range.left;
        // The scan stops at the first header cell holding the title, so a title that appears twice
        // takes its leftmost cell.
        while (column <= range.right && book.cellText(header, column).trimmed() != title)
            ++column;
        if (column > range.right) {
            result.missing.append(wanted.title(i));
            continue;
        }
        TableColumn match = wanted.column(i);
        match.index = column;
        found.append(match);
    }
    // With the header on row 3 and the used range ending on row 10, rows is 7, and sheet rows 4 to
    // 10 become model rows 0 to 6.
    const int rows = range.bottom - header;
    if (rows < 1)
        return found;

    const QList<XlsxCellRange> merged = book.mergedRanges();
    QList<MergedColumn> columns;
    for (int j = 0; j < found.length(); ++j)
        columns.append(MergedColumn(merged, header, found.index(j)));
    model->setColumnCount(found.length());
    model->setHorizontalHeaderLabels(found.headerList());
    model->setRowCount(rows);
    for (int k = 0; k < rows; ++k) {
        const int sheetRow = header + 1 + k;
        for (int j = 0; j < found.length(); ++j) {
            // Each columns[j] must be asked rows in rising order, which the outer loop over k
            // keeps.
            const QString text = columns[j].text(book, sheetRow, found.index(j)).trimmed();
            if (!text.isEmpty())
                model->setItem(k, j, new QStandardItem(text));
        }
    }
    return found;
}
