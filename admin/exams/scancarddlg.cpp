/*
 * Sets up the card-reading dialog. Pressing the open-device button only writes the no-device
 * message into txtMsg.
 */
#include "scancarddlg.h"
#include "ui_scancarddlg.h"

namespace Console {

ScanCardDlg::ScanCardDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ScanCardDlg)
{
    ui->setupUi(this);
}

ScanCardDlg::~ScanCardDlg()
{
    delete ui;
}

void ScanCardDlg::on_btnOpenDevice_clicked()
{
    ui->txtMsg->setText(QStringLiteral("未找到身份证读卡设备。"));
}

} // namespace Console
