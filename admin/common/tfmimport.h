#pragma once

#include "tableheader.h"

#include <QByteArray>
#include <QDialog>
#include <QStandardItemModel>

#include <memory>

class XlsxWorkbook;

namespace Console {

namespace Ui {
class TFmImport;
}

// Reads a table out of an .xlsx workbook: the caller names the columns it wants by
// title and field, the operator picks the file and the sheet, and the rows below the
// sheet's title row come back keyed by field name.
class TFmImport : public QDialog
{
    Q_OBJECT
public:
    explicit TFmImport(QWidget* parent = nullptr);
    ~TFmImport() override;

    void setHeader(const TableHeader& header);
    // The preview rows with the found columns' field names as header labels; owned
    // by the dialog.
    QStandardItemModel* getFieldModelData();
    // The same rows with the found columns' titles as header labels.
    QStandardItemModel* getHeaderModelData();
    // The rows as a JSON array of objects keyed by field name; empty without rows.
    QByteArray getByteData() const;
    void setOkButtonEnable(bool enable);

private slots:
    void on_btnOpenFile_clicked();
    void on_cmbSheet_currentIndexChanged(int index);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    bool hasData() const;
    void clearPreview();
    void showPreview(QStandardItemModel* rows);

    Ui::TFmImport* ui;
    TableHeader m_header;
    TableHeader m_found;
    // The chosen file, read once: its sheets are read from it as they are chosen.
    std::unique_ptr<XlsxWorkbook> m_book;
    QStandardItemModel* m_model;
};

} // namespace Console
