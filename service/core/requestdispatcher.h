#pragma once

#include "requestmsg.h"
#include "sqlpolicy.h"

#include <QByteArray>

#include <functional>
#include <optional>

// Runs one request against the database and the file store of the service directory
// and returns the reply payload. Command names match exactly, first match wins; an
// unknown command, a wrong argument count or a refused path gives the command's
// failure value (the empty reply where the command has no other).
class RequestDispatcher
{
public:
    // role gives the client's rights; gone tells whether its client has left, which
    // stops its statements.
    static QByteArray dispatch(const RequestMsg& msg, SqlPolicy::Role role = SqlPolicy::Role::Console,
                               std::function<bool()> gone = {});

    // A query or scalar run on the calling reader thread's connection; none when it would
    // change the database (or there is no reader): dispatch it then.
    static std::optional<QByteArray> dispatchRead(const RequestMsg& msg, SqlPolicy::Role role,
                                                  std::function<bool()> gone);
    // True for the commands a reader may answer: queries and scalars, which mostly read.
    static bool isReadCommand(const RequestMsg& msg);

    // True for the commands that touch only the file store, never the database: they
    // may run on any thread while the service's loop goes on serving others. A save
    // spends most of its time waiting for the disk to confirm the write.
    static bool isFileStoreCommand(const RequestMsg& msg);

private:
    static QByteArray run(const RequestMsg& msg);
    static QByteArray refusal(const RequestMsg& msg);
    static QByteArray fileCommand(const RequestMsg& msg);
    static QByteArray copyFile(const QList<QVariant>& params);
    static QByteArray createPaper(const QList<QVariant>& params);
};
