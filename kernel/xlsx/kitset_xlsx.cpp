/*
 * Connects the console's import and export to the workbook reader and writer, and logs each
 * failure under the xlsx category.
 */
#include "kitset.h"

#include "kernellog.h"
#include "spreadsheetimport.h"
#include "xlsxtablewriter.h"
#include "xlsxworkbook.h"

#include <QStandardItemModel>

QStandardItemModel* KitSet::importExcel(const QString& file, int sheetIndex, const TableHeader& header)
{
    // The model has no parent and is returned even on failure, so the caller always owns it and
    // must delete it.
    auto* model = new QStandardItemModel();
    XlsxWorkbook book;
    if (!book.open(file) || !book.selectSheet(sheetIndex)) {
        qCWarning(lcXlsx).noquote() << "importExcel:" << file << book.errorString();
        return model;
    }
    const TableHeader found = SpreadsheetImport::read(book, header, model);
    // The read labels columns with their titles; these are replaced by field names so later code
    // finds columns by database field.
    if (model->columnCount() > 0)
        model->setHorizontalHeaderLabels(found.fieldList());
    return model;
}

bool KitSet::exportExcel(const QString& fileName, const QString& title, const QAbstractItemModel* model)
{
    QString error;
    if (model && XlsxTableWriter::write(fileName, title, *model, &error))
        return true;
    qCWarning(lcXlsx).noquote() << "exportExcel:" << fileName << (model ? error : QStringLiteral("no model"));
    return false;
}
