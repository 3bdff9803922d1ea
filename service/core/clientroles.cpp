#include "clientroles.h"

#include "datapump.h"
#include "filehelper.h"
#include "requestserver.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The office's networks, matched the way the connection policy matches its allowed
// networks: an empty list lets every address in.
ConnectionPolicy g_consoleNetworks;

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
    g_consoleNetworks.allowed.append({ConnectionPolicy::plainAddress(network.first), network.second});
    return true;
}

void ClientRoles::clearConsoleNetworks()
{
    g_consoleNetworks.allowed.clear();
}

SqlPolicy::Role ClientRoles::roleOf(const QHostAddress& peer)
{
    return g_consoleNetworks.allows(peer) ? SqlPolicy::Role::Console : SqlPolicy::Role::Terminal;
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
