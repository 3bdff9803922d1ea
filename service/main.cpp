#include "clientroles.h"
#include "datapump.h"
#include "mainwindow.h"
#include "prompt.h"
#include "sqlpolicy.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSharedMemory>

#include <cstdio>

#include <sys/resource.h>

namespace {
// A hall of terminals keeps one connection each: lift the descriptor limit from the
// usual 1024 to what the system allows.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}
} // namespace

int main(int argc, char* argv[])
{
    raiseDescriptorLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("exam-service"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Installed under /usr the program's own directory is no place for data: a server
    // names its state directory here. Without the option the service directory stays the
    // program's own, as for a copy unpacked into one folder.
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption serviceDir(QStringLiteral("service-dir"),
                                        QStringLiteral("Directory holding data/zevanoexam.db and the file store."),
                                        QStringLiteral("DIR"));
    parser.addOption(serviceDir);
    const QCommandLineOption console(QStringLiteral("console"),
                                     QStringLiteral("Addresses of the exam office (repeatable), e.g. 192.168.10.0/24: "
                                                    "they get the console's rights, every other address the "
                                                    "terminal's. Default: every address."),
                                     QStringLiteral("CIDR"));
    parser.addOption(console);
    const QCommandLineOption timeLimit(QStringLiteral("statement-time-limit"),
                                       QStringLiteral("Seconds a client's SQL statement may run before it fails "
                                                      "(0: no limit). Default: %1.")
                                           .arg(SqlPolicy::DefaultTimeLimitMs / 1000),
                                       QStringLiteral("SECONDS"));
    parser.addOption(timeLimit);
    parser.process(app);
    if (parser.isSet(serviceDir))
        DataPump::setServiceDir(parser.value(serviceDir));
    for (const QString& network : parser.values(console)) {
        if (!ClientRoles::addConsoleNetwork(network)) {
            std::fprintf(stderr, "exam-service: --console %s is no address or network\n", qPrintable(network));
            return 2;
        }
    }
    if (parser.isSet(timeLimit)) {
        bool ok = false;
        const double seconds = parser.value(timeLimit).toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 24 * 3600) {
            std::fprintf(stderr, "exam-service: --statement-time-limit wants seconds (0 or more)\n");
            return 2;
        }
        SqlPolicy::setTimeLimitMs(qRound(seconds * 1000));
    }

    // One service per machine. A segment left behind by a killed service has no process
    // attached: attaching and detaching it removes it, so the restart is not refused.
    QSharedMemory instance(QApplication::applicationName());
    if (instance.attach())
        instance.detach();
    if (!instance.create(1, QSharedMemory::ReadWrite)) {
        Prompt::information(nullptr, QStringLiteral("提示："), QStringLiteral("考试服务已经运行!"));
        return 0;
    }

    // Checked here so that no window appears over a missing or damaged database; the
    // request server opens its own connection on its database thread.
    if (!DataPump::createSqliteConnection()) {
        Prompt::warning(nullptr, QStringLiteral("提示"), QStringLiteral("数据库连接失败！"));
        return 0;
    }
    DataPump::closeConnection();

    MainWindow window;
    return app.exec();
}
