// A workbook chosen by the operator: any bytes are opened, every sheet read, and the
// import rule applied.
#include "spreadsheetimport.h"
#include "tableheader.h"
#include "xlsxworkbook.h"

#include <QStandardItemModel>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The workbook opens by file name, so the bytes go to a temporary file first, and the flush
    // makes all of them readable before `open` is called.
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.flush();
    XlsxWorkbook book;
    if (!book.open(file.fileName()))
        return 0;
    TableHeader wanted;
    wanted.AddColumn(QStringLiteral("题型"), QStringLiteral("quesType"));
    wanted.AddColumn(QStringLiteral("题干"), QStringLiteral("descript"));
    // At most 8 sheets, and at most 50 rows by 50 columns of each, are read. This bounds the time
    // one input takes, however large the used range it claims.
    for (int i = 0; i < book.sheetNames().size() && i < 8; ++i) {
        if (!book.selectSheet(i))
            continue;
        const XlsxCellRange range = book.usedRange();
        for (int r = range.top; r <= range.bottom && r < range.top + 50; ++r)
            for (int c = range.left; c <= range.right && c < range.left + 50; ++c)
                (void)book.cellText(r, c);
        // A new model for each sheet, so one sheet's import never adds to another's rows.
        QStandardItemModel model;
        SpreadsheetImport::read(book, wanted, &model);
    }
    return 0;
}
