// A whole exam day played by many terminals against the real exam-service: logins,
// a synchronized start, timed saves, a synchronized hand-in; then the database and the
// paper files are checked. With --kills the service is killed with SIGKILL at random
// moments and restarted at once, and every acknowledged save is checked after each
// restart. With --hostile, attacks run while the hall saves (see Attacks), and the
// probe's saves during them are set beside its saves on the idle service. Beside the
// probe's save tail stands the disk's own: the bare durable steps of a paper's save
// (write, fsync, rename, fsync of the folder), at the hall's rate, on the same disk.
//
//   exam_day [--terminals N] [--threads T] [--minutes M] [--scale S] [--kills K] [--hostile] [--keep DIR]
#include "attacks.h"
#include "datapump.h"
#include "examsetup.h"
#include "filehelper.h"
#include "requestexecutor.h"
#include "saveprobe.h"
#include "simulation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

void liftDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())))];
}

// Round trips of one request on an otherwise idle service, sent n times.
std::vector<double> idleRoundTrips(const RequestMsg& msg, int n)
{
    std::vector<double> ms;
    QTcpSocket socket;
    if (!SaveProbe::connectToService(socket))
        return ms;
    const QByteArray frame = Frame::prependSize(msg.serialize());
    for (int i = 0; i < n; ++i) {
        double one = 0;
        if (SaveProbe::roundTrip(socket, frame, &one).isNull())
            break;
        ms.push_back(one);
    }
    return ms;
}

QByteArray roundTrip(const RequestMsg& msg)
{
    QTcpSocket socket;
    double ms = 0;
    return SaveProbe::connectToService(socket) ? SaveProbe::roundTrip(socket, Frame::prependSize(msg.serialize()), &ms)
                                               : QByteArray();
}

// The disk's own cost of a save, in the durable steps the service takes for one: a new
// file beside the paper created, written and synced, renamed over the paper, and the
// paper's folder synced. Papers of size bytes, one folder per examinee as the papers are
// kept; the saves arrive as the hall's do (each terminal every 30 simulated seconds from
// a random offset of its own), count of them spread over as many threads as the service
// has file workers. Milliseconds each.
std::vector<double> bareSaves(const QString& dir, qsizetype bytes, const Simulation::Options& hall, int count)
{
    std::vector<double> dueS;
    const int rounds = (count + hall.terminals - 1) / hall.terminals;
    for (int t = 0; t < hall.terminals; ++t) {
        const double offsetS = QRandomGenerator::global()->bounded(30.0);
        for (int k = 0; k < rounds; ++k)
            dueS.push_back((offsetS + k * 30.0) / hall.timeScale);
    }
    std::sort(dueS.begin(), dueS.end());
    dueS.resize(size_t(count));
    for (int t = 0; t < hall.terminals; ++t)
        QDir().mkpath(QString("%1/%2").arg(dir).arg(t));

    const QByteArray content(bytes, 'b');
    std::vector<double> ms;
    std::mutex lock;
    std::atomic<int> next{0};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int w = 0; w < RequestExecutor::FileWorkers; ++w) {
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                const qint64 dueNs = qint64(dueS[size_t(i)] * 1e9);
                while (clock.nsecsElapsed() < dueNs)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                const QByteArray folder = QString("%1/%2").arg(dir).arg(i % hall.terminals).toLocal8Bit();
                const QByteArray path = folder + "/paper.ep";
                const QByteArray temp = folder + "/.tmp" + QByteArray::number(i);
                QElapsedTimer one;
                one.start();
                const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                bool ok = fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size();
                ok = fd >= 0 && ::fsync(fd) == 0 && ok;
                ok = fd >= 0 && ::close(fd) == 0 && ok;
                ok = ok && ::rename(temp.constData(), path.constData()) == 0;
                const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ok = folderFd >= 0 && ::fsync(folderFd) == 0 && ok;
                ok = folderFd >= 0 && ::close(folderFd) == 0 && ok;
                const double took = one.nsecsElapsed() / 1e6;
                if (ok) {
                    const std::lock_guard<std::mutex> guard(lock);
                    ms.push_back(took);
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    QDir(dir).removeRecursively();
    return ms;
}

struct Verdict
{
    int checked = 0;
    QStringList problems;
};

Verdict verifyFinalState(const Simulation& sim, const QString& dir)
{
    Verdict v;
    QSqlDatabase db = DataPump::database();
    QSqlQuery q(db);
    q.exec("PRAGMA integrity_check");
    if (!q.next() || q.value(0).toString() != "ok")
        v.problems.append("integrity_check: " + q.value(0).toString());
    const ServiceDir serviceDir(dir);
    const FileHelper files(serviceDir);
    for (const auto& t : sim.terminals()) {
        if (t->failed())
            continue;
        ++v.checked;
        const QString id = ExamSetup::examneeId(t->index());
        q.exec(QString("select count(*) from mark_list where examId='%1' and examneeId='%2'").arg(ExamSetup::ExamId, id));
        const int rows = q.next() ? q.value(0).toInt() : -1;
        q.exec(QString("select onlineState from exam_examnee where examId='%1' and examneeId='%2'").arg(ExamSetup::ExamId, id));
        const QString state = q.next() ? q.value(0).toString() : QString();
        const QString last = t->savedAnswers().value(t->savedAnswers().size() - 1);
        const QDomDocument handed = files.cryptReadXml(serviceDir.map(t->handedInPath()));
        const QDomDocument working = files.cryptReadXml(serviceDir.map(t->workingCopyPath()));
        if (rows != 1)
            v.problems.append(QString("%1: %2 result rows").arg(id).arg(rows));
        if (state != "9")
            v.problems.append(QString("%1: state '%2'").arg(id, state));
        if (handed.isNull() || Terminal::answersOf(handed) != last)
            v.problems.append(QString("%1: handed-in paper does not hold the last save").arg(id));
        if (working.isNull() || Terminal::answersOf(working) != last)
            v.problems.append(QString("%1: working copy does not hold the last save").arg(id));
    }
    q.finish();
    QDirIterator it(dir + "/exampaper", {"*.ep"}, QDir::Files, QDirIterator::Subdirectories);
    int papers = 0;
    while (it.hasNext()) {
        ++papers;
        if (files.cryptReadXml(it.next()).isNull())
            v.problems.append("torn or unreadable paper: " + it.filePath());
    }
    v.problems.prepend(QString("%1 paper files read").arg(papers));
    return v;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    liftDescriptorLimit();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"terminals", "terminals to play", "N", "200"});
    parser.addOption({"threads", "threads the terminals are spread over", "T", "4"});
    parser.addOption({"minutes", "simulated exam minutes (a save every 30 s)", "M", "5"});
    parser.addOption({"scale", "simulated seconds per real second", "S", "10"});
    parser.addOption({"kills", "SIGKILLs of the service during the exam", "K", "0"});
    parser.addOption({"keep", "play in this (new) directory and keep it", "DIR"});
    parser.addOption({"hostile", "attack the service while the hall saves: a slow query, a stray BEGIN, pipelined huge "
                                 "frames, a connection flood, a disk filler, a client that never reads, a trickling one"});
    parser.process(app);

    Simulation::Options options;
    options.terminals = parser.value("terminals").toInt();
    options.threads = parser.value("threads").toInt();
    options.examMinutes = parser.value("minutes").toInt();
    options.timeScale = parser.value("scale").toDouble();
    options.kills = parser.value("kills").toInt();
    for (const char* name : {"terminals", "threads", "minutes", "scale", "kills"}) {
        bool numeric = false;
        const double value = parser.value(name).toDouble(&numeric);
        if (!numeric || value < (QByteArray(name) == "kills" ? 0 : 1)) {
            std::fprintf(stderr, "--%s: not a usable number: %s\n", name, qPrintable(parser.value(name)));
            return 2;
        }
    }
    options.hostile = parser.isSet("hostile");
    QTemporaryDir temp;
    options.serviceDir = parser.isSet("keep") ? QDir(parser.value("keep")).absolutePath() : temp.path();
    QDir().mkpath(options.serviceDir);

    QString error;
    if (!ExamSetup::installService(QCoreApplication::applicationDirPath(), options.serviceDir)
        || !ExamSetup::create(options.serviceDir, options.terminals + 1, &error)) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("exam day: %d terminals, %d simulated minutes (%d saves each) at %.0fx, %d kills,%s bank of %d, "
                "100-question papers\nservice directory %s\n",
                options.terminals, options.examMinutes, options.examMinutes * 2, options.timeScale, options.kills,
                options.hostile ? " hostile clients," : "",
                ExamSetup::BankQuestions, qPrintable(options.serviceDir));
    std::fflush(stdout);

    // The checks read papers with the service's key.
    DataPump::setServiceDir(options.serviceDir);
    Simulation sim(options);

    // The probe terminal is the one examinee the hall does not play.
    const QString probeId = ExamSetup::examneeId(options.terminals);
    const QString probePath = QString("./exampaper/%1/%2/paper_%2.ep").arg(ExamSetup::ExamId, probeId);
    std::unique_ptr<SaveProbe> probe;
    SaveProbe::Times steadyProbe;
    Attacks attacks(options.serviceDir);
    QStringList attackReports;
    QObject::connect(&sim, &Simulation::savingBegan, [&] {
        RequestMsg compose;
        compose.operate = "CreatePaper";
        compose.params = {ExamSetup::ModeId, ExamSetup::BankId, ExamSetup::ExamId, ExamSetup::ExamName, probeId,
                          ExamSetup::examneeName(options.terminals), -1, probePath};
        const QByteArray paper = roundTrip(compose);
        const QString row = QString("update exam_examnee set roomname='探针', usedTime=usedTime+30 where examid='%1' and "
                                    "examneeId='%2'").arg(ExamSetup::ExamId, probeId);
        probe = std::make_unique<SaveProbe>(paper, probePath, row);
        probe->start(250);
        if (options.hostile)
            attacks.start();
    });
    QObject::connect(&sim, &Simulation::savingEnded, [&] {
        if (probe)
            steadyProbe = probe->stop();
        if (options.hostile)
            attackReports = attacks.stop();
    });
    if (!sim.run()) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }

    RequestMsg idleCompose;
    idleCompose.operate = "CreatePaper";
    idleCompose.params = {ExamSetup::ModeId, ExamSetup::BankId, "probe", ExamSetup::ExamName, "probe", "probe", -1,
                          "./exampaper/probe/p/paper_p.ep"};
    const std::vector<double> idleComposeMs = idleRoundTrips(idleCompose, 5);
    const SaveProbe::Times idleProbe = probe ? probe->run(200) : SaveProbe::Times();
    const qint64 peakKiB = std::max(sim.peakMemoryKiB(), sim.service().peakMemoryKiB());
    sim.service().kill();

    // The hall's steady rate of saves, on the disk the service writes to, of the size the
    // service stores the probe's paper in.
    const double hallRate = options.terminals * options.timeScale / 30.0;
    const int bareCount = int(qBound(100.0, hallRate * 10, 3000.0));
    const qsizetype storedBytes = qMax<qsizetype>(QFileInfo(ServiceDir(options.serviceDir).map(probePath)).size(), 1024);
    const std::vector<double> bareMs = bareSaves(options.serviceDir + "/exampaper/bare", storedBytes, options, bareCount);

    std::printf("\n%-15s %7s %9s %9s %9s %7s\n", "request", "count", "p50 ms", "p99 ms", "max ms", "errors");
    qint64 errors = 0;
    for (int k = 0; k < Terminal::KindCount; ++k) {
        const KindStats& s = sim.stats()[k];
        errors += s.errors;
        std::printf("%-15s %7zu %9.2f %9.2f %9.2f %7lld\n", Terminal::kindName(k), s.latenciesMs.size(),
                    percentile(s.latenciesMs, 50), percentile(s.latenciesMs, 99),
                    s.latenciesMs.empty() ? 0.0 : *std::max_element(s.latenciesMs.begin(), s.latenciesMs.end()),
                    static_cast<long long>(s.errors));
    }
    std::printf("\nwall time %.1f s; synchronized start burst %.2f s; hand-in burst %.2f s\n", sim.wallSeconds(),
                sim.startBurstSeconds(), sim.handInBurstSeconds());
    auto line = [](const char* what, const std::vector<double>& ms) {
        std::printf("  %-44s %5zu  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what, ms.size(), percentile(ms, 50),
                    percentile(ms, 99), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
    };
    std::printf("probe terminal (own thread and connection, a save every 250 ms):\n");
    line("working copy, while the hall saves", steadyProbe.fileMs);
    line("attempt row, while the hall saves", steadyProbe.rowMs);
    line("working copy, idle service", idleProbe.fileMs);
    line("attempt row, idle service", idleProbe.rowMs);
    const double idleSaveP50 = percentile(idleProbe.fileMs, 50);
    std::printf("  probe failures %d; probe save p99 during the hall's saves / idle p50 = %.1f; "
                "hall's save p99 / idle p50 = %.1f\n",
                steadyProbe.failures + idleProbe.failures,
                idleSaveP50 > 0 ? percentile(steadyProbe.fileMs, 99) / idleSaveP50 : 0.0,
                idleSaveP50 > 0 ? percentile(sim.stats()[Terminal::SaveFile].latenciesMs, 99) / idleSaveP50 : 0.0);
    line("bare save (write, fsyncs, rename), same disk", bareMs);
    const double bareP99 = percentile(bareMs, 99);
    std::printf("  probe save p99 while the hall saves %.2f ms / bare p99 %.2f ms (%zu bytes at %.0f a second) = %.2f "
                "(goal 1.5 or less)\n",
                percentile(steadyProbe.fileMs, 99), bareP99, size_t(storedBytes), hallRate,
                bareP99 > 0 ? percentile(steadyProbe.fileMs, 99) / bareP99 : 0.0);
    if (options.hostile) {
        std::printf("\nattacks while the hall saved (the probe's saves above were made during them):\n");
        for (const QString& report : attackReports)
            std::printf("  %s\n", qPrintable(report));
        line("select 1 beside the slow queries", attacks.selectMs());
        std::printf("  probe save p99 during the attacks %.2f ms, on the idle service %.2f ms\n",
                    percentile(steadyProbe.fileMs, 99), percentile(idleProbe.fileMs, 99));
    }
    std::printf("idle service: one CreatePaper p50 %.2f ms\n", percentile(idleComposeMs, 50));
    std::printf("service peak memory (VmHWM) %.1f MiB\n", peakKiB / 1024.0);

    // The service's unavoidable work: the same number of papers composed and stored
    // in-process, back to back.
    if (!DataPump::createSqliteConnection()) {
        std::fprintf(stderr, "cannot open the database for checking\n");
        return 1;
    }
    QElapsedTimer compose;
    compose.start();
    for (int i = 0; i < options.terminals; ++i) {
        const QString id = QString("X%1").arg(i);
        DataPump::createPaper(ExamSetup::ModeId, ExamSetup::BankId, "inprocess", ExamSetup::ExamName, id, id, -1,
                              ServiceDir(options.serviceDir).map(QString("./exampaper/inprocess/%1/paper_%1.ep").arg(id)));
    }
    const double inProcess = compose.nsecsElapsed() / 1e9;
    std::printf("in-process: %d papers composed and stored back to back in %.2f s; start burst / in-process = %.2f\n",
                options.terminals, inProcess, sim.startBurstSeconds() / inProcess);

    if (options.kills > 0) {
        std::printf("\n%d kills done\n", sim.killsDone());
        for (const QString& line : sim.killChecks())
            std::printf("  %s\n", qPrintable(line));
    }
    const Verdict verdict = verifyFinalState(sim, options.serviceDir);
    DataPump::closeConnection();
    std::printf("\nverification: %d examinees checked (one result row, state '9', handed-in paper and working copy "
                "hold the last save), %s\n",
                verdict.checked, qPrintable(verdict.problems.first()));
    QStringList problems = sim.problems() + verdict.problems.mid(1);
    if (sim.killsDone() != options.kills)
        problems.append(QString("%1 kills asked, %2 done").arg(options.kills).arg(sim.killsDone()));
    for (const QString& p : problems.mid(0, 20))
        std::printf("  PROBLEM %s\n", qPrintable(p));
    std::printf("%s: %lld request errors, %lld problems\n", problems.isEmpty() && errors == 0 ? "PASS" : "FAIL",
                static_cast<long long>(errors), static_cast<long long>(problems.size()));
    return problems.isEmpty() && errors == 0 ? 0 : 1;
}
