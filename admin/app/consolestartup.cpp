/*
 * Runs the two start-up gates in turn: first the service is probed, and an address is asked for
 * only if the probe fails; then an operator logs in.
 */
#include "consolestartup.h"

#include "globaldata.h"
#include "logindialog.h"
#include "operatorstore.h"
#include "serveraddressfile.h"
#include "servicealert.h"
#include "setserveripdlg.h"
#include "tcpclient.h"

namespace Console {

bool ConsoleStartup::reachService()
{
    TcpClient probe;
    if (probe.connectServer())
        return true;
    SetServerIpDlg dialog(GlobalData::g_serverip, &ServerAddressFile::tryAddress);
    // The start goes on only if the dialog is accepted.
    return dialog.exec() == QDialog::Accepted;
}

bool ConsoleStartup::logIn()
{
    LoginDialog dialog;
    if (dialog.bindUserList())
        return dialog.exec() == QDialog::Accepted;
    // An empty list may only mean that the operators could not be read.
    if (OperatorStore::count() == 0)
        return true;
    ServiceAlert::actionFailed(nullptr, QStringLiteral("无法读取用户列表，考务端不能打开。"));
    return false;
}

} // namespace Console
