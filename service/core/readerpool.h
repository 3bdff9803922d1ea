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

// Threads that each hold a reading connection of their own (DataPump::openReader) and
// run clients' queries, so a long query holds up neither the writing connection nor
// the reads of other clients. One client address runs at most perAddress of them at a
// time; its further queries wait behind, and the queries of other addresses pass them.
class ReaderPool
{
public:
    // Below the service's other threads: the kernel's scheduler favours those.
    static constexpr int ReaderNiceness = 5;

    ReaderPool(int readers, int perAddress);
    // Runs what is queued, then closes the connections.
    ~ReaderPool();
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // Runs job on a reader thread once one is free for peer.
    void submit(const QHostAddress& peer, std::function<void()> job);

private:
    struct Job
    {
        QHostAddress peer;
        std::function<void()> run;
    };

    void serve();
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
