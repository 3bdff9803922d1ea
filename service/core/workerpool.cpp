/*
 * Runs queued jobs on a fixed set of threads that share one lock, one condition variable, the
 * queue and a count of running jobs per address. Each thread takes the earliest job whose address
 * is under its share and runs it unlocked. With a share of 2 and a queue of A, A, A, B, two
 * threads run A jobs and a third skips to B.
 */
#include "workerpool.h"

#include <sys/resource.h>
#include <unistd.h>

WorkerPool::WorkerPool(int threads, int perAddress)
    : WorkerPool(threads, perAddress, ThreadSetup())
{
}

WorkerPool::WorkerPool(int threads, int perAddress, ThreadSetup setup)
    : m_perAddress(qMax(1, perAddress))
{
    for (int i = 0; i < threads; ++i) {
        m_threads.emplace_back(QThread::create([this, setup] { serve(setup); }));
        m_threads.back()->start();
    }
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& thread : m_threads)
        thread->wait();
}

void WorkerPool::submit(const QHostAddress& peer, std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back({peer, std::move(job)});
    }
    m_changed.notify_one();
}

std::deque<WorkerPool::Job>::iterator WorkerPool::nextRunnable()
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (m_running.value(it->peer) < m_perAddress)
            return it;
    }
    return m_queue.end();
}

void WorkerPool::serve(const ThreadSetup& setup)
{
    if (setup.niceness > 0)
        setpriority(PRIO_PROCESS, id_t(gettid()), setup.niceness);
    if (setup.start)
        setup.start();
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        auto next = m_queue.end();
        // Once stopping, a thread leaves only when the queue is empty, so the destructor lets
        // every queued job run first.
        m_changed.wait(lock, [&] {
            next = nextRunnable();
            return next != m_queue.end() || (m_stopping && m_queue.empty());
        });
        if (next == m_queue.end())
            break;
        Job job = std::move(*next);
        m_queue.erase(next);
        ++m_running[job.peer];
        lock.unlock();
        job.run();
        lock.lock();
        // Entries that reach zero are removed, so the hash holds only addresses with jobs running.
        if (--m_running[job.peer] == 0)
            m_running.remove(job.peer);
        // A job of this address may have been waiting for the share just given back.
        m_changed.notify_all();
    }
    lock.unlock();
    if (setup.finish)
        setup.finish();
}
