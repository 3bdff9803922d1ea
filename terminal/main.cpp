#include "globaldata.h"
#include "kitset.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "serveraddressfile.h"
#include "setserveripdlg.h"
#include "tcpclient.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("exam-terminal"));

    QTranslator translator;
    if (translator.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);

    QFont font = QApplication::font();
    font.setPointSize(12);
    QApplication::setFont(font);

    GlobalData::g_serverip = ServerAddressFile::read(KitSet::getLocalIp());
    TcpClient client;
    if (!client.connectServer()) {
        SetServerIpDlg addressDialog;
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
