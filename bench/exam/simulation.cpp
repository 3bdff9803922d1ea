/*
 * Drives a whole simulated exam hall against the exam service, which ServiceControl runs as a
 * child process on port 1103. Each Terminal lives on one of a few worker threads and walks a chain
 * of requests, one in flight at a time: login, exam list, paper creation, attempt start, a fixed
 * number of saves (working copy, then row), and the hand-in. Terminals report through Simulation's
 * public calls, which later() queues onto the Simulation's own thread, so its counters and
 * barriers are touched by that thread alone. The barriers release papers and hand-ins for the
 * whole hall at once. Meanwhile the service is killed and restarted at set moments, and every
 * acknowledged save is checked to have survived.
 */
#include "simulation.h"

#include "examsetup.h"
#include "loopbackpeers.h"
#include "filehelper.h"
#include "papermarker.h"
#include "resultrecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>

#include <csignal>
#include <cstdio>

namespace {

RequestMsg request(const QString& operate, const QString& cmd, const QList<QVariant>& params = {},
                   const QByteArray& data = QByteArray())
{
    return RequestMsg{operate, cmd, params, data};
}

QString now() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"); }

} // namespace

// --- Terminal -------------------------------------------------------------------

const char* Terminal::kindName(int kind)
{
    // Indexed by the request kind, so this order must match the kinds, and kind must be one of
    // these eleven.
    static const char* names[] = {"login",         "exam list",      "CreatePaper",   "start update",
                                  "save paper",    "save row",       "hand-in paper", "hand-in result",
                                  "hand-in state", "used time",      "allowed time"};
    return names[kind];
}

Terminal::Terminal(Simulation* sim, int index)
    : m_sim(sim)
    , m_index(index)
    , m_socket(this)
{
    // A request sent while unconnected is written here once the connection comes up, also after a
    // reconnect, so the same frame is resent.
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (m_waiting)
            writeFrame();
    });
    // Takes one frame per readyRead; a terminal has only one request outstanding at a time.
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
        m_reader.append(m_socket.readAll());
        if (m_reader.hasFrame())
            onReply(m_reader.takeFrame());
    });
    // Errors and disconnects both land here; the checks inside reconnectSoon keep them from
    // starting two attempts.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { reconnectSoon(); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { reconnectSoon(); });
}

QString Terminal::workingCopyPath() const
{
    const QString id = ExamSetup::examneeId(m_index);
    // Index 7, for example, writes ./exampaper/<ExamId>/T00007/paper_T00007.ep, the path
    // checkAcknowledged reads back after a kill.
    return QString("./exampaper/%1/%2/paper_%2.ep").arg(ExamSetup::ExamId, id);
}

QString Terminal::handedInPath() const
{
    const QString id = ExamSetup::examneeId(m_index);
    // The paper's stamp attribute, with colons turned into dashes, keeps the handed-in copy apart
    // from the working copy.
    QString stamp = m_paper.documentElement().attribute("stamp");
    return QString("./exampaper/%1/%2/paper_%2(%3).ep").arg(ExamSetup::ExamId, id, stamp.replace(":", "-"));
}

QStringList Terminal::savedAnswers() const
{
    // The history is appended on the terminal's thread and read from the Simulation's thread
    // during kill checks, hence the lock.
    const QMutexLocker lock(&m_historyLock);
    return m_history;
}

QString Terminal::answersOf(const QDomDocument& doc)
{
    QStringList answers;
    for (QDomElement q = doc.documentElement().firstChildElement(); !q.isNull(); q = q.nextSiblingElement())
        answers.append(q.attribute("answer"));
    // Joined with the 0x1f separator, so two strings are equal only when every question's answer
    // matches, in order.
    return answers.join(QChar(0x1f));
}

void Terminal::reconnectSoon()
{
    // An idle terminal has nothing to resend, and a connection attempt already under way reports
    // by itself.
    if (!m_waiting || m_socket.state() == QAbstractSocket::ConnectingState)
        return;
    // The 100 ms pause keeps a dead service from being flooded with attempts. The state is checked
    // again because the connection may have come back meanwhile.
    QTimer::singleShot(100, this, [this] {
        if (!m_waiting || m_socket.state() == QAbstractSocket::ConnectedState
            || m_socket.state() == QAbstractSocket::ConnectingState)
            return;
        m_socket.abort();
        // Bytes of a reply cut off by the disconnect would otherwise corrupt the next frame.
        m_reader.clear();
        connectToService();
    });
}

// From the terminal's own address, as from a machine of the hall.
void Terminal::connectToService()
{
    // Bound to the per-index loopback address, so the service sees each terminal as a distinct
    // client.
    m_socket.bind(loopbackPeer(m_index));
    m_socket.connectToHost(QHostAddress::LocalHost, 1103);
}

void Terminal::send(Kind kind, const RequestMsg& msg)
{
    m_kind = kind;
    m_frame = Frame::prependSize(msg.serialize());
    m_waiting = true;
    // Not restarted on reconnect, so a request caught by a kill is timed until its resent copy is
    // answered.
    m_sent.start();
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        writeFrame();
    else if (m_socket.state() == QAbstractSocket::UnconnectedState)
        connectToService();
}

void Terminal::writeFrame()
{
    // Drops leftovers, so only bytes arriving after this write form the reply.
    m_reader.clear();
    m_socket.write(m_frame);
}

void Terminal::fail(const QString& why)
{
    m_failed = true;
    stopSideRequests();
    // Queued steps are dropped because a failed terminal sends nothing more; Simulation still
    // counts it through the barriers.
    m_queued.clear();
    qWarning("terminal %d: %s", m_index, qPrintable(why));
    m_sim->dropped(this);
}

void Terminal::begin()
{
    send(Login, request("ExecScalar",
                        QString("select pwd from examnee_info where examneeId='%1'").arg(ExamSetup::examneeId(m_index))));
}

void Terminal::startPaper()
{
    send(CreatePaper, request("CreatePaper", QString(),
                              {ExamSetup::ModeId, ExamSetup::BankId, ExamSetup::ExamId, ExamSetup::ExamName,
                               ExamSetup::examneeId(m_index), ExamSetup::examneeName(m_index), -1, workingCopyPath()}));
}

// Keeps one request in flight: steps arriving during a request wait in order, and runQueued starts
// them as replies come.
void Terminal::whenIdle(std::function<void()> step)
{
    if (m_waiting)
        m_queued.push_back(std::move(step));
    else
        step();
}

void Terminal::runQueued()
{
    if (m_waiting || m_queued.empty())
        return;
    const std::function<void()> step = std::move(m_queued.front());
    m_queued.pop_front();
    step();
}

void Terminal::repeatWhileOpen(QTimer& timer, bool& queued, int intervalS, std::function<void()> sendRequest)
{
    // Coarse timers of one thread fire together: the hall's terminals, each on a machine
    // of its own, keep the phases their starts gave them.
    timer.setTimerType(Qt::PreciseTimer);
    // Simulated seconds divided by timeScale: 60 s at timeScale 10 fires every 6000 ms.
    timer.setInterval(int(intervalS * 1000 / m_sim->options().timeScale));
    // One of a kind waits at a time, as a terminal's timer does behind a busy request.
    connect(&timer, &QTimer::timeout, this, [this, &queued, sendRequest] {
        if (queued)
            return;
        queued = true;
        // queued stays true until the step actually runs, so timeouts during a long request add
        // nothing.
        whenIdle([&queued, sendRequest] {
            queued = false;
            sendRequest();
        });
    });
    timer.start();
}

void Terminal::startSideRequests()
{
    const QString id = ExamSetup::examneeId(m_index);
    const double scale = m_sim->options().timeScale;
    m_attemptClock.start();
    repeatWhileOpen(m_usedTimer, m_usedQueued, UsedTimeIntervalS, [this, id, scale] {
        // Never below the time of the last acknowledged save row, which the kill checks
        // hold the row to.
        const int used = qMax(int(m_attemptClock.elapsed() * scale / 1000), m_ackedRow * 30);
        send(UsedTime, request("ExecCommand", QString("update exam_examnee set usedTime=%1 where examid='%2'"
                                                      " and examneeId='%3'").arg(used).arg(ExamSetup::ExamId, id)));
    });
    repeatWhileOpen(m_allowedTimer, m_allowedQueued, AllowedTimeIntervalS, [this, id] {
        send(AllowedTime, request("ExecQuery", "select x.timeSpan as timeSpan,ifnull(a.extraMinutes,0) as extraMinutes"
                                               " from exam_examnee a join exam_list x on x.examId=a.examId"
                                               " where a.examid=? and a.examneeId=?", {ExamSetup::ExamId, id}));
    });
}

void Terminal::stopSideRequests()
{
    m_usedTimer.stop();
    m_allowedTimer.stop();
}

void Terminal::save(int number)
{
    whenIdle([this, number] { writeSave(number); });
}

void Terminal::writeSave(int number)
{
    // Question k is answered in save (k % saves) + 1. With 10 saves, save 3 fills questions 2, 12,
    // 22 and so on, so every save changes the paper and the last one completes it.
    const int saves = m_sim->saveCount();
    int k = 0;
    for (QDomElement q = m_paper.documentElement().firstChildElement(); !q.isNull(); q = q.nextSiblingElement(), ++k) {
        if (k % saves != number - 1)
            continue;
        const QString type = q.attribute("type");
        QString answer = q.attribute("key");
        // Open questions get a text naming the save; every seventh choice question gets A instead
        // of its key.
        if (type == "6")
            answer = QString("第%1次保存时写下的答案").arg(number);
        else if (k % 7 == 0 && (type == "1" || type == "2"))
            answer = "A";
        q.setAttribute("answer", answer);
    }
    {
        const QMutexLocker lock(&m_historyLock);
        // The snapshot is taken before the request goes out, so a save still in flight at a kill
        // is already among those checkAcknowledged accepts.
        m_history.append(answersOf(m_paper));
    }
    // Read back by the SaveFile and SaveRow replies to record which save was acknowledged.
    m_saving = number;
    send(SaveFile, request("WriteCryptFile", workingCopyPath(), {}, m_paper.toByteArray(1)));
}

void Terminal::handIn()
{
    // The side timers stop at once; a side request already queued still takes its turn in order.
    stopSideRequests();
    whenIdle([this] {
        // Marks the terminal's own paper, so the handed-in copy carries the mark that the result
        // row reads.
        PaperMarker::markPaper(m_paper);
        send(HandInFile, request("WriteCryptFile", handedInPath(), {}, m_paper.toByteArray(1)));
    });
}

void Terminal::onReply(const QByteArray& payload)
{
    // A reply with nothing outstanding is ignored. The flag clears before handling, so a send made
    // during handling sets it again.
    if (!m_waiting)
        return;
    m_waiting = false;
    const double ms = m_sent.nsecsElapsed() / 1e6;
    const QString id = ExamSetup::examneeId(m_index);
    // Every reply is recorded with its kind and latency; a false check also ends the terminal.
    auto check = [&](bool ok, const char* what) {
        m_sim->record(m_kind, ms, ok);
        if (!ok)
            fail(QString("%1 failed: %2").arg(what, QString::fromUtf8(payload.left(80))));
        return ok;
    };
    switch (m_kind) {
    case Login:
        // The reply must be a JSON array holding only the password: terminal 3 expects ["pw3"].
        if (check(payload == QString("[\"%1\"]").arg(ExamSetup::password(m_index)).toUtf8(), "login"))
            send(ExamList, request("ExecQuery",
                                   QString("select a.examid,a.examname,a.startdate,a.enddate,a.timespan,a.modeid,a.storeid,"
                                           "a.paperGiveType,a.trainmode,a.option,a.notice,b.totalscore,c.usedtime,c.onlinestate,"
                                           "c.retrytimes from exam_list a join mode_list b on a.modeid=b.modeid join exam_examnee c"
                                           " on a.examid=c.examid where c.examneeId = '%1' and (c.retrytimes > 0 or"
                                           " c.onlinestate ='1') order by a.startdate").arg(id)));
        break;
    case ExamList:
        if (check(payload.contains(ExamSetup::ExamId.toUtf8()), "exam list"))
            m_sim->arrived(this);
        break;
    case CreatePaper:
        // The paper must parse as XML and contain at least one q element.
        if (check(m_paper.setContent(payload) && !m_paper.documentElement().firstChildElement("q").isNull(), "paper"))
            send(StartAttempt, request("ExecCommand",
                                       QString("update exam_examnee set loginTime='%1', onlineState='1',retryTimes=retryTimes-1,"
                                               "clientIp='%2' where examid='%3' and examneeId='%4'")
                                           .arg(now(), "127.0.0.1", ExamSetup::ExamId, id)));
        break;
    case StartAttempt:
        if (check(payload.toInt() >= 1, "start")) {
            startSideRequests();
            m_sim->started(this);
        }
        break;
    case SaveFile:
        if (check(payload == "1", "save")) {
            // m_ackedFile and m_ackedRow are what killAndRestart snapshots; each is set only after
            // the service confirmed that step.
            m_ackedFile = m_saving;
            send(SaveRow,
                 request("ExecCommand",
                         QString("update exam_examnee set roomname='%1保存',lastSaveTime=datetime('now','localtime'),"
                                 "answeredCount=%2,usedTime=%3 where examid='%4' and examneeId='%5'")
                             .arg(QTime::currentTime().toString("HH:mm:ss"))
                             .arg(m_saving)
                             .arg(m_saving * 30)
                             .arg(ExamSetup::ExamId, id)));
        }
        break;
    case SaveRow:
        if (check(payload.toInt() >= 1, "save row")) {
            m_ackedRow = m_saving;
            // The last save reports to the barrier; each earlier one schedules the next at its own
            // due time.
            if (m_saving == m_sim->saveCount())
                m_sim->savesDone(this);
            else
                m_sim->scheduleSave(this, m_saving + 1);
        }
        break;
    case HandInFile:
        if (check(payload == "1", "hand-in paper")) {
            QString sql;
            QList<QVariant> values;
            ResultRecorder::statement(m_paper.documentElement(), m_paper.documentElement().attribute("mark").toDouble(),
                                      &sql, &values);
            send(HandInResult, request("ExecCommand", sql, values));
        }
        break;
    case HandInResult:
        if (check(payload.toInt() >= 1, "result row"))
            send(HandInState, request("ExecCommand", QString("update exam_examnee set leaveTime='%1', onlineState='9'"
                                                             " where examid='%2' and examneeId='%3'").arg(now(), ExamSetup::ExamId, id)));
        break;
    case HandInState:
        if (check(payload.toInt() >= 1, "state"))
            m_sim->finished(this);
        break;
    case UsedTime:
        check(payload.toInt() >= 1, "used time");
        break;
    case AllowedTime:
        check(payload.startsWith('[') && payload.contains("timeSpan"), "allowed time");
        break;
    default:
        break;
    }
    // Starts a waiting step only if the handling above sent nothing new.
    runQueued();
}

// --- ServiceControl ---------------------------------------------------------------

ServiceControl::~ServiceControl() { kill(); }

bool ServiceControl::start()
{
    // Another service on the port would be measured instead of this one.
    QTcpSocket occupant;
    occupant.connectToHost(QHostAddress::LocalHost, 1103);
    // A connection within 200 ms means the port is taken.
    if (occupant.waitForConnected(200)) {
        std::fprintf(stderr, "port 1103 is already served by another program\n");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the service run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    m_process->setProcessEnvironment(env);
    m_process->setWorkingDirectory(m_dir);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // Error output builds up across restarts in service.log in the service directory.
    m_process->setStandardErrorFile(m_dir + "/service.log", QIODevice::Append);
    m_process->start(m_dir + "/exam-service", {});
    if (!m_process->waitForStarted(5000))
        return false;
    QElapsedTimer timer;
    timer.start();
    // Ready once it accepts connections, polled for up to 15 s; a service that exits meanwhile
    // fails at once.
    while (timer.elapsed() < 15000) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, 1103);
        if (probe.waitForConnected(200))
            return true;
        if (m_process->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return false;
}

void ServiceControl::kill()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process->processId()), SIGKILL);
    m_process->waitForFinished(5000);
}

qint64 ServiceControl::peakMemoryKiB() const
{
    QFile status(QString("/proc/%1/status").arg(pid()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// --- Simulation -------------------------------------------------------------------

Simulation::Simulation(const Options& options)
    : m_options(options)
    , m_service(options.serviceDir)
{
    // A real hall's terminals are separate machines; here they share a few threads, so
    // that no single loop polls thousands of sockets and delays the replies it measures.
    for (int i = 0; i < qMax(1, options.threads); ++i) {
        m_threads.push_back(std::make_unique<QThread>());
        m_threads.back()->start();
    }
    for (int i = 0; i < options.terminals; ++i) {
        m_terminals.push_back(std::make_unique<Terminal>(this, i));
        // A random phase in [0, 30) simulated seconds spreads the hall's saves over each 30 s
        // period.
        m_terminals.back()->saveOffsetS = QRandomGenerator::global()->bounded(30.0);
        // Terminal i goes to thread i modulo the thread count.
        m_terminals.back()->moveToThread(m_threads[size_t(i) % m_threads.size()].get());
    }
}

Simulation::~Simulation()
{
    // Each terminal goes on its own thread, with its socket.
    for (auto& terminal : m_terminals) {
        Terminal* t = terminal.release();
        // Each terminal and its socket must be deleted on their own thread. The blocking call
        // waits until that is done, and release() keeps the vector from deleting it again.
        QMetaObject::invokeMethod(t, [t] { delete t; }, Qt::BlockingQueuedConnection);
    }
    for (auto& thread : m_threads) {
        thread->quit();
        thread->wait();
    }
}

void Simulation::later(std::function<void()> fn)
{
    // Queued onto the Simulation's thread, so whatever fn changes is changed there alone,
    // whichever thread calls.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void Simulation::record(int kind, double ms, bool ok)
{
    later([this, kind, ms, ok] {
        if (ok)
            m_stats[kind].latenciesMs.push_back(ms);
        else
            ++m_stats[kind].errors;
    });
}

bool Simulation::run()
{
    if (!m_service.start())
        return false;
    m_clock.start();
    if (m_options.hostile)
        startHostileClients();
    for (auto& t : m_terminals)
        QMetaObject::invokeMethod(t.get(), [t = t.get()] { t->begin(); });
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(50);
    // Ends when every terminal has finished, or been counted as finished after dropping out.
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (m_finished >= int(m_terminals.size()))
            loop.quit();
    });
    poll.start();
    loop.exec();
    m_wall = m_clock.nsecsElapsed() / 1e9;
    // Read while the service still runs; it is killed only when ServiceControl is destroyed.
    m_peakKiB = m_service.peakMemoryKiB();
    return true;
}

// Clients that misbehave for the whole exam: they must cost the hall nothing.
void Simulation::startHostileClients()
{
    // Their peer addresses are numbered from 10, one per client.
    int attacker = 10;
    auto open = [this, &attacker] {
        m_hostile.push_back(std::make_unique<QTcpSocket>());
        m_hostile.back()->bind(attackerPeer(attacker++));
        m_hostile.back()->connectToHost(QHostAddress::LocalHost, 1103);
        return m_hostile.back().get();
    };
    // Never reads: asks again and again for the whole bank, about 3 MB of reply each.
    QTcpSocket* hoarder = open();
    // A one-byte read buffer keeps replies from being taken off the socket, so they back up toward
    // the service.
    hoarder->setReadBufferSize(1);
    RequestMsg bank;
    bank.operate = QStringLiteral("ExecQuery");
    bank.cmd = QStringLiteral("select * from store_%1").arg(ExamSetup::BankId);
    const QByteArray ask = Frame::prependSize(bank.serialize());
    for (int i = 0; i < 200; ++i)
        hoarder->write(ask);
    // Announces a 200 MiB upload and trickles a byte every second.
    QTcpSocket* trickler = open();
    // After the announcement, the timer adds a single byte each second on the trickler's own
    // thread.
    trickler->write(QByteArray::fromHex("0c800000"));
    m_trickle.setInterval(1000);
    connect(&m_trickle, &QTimer::timeout, trickler, [trickler] { trickler->write("x", 1); });
    m_trickle.start();
}

void Simulation::arrived(Terminal* t)
{
    later([this, t] { onArrived(t); });
}

void Simulation::onArrived(Terminal* t)
{
    t->phase = 1;
    ++m_arrived;
    maybeReleaseStart();
}

void Simulation::maybeReleaseStart()
{
    // Releases once only, after every terminal arrived or was counted as arrived by onDropped.
    if (m_startReleased || m_arrived < int(m_terminals.size()))
        return;
    // Everybody is logged in and sees the exam: the hall starts together.
    m_startReleased = true;
    m_startRelease = m_clock.nsecsElapsed() / 1e6;
    // A quarter of the kills, rounded down, fall at random within 1.5 s of the release, while
    // papers are being created.
    scheduleKills(m_startRelease, 1500, m_options.kills / 4);
    for (auto& terminal : m_terminals)
        if (!terminal->failed())
            QMetaObject::invokeMethod(terminal.get(), [t = terminal.get()] { t->startPaper(); });
}

void Simulation::started(Terminal* t)
{
    later([this, t] { onStarted(t); });
}

void Simulation::onStarted(Terminal* t)
{
    t->phase = 2;
    // Waits for the whole hall; dropped terminals are counted in through onDropped.
    if (++m_started < int(m_terminals.size()))
        return;
    // The steady part of the exam begins once the whole hall has its papers: each
    // terminal saves every 30 simulated seconds from its own offset.
    m_savesFrom = m_clock.nsecsElapsed() / 1e6;
    // Seconds from the start release until the last terminal started.
    m_startBurst = (m_savesFrom - m_startRelease) / 1e3;
    for (auto& terminal : m_terminals)
        if (!terminal->failed() && terminal->phase == 2)
            QMetaObject::invokeMethod(terminal.get(), [this, t = terminal.get()] { scheduleSave(t, 1); });
    // The saves' kills fall inside the saves, however short they are at this scale.
    const double saveWindowMs = saveCount() * 30000.0 / m_options.timeScale;
    // The kills left after the start's and hand-in's quarters: with 10 kills, 2 go to the start, 2
    // to the hand-in and 6 here.
    const int saveKills = m_options.kills - 2 * (m_options.kills / 4);
    for (int k = 0; k < saveKills; ++k)
        QTimer::singleShot(int(saveWindowMs * (0.1 + 0.7 * k / qMax(1, saveKills))), this, [this] { killAndRestart(); });
    emit savingBegan();
}

void Simulation::scheduleSave(Terminal* t, int number)
{
    // Offset 12 s, save 3 and timeScale 10 give (12 + 60) × 1000 / 10 = 7200 ms after saving
    // began; a save already due fires at once.
    const double dueMs = m_savesFrom + (t->saveOffsetS + (number - 1) * 30.0) * 1000.0 / m_options.timeScale;
    const double nowMs = m_clock.nsecsElapsed() / 1e6;
    // Precise: coarse timers of one thread would gather the hall's saves into bursts.
    QTimer::singleShot(int(qMax(0.0, dueMs - nowMs)), Qt::PreciseTimer, t, [t, number] { t->save(number); });
}

void Simulation::savesDone(Terminal* t)
{
    later([this, t] { onSavesDone(t); });
}

void Simulation::onSavesDone(Terminal* t)
{
    t->phase = 3;
    ++m_savesDone;
    maybeReleaseHandIn();
}

void Simulation::maybeReleaseHandIn()
{
    if (m_handInReleased || m_savesDone < int(m_terminals.size()))
        return;
    emit savingEnded();
    // Time is up for the whole hall at once.
    m_handInReleased = true;
    m_handInRelease = m_clock.nsecsElapsed() / 1e6;
    // A hand-in burst may last well under a second: these kills follow its progress
    // instead of the clock, between a tenth and two thirds of the hall handed in.
    const int handKills = m_options.kills / 4;
    // 100 terminals and 3 kills give thresholds of 10, 38 and 67 finished; a single kill keeps
    // only the 10 % threshold.
    for (int k = 0; k < handKills; ++k)
        m_handInKillsAt.push_back(int(m_terminals.size() * (0.1 + 0.57 * k / qMax(1, handKills - 1))));
    for (auto& terminal : m_terminals)
        if (!terminal->failed())
            QMetaObject::invokeMethod(terminal.get(), [t = terminal.get()] { t->handIn(); });
}

void Simulation::finished(Terminal* t)
{
    later([this, t] { onFinished(t); });
}

void Simulation::onFinished(Terminal* t)
{
    t->phase = 4;
    // A kill is due when this finish reaches the next threshold; several due at once run back to
    // back.
    while (!m_handInKillsAt.empty() && m_finished + 1 >= m_handInKillsAt.front()) {
        m_handInKillsAt.erase(m_handInKillsAt.begin());
        killAndRestart();
    }
    // The hand-in burst runs from the release until the last finish.
    if (++m_finished == int(m_terminals.size()))
        m_handInBurst = (m_clock.nsecsElapsed() / 1e6 - m_handInRelease) / 1e3;
}

void Simulation::dropped(Terminal* t)
{
    later([this, t] { onDropped(t); });
}

void Simulation::onDropped(Terminal* t)
{
    const int reached = t->phase;
    m_problems.append(QString("terminal %1 gave up in phase %2").arg(t->index()).arg(reached));
    // The barriers wait for everybody; a terminal that gave up must not hold them.
    if (reached < 1)
        ++m_arrived;
    // Goes through onStarted so that, if this completes the barrier, the saves get scheduled;
    // onStarted counts again, hence the decrement.
    if (reached < 2 && ++m_started == int(m_terminals.size())) {
        --m_started;
        onStarted(t);
    }
    if (reached < 3)
        ++m_savesDone;
    t->phase = 3;
    // Counted as finished at once, which may also bring on a hand-in kill whose threshold it
    // reaches.
    onFinished(t);
    // Either barrier may be complete now that this terminal counts.
    maybeReleaseStart();
    maybeReleaseHandIn();
}

void Simulation::scheduleKills(double fromMs, double spanMs, int count)
{
    for (int k = 0; k < count; ++k) {
        // Uniform in [fromMs, fromMs + spanMs); a moment already past fires at once.
        const double at = fromMs + QRandomGenerator::global()->bounded(spanMs);
        const double nowMs = m_clock.nsecsElapsed() / 1e6;
        QTimer::singleShot(int(qMax(0.0, at - nowMs)), this, [this] { killAndRestart(); });
    }
}

void Simulation::killAndRestart()
{
    // No kills once the whole hall has finished.
    if (m_finished >= int(m_terminals.size()))
        return;
    m_service.kill();
    ++m_killsDone;
    // Taken after the kill, when the service can confirm nothing more, so each save counted here
    // was acknowledged before it died.
    std::vector<std::pair<int, int>> acked;
    for (auto& t : m_terminals)
        acked.emplace_back(t->ackedFileSave(), t->ackedRowSave());
    // A failed restart records a problem and skips the checks.
    if (!m_service.start()) {
        m_problems.append(QString("restart %1 failed").arg(m_killsDone));
        return;
    }
    checkAcknowledged(acked);
}

// Reads the database and the working copies as they are right after a restart: every
// save acknowledged before the kill must be there (or a later one).
void Simulation::checkAcknowledged(const std::vector<std::pair<int, int>>& ackedAtKill)
{
    int rowsChecked = 0;
    int filesChecked = 0;
    int rowsLost = 0;
    int filesLost = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kill-check");
        db.setDatabaseName(m_options.serviceDir + "/data/zevanoexam.db");
        // Read-only, waiting up to 5 s for locks the restarted service may hold.
        db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000");
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QString("select examneeId, usedTime from exam_examnee where examId='%1'").arg(ExamSetup::ExamId));
            QHash<QString, int> used;
            while (q.next())
                used.insert(q.value(0).toString(), q.value(1).toInt());
            q.finish();
            for (size_t i = 0; i < m_terminals.size(); ++i) {
                const int ackedRow = ackedAtKill[i].second;
                if (ackedRow > 0) {
                    ++rowsChecked;
                    // Lost when usedTime is below 30 × the acknowledged save, so at least 240
                    // after save 8; a missing examinee reads as 0 and counts as lost.
                    if (used.value(ExamSetup::examneeId(int(i))) < ackedRow * 30) {
                        ++rowsLost;
                        m_problems.append(QString("kill %1: terminal %2 lost save row %3").arg(m_killsDone).arg(i).arg(ackedRow));
                    }
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase("kill-check");
    const ServiceDir serviceDir(m_options.serviceDir);
    const FileHelper files(serviceDir);
    for (size_t i = 0; i < m_terminals.size(); ++i) {
        const int ackedFile = ackedAtKill[i].first;
        if (ackedFile == 0)
            continue;
        ++filesChecked;
        const Terminal& t = *m_terminals[i];
        const QDomDocument doc = files.cryptReadXml(serviceDir.map(t.workingCopyPath()));
        const QString answers = Terminal::answersOf(doc);
        // History entry 0 is save 1, so mid(ackedFile - 1) holds the acknowledged save and every
        // later one, any of which may be on disk.
        const QStringList later = t.savedAnswers().mid(ackedFile - 1);
        // A copy that cannot be read yields a null document and counts as lost.
        if (doc.isNull() || !later.contains(answers)) {
            ++filesLost;
            m_problems.append(QString("kill %1: terminal %2 working copy older than save %3%4")
                                  .arg(m_killsDone).arg(i).arg(ackedFile).arg(doc.isNull() ? " (unreadable)" : ""));
        }
    }
    m_killChecks.append(QString("kill %1: %2 acknowledged save rows (%3 lost) and %4 working copies (%5 lost) checked")
                            .arg(m_killsDone).arg(rowsChecked).arg(rowsLost).arg(filesChecked).arg(filesLost));
}
