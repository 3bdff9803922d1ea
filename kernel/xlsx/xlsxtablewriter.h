#pragma once

#include <QString>

class QAbstractItemModel;

// Writes a table model as a one-sheet .xlsx workbook: the horizontal header labels in
// bold as the first row, then one row per model row, columns wide enough for their
// longest text (CJK characters counting double, capped so long texts stay readable).
//
// A sheet is named after the title with the characters spreadsheets forbid in sheet
// names ([]:*?/\) replaced by "_", outer apostrophes removed and cut to 31 characters.
//
// A cell is written as a number only when its text reads back the same from a number:
// an optional minus, no leading zeros, at most six digits before the point and nine
// after it, no trailing zeros after the point (95, 2.5, -3, 0.25). Everything else is
// text, so "0012" keeps its zeros, "2.50" its last digit, and longer digit strings,
// which are identifiers (exam numbers, card and phone numbers), are neither shown in
// scientific notation nor rounded.
//
// The workbook is built aside and then replaces fileName in one step, so a failed
// export leaves an existing file as it was. Internal to the kernel: the programs call
// KitSet::exportExcel.
class XlsxTableWriter
{
public:
    static bool write(const QString& fileName, const QString& title, const QAbstractItemModel& model,
                      QString* error);
};
