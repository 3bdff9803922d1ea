#include "datapump.h"
#include "mainwindow.h"
#include "prompt.h"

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

// What uploads (WriteFile, CopyFile) may take of the service's disk; paper saves and
// database commits may use the reserve.
struct StoreOptions
{
    static constexpr qint64 Mib = 1024 * 1024;
    const ServiceDir::Limits defaults;
    const QCommandLineOption reserveMib{
        QStringLiteral("disk-reserve-mib"),
        QStringLiteral("Uploads leave at least this many MiB of the disk free (default %1).")
            .arg(defaults.reserveBytes / Mib),
        QStringLiteral("MIB")};
    const QCommandLineOption reservePercent{
        QStringLiteral("disk-reserve-percent"),
        QStringLiteral("Uploads leave at least this share of the disk free, in per cent (default %1).")
            .arg(defaults.reservePercent),
        QStringLiteral("PERCENT")};
    const QCommandLineOption maxUploadMib{
        QStringLiteral("max-upload-mib"),
        QStringLiteral("Largest file or paper a client may store, in MiB (default %1).")
            .arg(defaults.maxFileBytes / Mib),
        QStringLiteral("MIB")};

    void addTo(QCommandLineParser& parser) const { parser.addOptions({reserveMib, reservePercent, maxUploadMib}); }

    // False, with a line on the standard error, for a value that is no number in range.
    bool read(const QCommandLineParser& parser, ServiceDir::Limits* limits) const
    {
        bool valid = true;
        auto number = [&](const QCommandLineOption& option, qint64 fallback, qint64 max) {
            if (!parser.isSet(option))
                return fallback;
            bool ok = false;
            const qint64 value = parser.value(option).toLongLong(&ok);
            if (!ok || value < 0 || value > max) {
                std::fprintf(stderr, "exam-service: --%s takes a number from 0 to %lld\n",
                             qPrintable(option.names().constFirst()), static_cast<long long>(max));
                valid = false;
            }
            return value;
        };
        constexpr qint64 maxMib = 1LL << 30;
        limits->reserveBytes = number(reserveMib, defaults.reserveBytes / Mib, maxMib) * Mib;
        limits->reservePercent = int(number(reservePercent, defaults.reservePercent, 100));
        limits->maxFileBytes = number(maxUploadMib, defaults.maxFileBytes / Mib, maxMib) * Mib;
        return valid;
    }
};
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
    const StoreOptions storeOptions;
    storeOptions.addTo(parser);
    parser.process(app);
    ServiceDir::Limits limits;
    if (!storeOptions.read(parser, &limits))
        return 2;
    DataPump::setServiceDir(
        ServiceDir(parser.isSet(serviceDir) ? parser.value(serviceDir) : QCoreApplication::applicationDirPath(), limits));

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
