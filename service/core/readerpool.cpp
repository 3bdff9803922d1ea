#include "readerpool.h"

#include "datapump.h"
#include "servicelog.h"

#include <sys/resource.h>
#include <unistd.h>

ReaderPool::ReaderPool(int readers, int perAddress)
    : m_perAddress(qMax(1, perAddress))
{
    for (int i = 0; i < readers; ++i) {
        m_threads.emplace_back(QThread::create([this] { serve(); }));
        m_threads.back()->setObjectName(QStringLiteral("reader"));
        m_threads.back()->start();
    }
}

ReaderPool::~ReaderPool()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& thread : m_threads)
        thread->wait();
}

void ReaderPool::submit(const QHostAddress& peer, std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back({peer, std::move(job)});
    }
    m_changed.notify_one();
}

std::deque<ReaderPool::Job>::iterator ReaderPool::nextRunnable()
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (m_running.value(it->peer) < m_perAddress)
            return it;
    }
    return m_queue.end();
}

void ReaderPool::serve()
{
    // A long query is the client's wait; a save or a commit is the whole hall's. On a
    // busy machine the saves' threads get the cores first.
    setpriority(PRIO_PROCESS, id_t(gettid()), ReaderNiceness);
    // Without a connection of its own the thread still runs the jobs: they then find
    // no reader and go to the writing connection.
    if (!DataPump::openReader())
        qCWarning(lcService) << "[service]: a reading connection could not be opened";
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        auto next = m_queue.end();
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
        if (--m_running[job.peer] == 0)
            m_running.remove(job.peer);
        // A job of this address may have been waiting for the share just given back.
        m_changed.notify_all();
    }
    lock.unlock();
    DataPump::closeReader();
}
