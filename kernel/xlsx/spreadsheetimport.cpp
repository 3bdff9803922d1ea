#include "spreadsheetimport.h"

#include "xlsxworkbook.h"

#include <QStandardItemModel>

namespace {

int headerRow(const XlsxWorkbook& book)
{
    const QList<XlsxCellRange> merged = book.mergedRanges();
    return merged.isEmpty() ? 1 : merged.last().bottom + 1;
}

}  // namespace

TableHeader SpreadsheetImport::read(const XlsxWorkbook& book, const TableHeader& wanted, QStandardItemModel* model)
{
    model->clear();
    TableHeader found;
    const XlsxCellRange range = book.usedRange();
    if (range.right - range.left < 1 || range.bottom - range.top < 2)
        return found;

    const int header = headerRow(book);
    const int sheetColumns = range.right - range.left + 1;
    for (int i = 0; i < wanted.length(); ++i) {
        for (int c = 1; c <= sheetColumns; ++c) {
            if (book.cellText(header, c) == wanted.title(i)) {
                TableColumn column = wanted.column(i);
                column.index = c;
                found.append(column);
                break;
            }
        }
    }
    const int lastRow = (range.bottom - range.top) - header;
    if (found.isEmpty() || lastRow < 1)
        return found;

    model->setColumnCount(found.length());
    model->setHorizontalHeaderLabels(found.headerList());
    model->setRowCount(lastRow + 1);
    for (int k = 0; k <= lastRow; ++k) {
        const int sheetRow = header + 1 + k;
        for (int j = 0; j < found.length(); ++j) {
            const QString text = book.cellText(sheetRow, found.index(j)).trimmed();
            if (!text.isEmpty())
                model->setItem(k, j, new QStandardItem(text));
        }
    }
    return found;
}
