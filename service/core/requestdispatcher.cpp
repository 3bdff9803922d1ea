#include "requestdispatcher.h"

#include "clientroles.h"
#include "datapump.h"
#include "filehelper.h"
#include "servicelog.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QStringList>

namespace {

// The resolved path of a client path for the file commands; empty when refused. The
// live database, its journals and the names its backups and restores are made under
// change only through SQL, backup and restore, and leave only as a backup.
QString storePath(const ServiceDir& dir, const QString& clientPath)
{
    const QString path = dir.map(clientPath);
    return dir.isDatabaseFile(path) ? QString() : path;
}

// An upload (a file or a paper from a client) of size bytes stays below the cap.
bool withinCap(const ServiceDir& dir, qint64 size)
{
    return size <= dir.limits().maxFileBytes;
}

QByteArray documentText(const QDomDocument& doc)
{
    return doc.documentElement().isNull() ? QByteArray() : doc.toByteArray(1);
}

} // namespace

QByteArray RequestDispatcher::dispatch(const RequestMsg& msg, SqlPolicy::Role role, std::function<bool()> gone)
{
    if (role == SqlPolicy::Role::Terminal && !ClientRoles::terminalMayRequest(msg)) {
        qCDebug(lcRequest).noquote() << "[request]: refused to a terminal:" << msg.operate << msg.cmd;
        return refusal(msg);
    }
    const SqlPolicy::Client client(role, std::move(gone));
    return run(msg);
}

std::optional<QByteArray> RequestDispatcher::dispatchRead(const RequestMsg& msg, SqlPolicy::Role role,
                                                         std::function<bool()> gone)
{
    if (role == SqlPolicy::Role::Terminal && !ClientRoles::terminalMayRequest(msg))
        return std::nullopt;
    const SqlPolicy::Client client(role, std::move(gone));
    if (msg.operate == QLatin1String("ExecQuery"))
        return DataPump::readQuery(msg.cmd, msg.params);
    if (msg.operate == QLatin1String("ExecScalar"))
        return DataPump::readScalar(msg.cmd, msg.params);
    return std::nullopt;
}

bool RequestDispatcher::isReadCommand(const RequestMsg& msg)
{
    return msg.operate == QLatin1String("ExecQuery") || msg.operate == QLatin1String("ExecScalar");
}

QByteArray RequestDispatcher::refusal(const RequestMsg& msg)
{
    const QString& op = msg.operate;
    if (op == QLatin1String("WriteFile") || op == QLatin1String("DeleteFile") || op == QLatin1String("WriteCryptFile")
        || op == QLatin1String("CopyFile"))
        return QByteArrayLiteral("0");
    if (op == QLatin1String("GetFileInfoList"))
        return QByteArrayLiteral("[]");
    return QByteArray();
}

QByteArray RequestDispatcher::run(const RequestMsg& msg)
{
    const QString& op = msg.operate;
    if (op == QLatin1String("ExecQuery"))
        return msg.params.isEmpty() ? DataPump::execQuery(msg.cmd) : DataPump::execQuery(msg.cmd, msg.params);
    if (op == QLatin1String("ExecCommand"))
        return msg.params.isEmpty() ? DataPump::execCommand(msg.cmd) : DataPump::execCommand(msg.cmd, msg.params);
    if (op == QLatin1String("ExecScalar"))
        return msg.params.isEmpty() ? DataPump::execScalar(msg.cmd) : DataPump::execScalar(msg.cmd, msg.params);
    if (op == QLatin1String("ExecBatInsert")) {
        if (msg.data.isEmpty())
            return QByteArray();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(msg.data, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return QByteArray();
        return DataPump::execBatInsert(msg.cmd, doc.array());
    }
    if (op == QLatin1String("ExecBatCommand")) {
        if (msg.params.isEmpty())
            return QByteArray();
        QStringList sqls;
        for (const QVariant& v : msg.params)
            sqls.append(v.toString());
        return DataPump::execBatCommand(sqls);
    }
    if (op == QLatin1String("WriteFile") || op == QLatin1String("ReadFile") || op == QLatin1String("DeleteFile")
        || op == QLatin1String("GetFileInfoList") || op == QLatin1String("ReadCryptFile")
        || op == QLatin1String("WriteCryptFile"))
        return fileCommand(msg);
    if (op == QLatin1String("CopyFile"))
        return copyFile(msg.params);
    if (op == QLatin1String("CreatePaper"))
        return createPaper(msg.params);
    return QByteArray();
}

bool RequestDispatcher::isFileStoreCommand(const RequestMsg& msg)
{
    const QString& op = msg.operate;
    if (op == QLatin1String("CopyFile")) {
        // Backup and restore of the live database go through its connection.
        if (msg.params.size() != 2)
            return false;
        const ServiceDir dir = DataPump::serviceDir();
        return !dir.isDatabase(dir.map(msg.params.at(0).toString()))
               && !dir.isDatabase(dir.map(msg.params.at(1).toString()));
    }
    return op == QLatin1String("WriteFile") || op == QLatin1String("ReadFile") || op == QLatin1String("DeleteFile")
           || op == QLatin1String("GetFileInfoList") || op == QLatin1String("ReadCryptFile")
           || op == QLatin1String("WriteCryptFile");
}

QByteArray RequestDispatcher::fileCommand(const RequestMsg& msg)
{
    const QString& op = msg.operate;
    const ServiceDir dir = DataPump::serviceDir();
    const QString path = storePath(dir, msg.cmd);
    const FileHelper files(dir);
    if (op == QLatin1String("WriteFile")) {
        // Uploads leave the disk's reserve to the papers and the database.
        if (path.isEmpty() || !withinCap(dir, msg.data.size()) || !files.leavesReserve(path, msg.data.size()))
            return QByteArrayLiteral("0");
        return files.writeFile(path, msg.data);
    }
    if (op == QLatin1String("ReadFile"))
        return path.isEmpty() ? QByteArray() : files.readFile(path);
    if (op == QLatin1String("DeleteFile"))
        return path.isEmpty() ? QByteArrayLiteral("0") : files.deleteFile(path);
    if (op == QLatin1String("GetFileInfoList")) {
        qCDebug(lcRequest) << "getfilelist" << path;
        return path.isEmpty() ? QByteArrayLiteral("[]") : files.getFileList(path);
    }
    if (op == QLatin1String("ReadCryptFile"))
        return path.isEmpty() ? QByteArray() : documentText(files.cryptReadXml(path));
    // WriteCryptFile: text that is not a well-formed document never replaces a stored
    // paper. A well-formed one is stored as sent: building a DOM only to write it out
    // again would cost more than the rest of a save.
    if (path.isEmpty() || !withinCap(dir, msg.data.size()))
        return QByteArrayLiteral("0");
    return QByteArray::number(files.cryptWriteXmlText(msg.data, path) ? 1 : 0);
}

QByteArray RequestDispatcher::copyFile(const QList<QVariant>& params)
{
    if (params.size() != 2)
        return QByteArray();
    const ServiceDir dir = DataPump::serviceDir();
    const QString src = dir.map(params.at(0).toString());
    const QString dst = dir.map(params.at(1).toString());
    if (src.isEmpty() || dst.isEmpty())
        return QByteArrayLiteral("0");
    const FileHelper files(dir);
    // Copying the live database takes a consistent snapshot; copying onto it restores
    // a checked backup and reopens the connection.
    if (dir.isDatabase(src) && !dir.isDatabaseFile(dst)) {
        const qint64 size = QFileInfo(src).size() + QFileInfo(src + QStringLiteral("-wal")).size();
        return files.leavesReserve(dst, size) && DataPump::backupDatabase(dst) ? QByteArrayLiteral("1")
                                                                                : QByteArrayLiteral("0");
    }
    // A restore replaces the database and may use the reserve as its commits do.
    if (dir.isDatabase(dst) && !dir.isDatabaseFile(src))
        return DataPump::restoreDatabase(src) ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    if (dir.isDatabaseFile(src) || dir.isDatabaseFile(dst) || !files.leavesReserve(dst, QFileInfo(src).size()))
        return QByteArrayLiteral("0");
    return files.copyFile(src, dst);
}

QByteArray RequestDispatcher::createPaper(const QList<QVariant>& params)
{
    QStringList p;
    for (const QVariant& v : params)
        p.append(v.toString());
    // The paper is stored only below the service directory; an empty path means
    // "compose only" (a preview).
    const ServiceDir dir = DataPump::serviceDir();
    auto pathAt = [&p, &dir](int i, bool* ok) {
        if (p.at(i).isEmpty())
            return QString();
        const QString path = storePath(dir, p.at(i));
        *ok = !path.isEmpty();
        return path;
    };
    bool ok = true;
    switch (p.size()) {
    case 3: {
        const QString path = pathAt(2, &ok);
        return ok ? documentText(DataPump::createPaper(p[0], p[1], path)) : QByteArray();
    }
    case 7: {
        const QString path = pathAt(6, &ok);
        if (!ok)
            return QByteArray();
        return documentText(DataPump::createPaper(p[0], p[1], p[2], p[3], p[4], p[5], path));
    }
    case 8: {
        const QString path = pathAt(7, &ok);
        if (!ok)
            return QByteArray();
        return documentText(DataPump::createPaper(p[0], p[1], p[2], p[3], p[4], p[5], params.at(6).toInt(), path));
    }
    default:
        return QByteArray();
    }
}
