#pragma once

#include "requestmsg.h"

#include <QByteArray>

// Runs one request against the database and the file store of the service directory
// and returns the reply payload. Command names match exactly, first match wins; an
// unknown command, a wrong argument count or a refused path gives the command's
// failure value (the empty reply where the command has no other).
class RequestDispatcher
{
public:
    static QByteArray dispatch(const RequestMsg& msg);

private:
    static QByteArray fileCommand(const RequestMsg& msg);
    static QByteArray copyFile(const QList<QVariant>& params);
    static QByteArray createPaper(const QList<QVariant>& params);
};
