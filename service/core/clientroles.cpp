#include "clientroles.h"

#include "datapump.h"
#include "filehelper.h"
#include "requestserver.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace {

QList<QPair<QHostAddress, int>> g_consoleNetworks;

// A client on an IPv4 address may reach a dual-stack listener as ::ffff:a.b.c.d.
QHostAddress plain(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

// The path below the service directory a client path names; empty when refused.
QString storePath(const QString& clientPath)
{
    const ServiceDir dir = DataPump::serviceDir();
    const QString mapped = dir.map(clientPath);
    if (mapped.isEmpty())
        return QString();
    return mapped.mid(ServiceDir::resolve(dir.path()).size() + 1);
}

bool isPaperPath(const QString& clientPath)
{
    static const QRegularExpression paper(QStringLiteral(R"(^exampaper/[^/]+/([^/]+)/paper_\1(\([^/()]*\))?\.ep$)"));
    return paper.match(storePath(clientPath)).hasMatch();
}

bool isReadableByTerminal(const QString& clientPath)
{
    const QString path = storePath(clientPath);
    return path.startsWith(QLatin1String("attach/")) || path.startsWith(QLatin1String("photo/"));
}

} // namespace

bool ClientRoles::addConsoleNetwork(const QString& cidr)
{
    ConnectionPolicy::Subnet network;
    if (!ConnectionPolicy::parseSubnet(cidr, &network))
        return false;
    g_consoleNetworks.append({plain(network.first), network.second});
    return true;
}

void ClientRoles::clearConsoleNetworks()
{
    g_consoleNetworks.clear();
}

SqlPolicy::Role ClientRoles::roleOf(const QHostAddress& peer)
{
    if (g_consoleNetworks.isEmpty())
        return SqlPolicy::Role::Console;
    const QHostAddress address = plain(peer);
    for (const auto& network : g_consoleNetworks) {
        if (address.isInSubnet(network))
            return SqlPolicy::Role::Console;
    }
    return SqlPolicy::Role::Terminal;
}

bool ClientRoles::terminalMayRequest(const RequestMsg& msg)
{
    const QString& op = msg.operate;
    if (op == QLatin1String("ReadCryptFile") || op == QLatin1String("WriteCryptFile"))
        return isPaperPath(msg.cmd);
    if (op == QLatin1String("ReadFile"))
        return isReadableByTerminal(msg.cmd);
    // An examinee's paper (fixed: 7 values, composed: 8), stored at its paper path.
    if (op == QLatin1String("CreatePaper"))
        return (msg.params.size() == 7 || msg.params.size() == 8) && isPaperPath(msg.params.last().toString());
    return !(op == QLatin1String("WriteFile") || op == QLatin1String("DeleteFile") || op == QLatin1String("CopyFile")
             || op == QLatin1String("GetFileInfoList"));
}
