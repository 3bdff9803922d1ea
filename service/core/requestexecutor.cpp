#include "requestexecutor.h"

#include "clientroles.h"
#include "datapump.h"
#include "requestdispatcher.h"


RequestExecutor::RequestExecutor()
    : m_databaseContext(new QObject)
{
    m_databaseThread.setObjectName(QStringLiteral("database"));
    m_databaseContext->moveToThread(&m_databaseThread);
    m_databaseThread.start();
    m_fileWorkers.setMaxThreadCount(FileWorkers);
    runOnDatabaseThread([this] { m_databaseOpen = DataPump::createSqliteConnection(); });
}

RequestExecutor::~RequestExecutor()
{
    m_fileWorkers.waitForDone();
    runOnDatabaseThread([] { DataPump::closeConnection(); });
    m_databaseThread.quit();
    m_databaseThread.wait();
    delete m_databaseContext;
}

void RequestExecutor::execute(const RequestMsg& msg, const RequestOrigin& origin, QObject* requester,
                              std::function<void(const QByteArray&)> done)
{
    const bool fileStore = RequestDispatcher::isFileStoreCommand(msg);
    auto job = [msg, origin, fileStore, requester, done = std::move(done)] {
        const std::shared_ptr<const std::atomic<bool>> gone = origin.gone;
        const QByteArray reply = RequestDispatcher::dispatch(msg, ClientRoles::roleOf(origin.peer),
                                                             [gone] { return gone && gone->load(); });
        if (!fileStore)
            DataPump::closeStrayTransaction();
        QMetaObject::invokeMethod(requester, [done, reply] { done(reply); }, Qt::QueuedConnection);
    };
    if (fileStore)
        m_fileWorkers.start(std::move(job));
    else
        QMetaObject::invokeMethod(m_databaseContext, std::move(job), Qt::QueuedConnection);
}

void RequestExecutor::runOnDatabaseThread(const std::function<void()>& fn)
{
    QMetaObject::invokeMethod(m_databaseContext, fn, Qt::BlockingQueuedConnection);
}
