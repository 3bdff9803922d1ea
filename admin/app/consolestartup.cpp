#include "consolestartup.h"

#include "logindialog.h"
#include "setserveripdlg.h"
#include "tcpclient.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

void ConsoleStartup::prepareApplication(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QFont font = QApplication::font();
    font.setPointSize(11);
    QApplication::setFont(font);
}

bool ConsoleStartup::reachService()
{
    TcpClient probe;
    if (probe.connectServer())
        return true;
    SetServerIpDlg dialog;
    return dialog.exec() == QDialog::Accepted;
}

bool ConsoleStartup::logIn()
{
    LoginDialog dialog;
    if (!dialog.bindUserList())
        return true;
    return dialog.exec() == QDialog::Accepted;
}
