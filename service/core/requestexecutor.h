#pragma once

#include "requestmsg.h"
#include "workerpool.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// Where a request comes from: the address that gives its rights, and a flag its
// connection sets when the client has gone (its statements then stop).
struct RequestOrigin
{
    QHostAddress peer;
    std::shared_ptr<const std::atomic<bool>> gone;
};

// Runs requests away from the thread that serves the sockets, so that loop never waits
// for the disk: commands that may change the database one after another on the
// database thread, where the service's one writing SQLite connection lives; queries
// that only read on reader threads with connections of their own; file-store commands
// on a pool of file workers. A save waiting for its file to reach the disk then holds
// up neither a commit nor another examinee's save, and a long query holds up neither.
class RequestExecutor
{
public:
    // File-store commands running at once (they mostly wait for the disk), and of them
    // at most so many from one client address.
    static constexpr int FileWorkers = 8;
    static constexpr int FileWorkersPerAddress = 4;
    // Queries running at once, and of them at most so many from one client address.
    static constexpr int Readers = 4;
    static constexpr int ReadersPerAddress = 2;
    // Readers yield the cores to saves and commits on a busy machine: a long query is
    // one client's wait, a save the whole hall's.
    static constexpr int ReaderNiceness = 5;

    // Starts the database thread and opens the service directory's database there.
    RequestExecutor();
    // Waits for running commands, then closes the database.
    ~RequestExecutor();

    bool isDatabaseOpen() const { return m_databaseOpen; }

    // Runs msg with the rights of its origin and then calls done(reply) on requester's
    // thread. The requester must live until then. After each database request the
    // connection is back in autocommit.
    void execute(const RequestMsg& msg, const RequestOrigin& origin, QObject* requester,
                 std::function<void(const QByteArray&)> done);

    // Runs fn on the database thread and waits for it to return.
    void runOnDatabaseThread(const std::function<void()>& fn);

private:
    void executeOnDatabaseThread(const RequestMsg& msg, const RequestOrigin& origin, QObject* requester,
                                 std::function<void(const QByteArray&)> done);

    QThread m_databaseThread;
    QObject* m_databaseContext;
    bool m_databaseOpen = false;
    std::unique_ptr<WorkerPool> m_fileWorkers;
    std::unique_ptr<WorkerPool> m_readers;  // after the database is open, gone before it closes
};
