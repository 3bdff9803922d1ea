#pragma once

#include <QHash>
#include <QHostAddress>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Threads that run clients' jobs in the order they come, at most perAddress of them at
// a time for one client address: the further jobs of that address wait, and the jobs of
// other addresses pass them. No client then takes every thread of a kind, however many
// connections it opens.
class WorkerPool
{
public:
    struct ThreadSetup
    {
        std::function<void()> start;   // on each thread before its first job
        std::function<void()> finish;  // on each thread after its last job
        int niceness = 0;              // above 0: the scheduler favours the service's other threads
    };

    WorkerPool(int threads, int perAddress);
    WorkerPool(int threads, int perAddress, ThreadSetup setup);
    // Runs what is queued, then ends the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs job on one of the threads once one is free within peer's share.
    void submit(const QHostAddress& peer, std::function<void()> job);

private:
    struct Job
    {
        QHostAddress peer;
        std::function<void()> run;
    };

    void serve(const ThreadSetup& setup);
    // The first queued job whose address is below its share; end() when none. Holds m_lock.
    std::deque<Job>::iterator nextRunnable();

    const int m_perAddress;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    QHash<QHostAddress, int> m_running;
    bool m_stopping = false;
    std::vector<std::unique_ptr<QThread>> m_threads;
};
