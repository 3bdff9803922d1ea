#pragma once

#include "kernel_global.h"
#include "tableheader.h"

class QStandardItemModel;
class XlsxWorkbook;

// The one rule by which the console reads a table out of a sheet, shared by the import
// dialog and KitSet::importExcel so both take the same rows from the same file.
//
// The header row is row 1, or the row below the last merged range when the sheet has
// merged cells (a merged title above the header). A wanted column is found when a
// header cell's text equals its title exactly, case and spaces included; when a title
// occurs twice in the header row, its first cell is taken. A sheet needs at least two
// columns, three rows and two rows below the header row: a header with one data row
// yields nothing.
class KERNEL_EXPORT SpreadsheetImport
{
public:
    // Fills model from the current sheet of book: one column per found column in the
    // order of wanted, header labels their titles; one row per sheet row from below the
    // header row to the end of the used range, empty sheet rows included. Cell texts are
    // trimmed; empty ones get no item. Returns the found columns, each with the 1-based
    // sheet column it came from as index. The model is left empty (no rows, no columns)
    // when the sheet yields no rows.
    static TableHeader read(const XlsxWorkbook& book, const TableHeader& wanted, QStandardItemModel* model);
};
