/*
 * Dialog listing ArchiveCarry's choices with the first selected, returning the chosen entry as a
 * Range.
 */
#include "carryrangedlg.h"
#include "ui_carryrangedlg.h"

namespace Console {

CarryRangeDlg::CarryRangeDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CarryRangeDlg)
{
    ui->setupUi(this);
    ui->labPrompt->setText(QStringLiteral("将考试数据转移到历史数据，以减轻前端数据压力及方便查阅。\r\n请选择结转范围："));
    ui->cmbRange->addItems(ArchiveCarry::choices());
    ui->cmbRange->setCurrentIndex(0);
}

CarryRangeDlg::~CarryRangeDlg()
{
    delete ui;
}

ArchiveCarry::Range CarryRangeDlg::range() const
{
    // Casts the combo index directly, relying on choices listing its entries in Range order.
    return static_cast<ArchiveCarry::Range>(ui->cmbRange->currentIndex());
}

} // namespace Console
