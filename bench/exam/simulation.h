#pragma once

#include "requestmsg.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <atomic>
#include <memory>
#include <vector>

class Simulation;

// One examinee's terminal, following the real program's sequence of requests. It keeps
// one connection; when that breaks with a request outstanding it connects again and
// sends the request once more, as DataPipe does. Terminals live on the simulation's
// terminal threads; what the simulation reads of them while they run is guarded.
class Terminal : public QObject
{
    Q_OBJECT
public:
    enum Kind { Login, ExamList, CreatePaper, StartAttempt, SaveFile, SaveRow, HandInFile, HandInResult, HandInState,
                UsedTime, AllowedTime, KindCount };
    static const char* kindName(int kind);

    Terminal(Simulation* sim, int index);

    void begin();           // login and exam list
    void startPaper();      // at the synchronized start
    void save(int number);  // one timed save, once the request before it is answered
    void handIn();          // at the synchronized time-up, likewise

    int index() const { return m_index; }
    QString workingCopyPath() const;
    QString handedInPath() const;
    // Answers of each save, in order; a save's number is its position + 1.
    QStringList savedAnswers() const;
    int ackedFileSave() const { return m_ackedFile; }
    int ackedRowSave() const { return m_ackedRow; }
    bool failed() const { return m_failed; }
    // How far the terminal got: 0 logging in, 1 at the start, 2 started, 3 saved, 4 handed in.
    // Kept by the simulation on its own thread.
    int phase = 0;
    double saveOffsetS = 0;  // simulated seconds after the start of its first save
    static QString answersOf(const QDomDocument& doc);

private:
    // While the paper is open the real terminal also records the time used (every 9 s)
    // and reads the time the office allows it (every 20 s); one request at a time, as its
    // DataPipe sends them.
    static constexpr int UsedTimeIntervalS = 9;
    static constexpr int AllowedTimeIntervalS = 20;

    void send(Kind kind, const RequestMsg& msg);
    // Runs step now when no request is outstanding, else after the ones before it.
    void whenIdle(std::function<void()> step);
    void runQueued();
    // Sends sendRequest every intervalS simulated seconds until the timer is stopped.
    void repeatWhileOpen(QTimer& timer, bool& queued, int intervalS, std::function<void()> sendRequest);
    void startSideRequests();
    void stopSideRequests();
    void writeSave(int number);
    void writeFrame();
    void onReply(const QByteArray& payload);
    void fail(const QString& why);
    void reconnectSoon();
    void connectToService();

    Simulation* m_sim;
    int m_index;
    QTcpSocket m_socket;
    Frame::Reader m_reader;
    QByteArray m_frame;  // outstanding request, sent again after a reconnect
    Kind m_kind = Login;
    bool m_waiting = false;
    QElapsedTimer m_sent;
    QDomDocument m_paper;
    mutable QMutex m_historyLock;
    QStringList m_history;
    int m_saving = 0;
    QTimer m_usedTimer{this};
    QTimer m_allowedTimer{this};
    QElapsedTimer m_attemptClock;
    std::deque<std::function<void()>> m_queued;
    bool m_usedQueued = false;
    bool m_allowedQueued = false;
    std::atomic<int> m_ackedFile{0};
    std::atomic<int> m_ackedRow{0};
    std::atomic<bool> m_failed{false};
};

// Starts, kills and restarts the real exam-service of a service directory.
class ServiceControl
{
public:
    explicit ServiceControl(const QString& serviceDir) : m_dir(serviceDir) {}
    ~ServiceControl();
    bool start();
    void kill();
    // Peak resident memory of the running service, in KiB (VmHWM).
    qint64 peakMemoryKiB() const;
    qint64 pid() const { return m_process ? m_process->processId() : 0; }

private:
    QString m_dir;
    std::unique_ptr<QProcess> m_process;
};

struct KindStats
{
    std::vector<double> latenciesMs;
    qint64 errors = 0;
};

class Simulation : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int terminals = 200;
        int threads = 4;         // terminal threads of the load generator
        int examMinutes = 5;     // simulated: a save every 30 s
        double timeScale = 10;   // simulated seconds per real second
        int kills = 0;
        bool hostile = false;    // a trickling client and a non-reading one for the whole exam
        QString serviceDir;
    };

    explicit Simulation(const Options& options);
    ~Simulation() override;

    // Plays the whole exam; false when it could not be played to the end.
    bool run();

    // Called by terminals on their threads; carried out on the simulation's thread.
    void record(int kind, double ms, bool ok);
    void arrived(Terminal* t);
    void started(Terminal* t);
    void savesDone(Terminal* t);
    void finished(Terminal* t);
    void dropped(Terminal* t);
    // Called on t's thread.
    void scheduleSave(Terminal* t, int number);
    int saveCount() const { return m_options.examMinutes * 2; }

    const Options& options() const { return m_options; }
    const std::array<KindStats, Terminal::KindCount>& stats() const { return m_stats; }
    const std::vector<std::unique_ptr<Terminal>>& terminals() const { return m_terminals; }
    double startBurstSeconds() const { return m_startBurst; }
    double handInBurstSeconds() const { return m_handInBurst; }
    double wallSeconds() const { return m_wall; }
    qint64 peakMemoryKiB() const { return m_peakKiB; }
    int killsDone() const { return m_killsDone; }
    QStringList problems() const { return m_problems; }
    QStringList killChecks() const { return m_killChecks; }
    ServiceControl& service() { return m_service; }

signals:
    // The whole hall has its papers and the timed saves begin; and they are all done.
    void savingBegan();
    void savingEnded();

private:
    void onArrived(Terminal* t);
    void onStarted(Terminal* t);
    void onSavesDone(Terminal* t);
    void onFinished(Terminal* t);
    void onDropped(Terminal* t);
    void maybeReleaseStart();
    void maybeReleaseHandIn();
    void scheduleKills(double fromMs, double spanMs, int count);
    void killAndRestart();
    void checkAcknowledged(const std::vector<std::pair<int, int>>& ackedAtKill);

    void startHostileClients();
    // Runs fn on the simulation's thread.
    void later(std::function<void()> fn);

    std::vector<std::unique_ptr<QThread>> m_threads;
    Options m_options;
    ServiceControl m_service;
    std::vector<std::unique_ptr<QTcpSocket>> m_hostile;
    QTimer m_trickle;
    std::vector<std::unique_ptr<Terminal>> m_terminals;
    std::array<KindStats, Terminal::KindCount> m_stats;
    bool m_startReleased = false;
    bool m_handInReleased = false;
    int m_arrived = 0;
    int m_started = 0;
    int m_savesDone = 0;
    int m_finished = 0;
    QElapsedTimer m_clock;
    double m_startRelease = 0;
    std::atomic<double> m_savesFrom{0};
    double m_startBurst = 0;
    double m_handInRelease = 0;
    double m_handInBurst = 0;
    double m_wall = 0;
    qint64 m_peakKiB = 0;
    int m_killsDone = 0;
    std::vector<int> m_handInKillsAt;  // hand-ins done at which the service is killed
    QStringList m_problems;
    QStringList m_killChecks;
};
