/*
 * A dialog that asks for the service address, writes it through ServerAddressFile and probes it
 * with TcpClient. Only a successful probe sets GlobalData::g_serverip and accepts.
 */
#include "setserveripdlg.h"
#include "ui_setserveripdlg.h"

#include "globaldata.h"
#include "prompt.h"
#include "serveraddressfile.h"
#include "tcpclient.h"

SetServerIpDlg::SetServerIpDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SetServerIpDlg)
{
    ui->setupUi(this);
    // Starts from the current global address.
    ui->lineEdit->setText(GlobalData::g_serverip);
}

SetServerIpDlg::~SetServerIpDlg()
{
    delete ui;
}

void SetServerIpDlg::on_btnOK_clicked()
{
    const QString address = ui->lineEdit->text();
    // An empty field is ignored and the dialog stays open.
    if (address.isEmpty())
        return;
    // Stored before it is tried, so the next start offers what was typed last.
    ServerAddressFile::write(address);
    TcpClient probe;
    if (probe.connectServer(address)) {
        GlobalData::g_serverip = address;
        accept();
        return;
    }
    // After a failed probe the dialog stays open and the global address is unchanged, although the
    // file already holds the new one.
    Prompt::warning(this, QStringLiteral("连接失败"),
                    QStringLiteral("无法连接指定的IP或域名，请确认考试服务是否正常运行。"));
}

void SetServerIpDlg::on_btnCancel_clicked()
{
    reject();
}
