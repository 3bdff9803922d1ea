/*
 * Fills the field with the given address; OK hands its text to the probe, accepting on success and
 * warning otherwise, with the dialog left open for another try.
 */
#include "setserveripdlg.h"
#include "ui_setserveripdlg.h"

#include "prompt.h"

SetServerIpDlg::SetServerIpDlg(const QString& address, Probe probe, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SetServerIpDlg)
    , m_probe(std::move(probe))
{
    ui->setupUi(this);
    ui->lineEdit->setText(address);
}

SetServerIpDlg::~SetServerIpDlg()
{
    delete ui;
}

void SetServerIpDlg::on_btnOK_clicked()
{
    const QString address = ui->lineEdit->text();
    // Empty text is ignored without calling the probe.
    if (address.isEmpty())
        return;
    if (m_probe(address)) {
        accept();
        return;
    }
    Prompt::warning(this, QStringLiteral("连接失败"),
                    QStringLiteral("无法连接指定的IP或域名，请确认考试服务是否正常运行。"));
}

void SetServerIpDlg::on_btnCancel_clicked()
{
    reject();
}
