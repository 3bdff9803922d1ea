/*
 * Routes each request to one of three kinds of thread and hands the reply back through the
 * requester's event loop. File-store commands go to the file worker pool, reads go to the reader
 * pool when the database opened, and everything else goes to the one database thread through
 * queued calls on a context object living there. A reader that cannot answer passes its request on
 * to the database thread, so every path ends in deliver. Construction opens the writing connection
 * before any reader starts.
 */
#include "requestexecutor.h"

#include "clientroles.h"
#include "datapump.h"
#include "requestdispatcher.h"
#include "servicelog.h"


namespace {

std::function<bool()> goneOf(const RequestOrigin& origin)
{
    // Copying the shared pointer keeps the flag alive while a statement may still poll it; with no
    // flag the client never counts as gone.
    const std::shared_ptr<const std::atomic<bool>> gone = origin.gone;
    return [gone] { return gone && gone->load(); };
}

void deliver(QObject* requester, const std::function<void(const QByteArray&)>& done, const QByteArray& reply)
{
    // Queued, so done runs on the requester's thread rather than on the worker that produced
    // reply; both are captured by value.
    QMetaObject::invokeMethod(requester, [done, reply] { done(reply); }, Qt::QueuedConnection);
}

} // namespace

RequestExecutor::RequestExecutor()
    : m_databaseContext(new QObject)
{
    m_databaseThread.setObjectName(QStringLiteral("database"));
    m_databaseContext->moveToThread(&m_databaseThread);
    m_databaseThread.start();
    m_fileWorkers = std::make_unique<WorkerPool>(FileWorkers, FileWorkersPerAddress);
    // Blocking, so m_databaseOpen is set before the readers below are created.
    runOnDatabaseThread([this] { m_databaseOpen = DataPump::createSqliteConnection(); });
    // The writing connection has brought the file up to date before anyone reads it.
    if (m_databaseOpen) {
        WorkerPool::ThreadSetup reader;
        reader.start = [] {
            // Without a connection of its own the thread still takes queries: they then
            // find no reader and go to the writing connection.
            if (!DataPump::openReader())
                qCWarning(lcService) << "[service]: a reading connection could not be opened";
        };
        reader.finish = [] { DataPump::closeReader(); };
        reader.niceness = ReaderNiceness;
        m_readers = std::make_unique<WorkerPool>(Readers, ReadersPerAddress, reader);
    }
}

RequestExecutor::~RequestExecutor()
{
    m_fileWorkers.reset();
    // Queries a reader hands over to the database thread are queued there before the
    // readers are gone; closing the database runs after them.
    m_readers.reset();
    runOnDatabaseThread([] { DataPump::closeConnection(); });
    m_databaseThread.quit();
    m_databaseThread.wait();
    // Deleted only once its thread has stopped, so no queued job can still reach it.
    delete m_databaseContext;
}

void RequestExecutor::execute(const RequestMsg& msg, const RequestOrigin& origin, QObject* requester,
                              std::function<void(const QByteArray&)> done)
{
    if (RequestDispatcher::isFileStoreCommand(msg)) {
        m_fileWorkers->submit(origin.peer, [msg, origin, requester, done = std::move(done)] {
            deliver(requester, done, RequestDispatcher::dispatch(msg, ClientRoles::roleOf(origin.peer), goneOf(origin)));
        });
        return;
    }
    // With no database open there are no readers, and reads go to the database thread like any
    // other command.
    if (m_readers && RequestDispatcher::isReadCommand(msg)) {
        m_readers->submit(origin.peer, [this, msg, origin, requester, done = std::move(done)]() mutable {
            const std::optional<QByteArray> reply =
                RequestDispatcher::dispatchRead(msg, ClientRoles::roleOf(origin.peer), goneOf(origin));
            // No reply means a terminal was refused or the command needs the writing connection;
            // the database thread then answers, refusal included.
            if (reply)
                deliver(requester, done, *reply);
            else
                executeOnDatabaseThread(msg, origin, requester, std::move(done));
        });
        return;
    }
    executeOnDatabaseThread(msg, origin, requester, std::move(done));
}

void RequestExecutor::executeOnDatabaseThread(const RequestMsg& msg, const RequestOrigin& origin, QObject* requester,
                                              std::function<void(const QByteArray&)> done)
{
    auto job = [msg, origin, requester, done = std::move(done)] {
        const QByteArray reply = RequestDispatcher::dispatch(msg, ClientRoles::roleOf(origin.peer), goneOf(origin));
        // Runs before deliver, so the client's next request never meets a transaction this one
        // left open.
        DataPump::closeStrayTransaction();
        deliver(requester, done, reply);
    };
    QMetaObject::invokeMethod(m_databaseContext, std::move(job), Qt::QueuedConnection);
}

void RequestExecutor::runOnDatabaseThread(const std::function<void()>& fn)
{
    // Calling this from the database thread itself would deadlock, since the blocking call waits
    // on the very loop that must run fn.
    QMetaObject::invokeMethod(m_databaseContext, fn, Qt::BlockingQueuedConnection);
}
