#include "datapump.h"
#include "mainwindow.h"
#include "prompt.h"

#include <QApplication>
#include <QSharedMemory>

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

    // One service per machine. A segment left behind by a killed service has no process
    // attached: attaching and detaching it removes it, so the restart is not refused.
    QSharedMemory instance(QApplication::applicationName());
    if (instance.attach())
        instance.detach();
    if (!instance.create(1, QSharedMemory::ReadWrite)) {
        Prompt::information(nullptr, QStringLiteral("提示："), QStringLiteral("考试服务已经运行!"));
        return 0;
    }

    if (!DataPump::createSqliteConnection()) {
        Prompt::warning(nullptr, QStringLiteral("提示"), QStringLiteral("数据库连接失败！"));
        return 0;
    }

    MainWindow window;
    return app.exec();
}
