/*
 * Starts the console. It styles the application, then sets the service address by passing the
 * local IP to ServerAddressFile::read. Next come the start-up gates, and last the main window.
 */
#include "consoleappearance.h"
#include "consolestartup.h"
#include "globaldata.h"
#include "mainwindow.h"
#include "kitset.h"
#include "serveraddressfile.h"

#include <QApplication>

using namespace Console;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ConsoleAppearance::apply(app);
    GlobalData::g_serverip = ServerAddressFile::read(KitSet::getLocalIp());
    // If either gate fails, the program ends with 0 before any window is shown.
    if (!ConsoleStartup::reachService() || !ConsoleStartup::logIn())
        return 0;
    MainWindow window;
    window.show();
    return app.exec();
}
