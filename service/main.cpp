#include "clientroles.h"
#include "datapump.h"
#include "mainwindow.h"
#include "prompt.h"
#include "requestserver.h"
#include "sqlpolicy.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSharedMemory>

#include <sys/resource.h>

#include <cstdio>
#include <limits>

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

enum class InstanceClaim { Claimed, AnotherCopyRuns, Failed };

// One service per machine, through a one-byte segment. Qt keys it by the inode of a file in
// the temporary folder, and a killed service leaves its segment behind: once that folder
// has been cleaned, a new file may get the old inode and so the old key. A segment no
// process holds any more is removed (attaching and detaching it does that) and the claim
// tried again; only a segment someone holds, or one of another user, means another copy.
InstanceClaim claimInstance(QSharedMemory& instance)
{
    if (instance.create(1, QSharedMemory::ReadWrite))
        return InstanceClaim::Claimed;
    if (instance.attach())
        instance.detach();
    if (instance.create(1, QSharedMemory::ReadWrite))
        return InstanceClaim::Claimed;
    const QSharedMemory::SharedMemoryError error = instance.error();
    return error == QSharedMemory::AlreadyExists || error == QSharedMemory::PermissionDenied
               ? InstanceClaim::AnotherCopyRuns
               : InstanceClaim::Failed;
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

// The connection options; false (with the reason in *error) when one of them is wrong.
bool readConnectionOptions(const QCommandLineParser& parser, ConnectionPolicy* policy, QString* error)
{
    for (const QString& text : parser.values(QStringLiteral("allow"))) {
        ConnectionPolicy::Subnet subnet;
        if (!ConnectionPolicy::parseSubnet(text, &subnet)) {
            *error = QStringLiteral("--allow: not an address or CIDR block: %1").arg(text);
            return false;
        }
        policy->allowed.append(subnet);
    }
    const struct
    {
        const char* name;
        int* value;
        int unitMs;
    } numbers[] = {
        {"max-connections-per-address", &policy->maxConnectionsPerAddress, 1},
        {"idle-timeout", &policy->idleTimeoutMs, 1000},
        {"frame-deadline", &policy->frameDeadlineMs, 1000},
    };
    for (const auto& number : numbers) {
        const QString name = QString::fromLatin1(number.name);
        if (!parser.isSet(name))
            continue;
        bool ok = false;
        const int value = parser.value(name).toInt(&ok);
        if (!ok || value < 1 || value > std::numeric_limits<int>::max() / number.unitMs) {
            *error = QStringLiteral("--%1: not a positive whole number: %2").arg(name, parser.value(name));
            return false;
        }
        *number.value = value * number.unitMs;
    }
    return true;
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
    const StoreOptions storeOptions;
    storeOptions.addTo(parser);
    const ConnectionPolicy defaults;
    parser.addOptions({
        {QStringLiteral("allow"),
         QStringLiteral("Accept connections only from this address or CIDR block (repeatable; default: every address)."),
         QStringLiteral("CIDR")},
        {QStringLiteral("max-connections-per-address"),
         QStringLiteral("Connections one client address may hold at once (default %1).").arg(defaults.maxConnectionsPerAddress),
         QStringLiteral("N")},
        {QStringLiteral("idle-timeout"),
         QStringLiteral("Close a connection idle this many seconds (default %1).").arg(defaults.idleTimeoutMs / 1000),
         QStringLiteral("SECONDS")},
        {QStringLiteral("frame-deadline"),
         QStringLiteral("Drop a request frame not complete this many seconds after its first byte (default %1).")
             .arg(defaults.frameDeadlineMs / 1000),
         QStringLiteral("SECONDS")},
    });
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
    ServiceDir::Limits limits;
    if (!storeOptions.read(parser, &limits))
        return 2;
    DataPump::setServiceDir(
        ServiceDir(parser.isSet(serviceDir) ? parser.value(serviceDir) : QCoreApplication::applicationDirPath(), limits));
    ConnectionPolicy policy;
    QString optionError;
    if (!readConnectionOptions(parser, &policy, &optionError)) {
        std::fprintf(stderr, "%s\n", qPrintable(optionError));
        return 2;
    }
    RequestServer::configure(policy);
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

    QSharedMemory instance(QApplication::applicationName());
    switch (claimInstance(instance)) {
    case InstanceClaim::Claimed:
        break;
    case InstanceClaim::AnotherCopyRuns:
        Prompt::information(nullptr, QStringLiteral("提示："), QStringLiteral("考试服务已经运行!"));
        return 0;
    case InstanceClaim::Failed:
        Prompt::warning(nullptr, QStringLiteral("提示"),
                        QStringLiteral("考试服务无法启动：无法确认是否已有一份在运行（%1）。").arg(instance.errorString()));
        return 1;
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
