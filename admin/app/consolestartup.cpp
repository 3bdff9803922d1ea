#include "consolestartup.h"

#include "chinesefont.h"
#include "flatbarstyle.h"
#include "globaldata.h"
#include "logindialog.h"
#include "operatorstore.h"
#include "serveraddressfile.h"
#include "servicealert.h"
#include "setserveripdlg.h"
#include "tcpclient.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Console {

void ConsoleStartup::prepareApplication(QApplication& app)
{
    // Dates, numbers and the calendar in Chinese, whatever the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::setStyle(new FlatBarStyle);
    ChineseFont::applyToApplication(11);
}

bool ConsoleStartup::reachService()
{
    TcpClient probe;
    if (probe.connectServer())
        return true;
    SetServerIpDlg dialog(GlobalData::g_serverip, &ServerAddressFile::tryAddress);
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
