#pragma once

#include "requestmsg.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <QThreadPool>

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
// for the disk: database commands one after another on the database thread, where the
// service's one SQLite connection lives, and file-store commands on a pool of file
// workers. A save waiting for its file to reach the disk then holds up neither a
// commit nor another examinee's save.
class RequestExecutor
{
public:
    // File-store commands running at once; they mostly wait for the disk.
    static constexpr int FileWorkers = 8;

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
    QThread m_databaseThread;
    QObject* m_databaseContext;
    QThreadPool m_fileWorkers;
    bool m_databaseOpen = false;
};
