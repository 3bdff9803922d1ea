/*
 * Dialog whose Ok accepts and Cancel rejects; after it closes, the caller reads the chosen column
 * and the typed value back through the two getters.
 */
#include "tfmpersonbatedit.h"
#include "ui_tfmpersonbatedit.h"

namespace Console {

TFmPersonBatEdit::TFmPersonBatEdit(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::TFmPersonBatEdit)
{
    ui->setupUi(this);
}

TFmPersonBatEdit::~TFmPersonBatEdit()
{
    delete ui;
}

QString TFmPersonBatEdit::itemColumn() const
{
    // The combo box's shown text is returned, not its index.
    return ui->comboBox->currentText();
}

QString TFmPersonBatEdit::itemValue() const
{
    return ui->lineEdit->text();
}

void TFmPersonBatEdit::on_btnOk_clicked()
{
    accept();
}

void TFmPersonBatEdit::on_btnCancel_clicked()
{
    reject();
}

} // namespace Console
