/*
 * Starts the console: loads the server address, then shows the main window only if the service
 * answers and login succeeds, else exits with 0.
 */
#include "consolestartup.h"
#include "globaldata.h"
#include "mainwindow.h"
#include "serveraddress.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ConsoleStartup::prepareApplication(app);
    GlobalData::g_serverip = ServerAddress::load();
    if (!ConsoleStartup::reachService() || !ConsoleStartup::logIn())
        return 0;
    MainWindow window;
    window.show();
    return app.exec();
}
