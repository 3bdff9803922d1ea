/*
 * Starts the terminal: applies the appearance, resolves the server address and connects. It then
 * runs the login and opens the maximized home screen for the examinee who logged in. Cancelling
 * either dialog ends the program with 0.
 */
#include "globaldata.h"
#include "kitset.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "serveraddressfile.h"
#include "setserveripdlg.h"
#include "tcpclient.h"
#include "terminalappearance.h"

#include <QApplication>
#include <QTranslator>

using namespace Terminal;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("exam-terminal"));

    QTranslator translator;
    TerminalAppearance::apply(translator);

    GlobalData::g_serverip = ServerAddressFile::read(KitSet::getLocalIp());
    TcpClient client;
    // When the connection fails, the address dialog is shown with tryAddress. Only its acceptance
    // lets the program go on to the login.
    if (!client.connectServer()) {
        SetServerIpDlg addressDialog(GlobalData::g_serverip, &ServerAddressFile::tryAddress);
        if (addressDialog.exec() != QDialog::Accepted)
            return 0;
    }

    LoginDialog login;
    if (login.exec() != QDialog::Accepted)
        return 0;
    MainWindow window(login.loginedExamnneId());
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    return app.exec();
}
