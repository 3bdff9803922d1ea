#pragma once

#include "kernel_global.h"
#include "tableheader.h"

#include <QStringList>

class QStandardItemModel;
class XlsxWorkbook;

// The one rule by which the console reads a table out of a sheet, shared by the import
// dialog and KitSet::importExcel so both take the same rows from the same file.
//
// The header row is the first row, among the first headerSearchRows of the sheet, that
// holds one of the wanted titles: rows above it (a merged title, notes) are skipped,
// and merged cells below it are data. A wanted column is found when a header cell's
// text, trimmed, equals its title, trimmed; when a title occurs twice in the header row,
// its first cell is taken. A sheet needs at least two columns; every row below the
// header row is a data row, so a header with one data row yields that row. A cell
// inside a merged range below the header row reads as the range's first cell (a
// department merged over the rows of its people belongs to each of them).
class KERNEL_EXPORT SpreadsheetImport
{
public:
    static constexpr int headerSearchRows = 20;

    // What a read found beyond the columns.
    struct Report
    {
        int headerRow = 0;      // 1-based; 0 when no row holds a wanted title
        QStringList missing;    // titles of wanted columns not in the header row
    };

    // Fills model from the current sheet of book: one column per found column in the
    // order of wanted, header labels their titles; one row per sheet row from below the
    // header row to the end of the used range, empty sheet rows included. Cell texts are
    // trimmed; empty ones get no item. Returns the found columns, each with the 1-based
    // sheet column it came from as index. The model is left empty (no rows, no columns)
    // when the sheet yields no rows.
    static TableHeader read(const XlsxWorkbook& book, const TableHeader& wanted, QStandardItemModel* model,
                            Report* report = nullptr);
};
