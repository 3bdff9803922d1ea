#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

// Hostile clients played against the service while the hall saves, each on a thread and
// an address of its own (127.2.0.x): a slow query with another client's `select 1` timed
// beside it, a stray BEGIN, huge frames pipelined behind a slow query, a connection
// flood from one address and a disk filler (bounded, its files removed at the end). Each
// reports what the service did with it; the hall must lose nothing meanwhile.
class Attacks
{
public:
    explicit Attacks(QString serviceDir);
    ~Attacks();

    void start();
    // Ends every attack and cleans up; one line per attack.
    QStringList stop();
    // Round trips of `select 1` from a client of its own while slow queries ran.
    std::vector<double> selectMs() const { return m_selectMs; }

    static constexpr qint64 DiskFillerBytes = 256LL << 20;

private:
    void slowQuery();
    void selectProbe();
    void strayBegin();
    void hugeFrames();
    void flood();
    void diskFiller();
    void report(const QString& line);

    QString m_serviceDir;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_slowRunning{false};
    std::vector<std::thread> m_threads;
    std::vector<double> m_selectMs;
    mutable QMutex m_lock;
    QStringList m_reports;
};
