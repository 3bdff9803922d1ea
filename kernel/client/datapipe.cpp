/*
 * Every public call becomes one RequestMsg of operation name, command text, parameter list and
 * optional data, passed through send. send holds a single lazily created TcpClient and reconnects
 * it when GlobalData::g_serverip has changed. It records the outcome in g_lastOk and reports it to
 * ServiceLink. The reply bytes are then turned into the caller's type: counts parsed from text,
 * models filled by KitSet, scalars taken from a JSON array, documents parsed from XML, and file
 * operations confirmed by the reply "1".
 */
#include "datapipe.h"

#include "globaldata.h"
#include "jsonnumber.h"
#include "kitset.h"
#include "servicelink.h"
#include "tcpclient.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardItemModel>

namespace {
TcpClient* g_client = nullptr;
// Starts true, so lastRequestOk reports true before any request has been made.
bool g_lastOk = true;

// A reply of " 3\n" gives 3. An empty or non-numeric reply gives -1, the same value as a failed
// request.
int toCount(const QByteArray& reply)
{
    bool ok = false;
    const int n = reply.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// Empty XML and XML that does not parse both produce the null document.
QDomDocument toDocument(const QByteArray& xml)
{
    QDomDocument doc;
    if (!xml.isEmpty() && !doc.setContent(xml))
        return QDomDocument();
    return doc;
}

// Numbers go through jsonNumber, so 12.0 becomes qint64 12 while 1.5 stays a double. Null, arrays
// and objects become an invalid QVariant.
QVariant jsonToVariant(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return jsonNumber(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    default:
        return QVariant();
    }
}
} // namespace

TcpClient* DataPipe::client()
{
    if (!g_client)
        g_client = new TcpClient();
    return g_client;
}

void DataPipe::resetConnection()
{
    if (g_client)
        g_client->disconnectServer();
}

bool DataPipe::lastRequestOk() { return g_lastOk; }

bool DataPipe::send(const QString& operate, const QString& cmd, const QList<QVariant>& params,
                    const QByteArray& data, QByteArray* reply)
{
    TcpClient* c = client();
    if (c->isConnected() && c->serverIp() != GlobalData::g_serverip.trimmed())
        c->disconnectServer();
    if (!c->isConnected() && !c->connectServer(GlobalData::g_serverip)) {
        g_lastOk = false;
    } else {
        const RequestMsg msg{operate, cmd, params, data};
        g_lastOk = c->request(msg, reply);
    }
    // Clearing here gives callers an empty reply whichever step failed, including a failed connect
    // that never reached the exchange.
    if (!g_lastOk)
        reply->clear();
    // Every request is reported, successful or not; ServiceLink emits only when the state changes.
    ServiceLink::instance()->report(g_lastOk);
    return g_lastOk;
}

QByteArray DataPipe::execQuery(const QString& sql)
{
    return execQuery(sql, QList<QVariant>());
}

QByteArray DataPipe::execQuery(const QString& sql, const QList<QVariant>& values)
{
    QByteArray reply;
    send(QStringLiteral("ExecQuery"), sql, values, QByteArray(), &reply);
    return reply;
}

int DataPipe::execQuery(const QString& sql, const QStringList& fields, QStandardItemModel* model)
{
    QByteArray reply;
    // On failure the rows are removed but the columns and header labels stay.
    if (!send(QStringLiteral("ExecQuery"), sql, {}, QByteArray(), &reply)) {
        model->removeRows(0, model->rowCount());
        return -1;
    }
    return KitSet::deserializeItemModel(reply, model, fields);
}

int DataPipe::execQuery(const QString& sql, const QStringList& headers, const QStringList& fields,
                        QStandardItemModel* model)
{
    const int rows = execQuery(sql, fields, model);
    // Headers are set even when the query failed and -1 is returned.
    model->setHorizontalHeaderLabels(headers);
    return rows;
}

int DataPipe::execCommand(const QString& sql)
{
    return execCommand(sql, QList<QVariant>());
}

int DataPipe::execCommand(const QString& sql, const QList<QVariant>& values)
{
    QByteArray reply;
    if (!send(QStringLiteral("ExecCommand"), sql, values, QByteArray(), &reply))
        return -1;
    return toCount(reply);
}

QVariant DataPipe::execScalar(const QString& sql)
{
    return execScalar(sql, QList<QVariant>());
}

QVariant DataPipe::execScalar(const QString& sql, const QList<QVariant>& values)
{
    QByteArray reply;
    if (!send(QStringLiteral("ExecScalar"), sql, values, QByteArray(), &reply))
        return QVariant(-1);
    const QJsonArray array = KitSet::byteArrayToJsonAraay(reply);
    if (array.isEmpty())
        return QVariant(-1);
    return jsonToVariant(array.first());
}

int DataPipe::execBatInsert(const QString& table, const QJsonArray& rows)
{
    QByteArray reply;
    // The rows travel as compact JSON in the data part, and the table name travels as the command.
    const QByteArray data = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    if (!send(QStringLiteral("ExecBatInsert"), table, {}, data, &reply))
        return -1;
    return toCount(reply);
}

int DataPipe::execBatCommand(const QList<QVariant>& sqls)
{
    QByteArray reply;
    // The statements travel as the parameter list, with an empty command.
    if (!send(QStringLiteral("ExecBatCommand"), QString(), sqls, QByteArray(), &reply))
        return -1;
    return toCount(reply);
}

int DataPipe::execBatCommand(const QStringList& sqls)
{
    QList<QVariant> list;
    list.reserve(sqls.size());
    for (const QString& sql : sqls)
        list.append(sql);
    return execBatCommand(list);
}

QByteArray DataPipe::readFile(const QString& path)
{
    QByteArray reply;
    send(QStringLiteral("ReadFile"), path, {}, QByteArray(), &reply);
    return reply;
}

bool DataPipe::downFile(const QString& remotePath, const QString& localPath)
{
    QByteArray reply;
    // An empty reply counts as failure, so an empty remote file is never written locally.
    if (!send(QStringLiteral("ReadFile"), remotePath, {}, QByteArray(), &reply) || reply.isEmpty())
        return false;
    // Parent directories are created first. QSaveFile writes to a temporary file and replaces
    // localPath only on commit, so a failed write leaves any existing file untouched.
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply) != reply.size())
        return false;
    return file.commit();
}

bool DataPipe::writeFile(const QString& path, const QByteArray& bytes)
{
    QByteArray reply;
    // Success needs both a reply and a reply of exactly "1".
    return send(QStringLiteral("WriteFile"), path, {}, bytes, &reply) && reply == "1";
}

bool DataPipe::sendFile(const QString& localPath, const QString& remotePath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read into memory and sent as a single request.
    return writeFile(remotePath, file.readAll());
}

bool DataPipe::deleteFile(const QString& path)
{
    QByteArray reply;
    return send(QStringLiteral("DeleteFile"), path, {}, QByteArray(), &reply) && reply == "1";
}

bool DataPipe::copyFile(const QString& src, const QString& dst)
{
    QByteArray reply;
    return send(QStringLiteral("CopyFile"), QString(), {src, dst}, QByteArray(), &reply) && reply == "1";
}

QByteArray DataPipe::getFileList(const QString& dir)
{
    QByteArray reply;
    send(QStringLiteral("GetFileInfoList"), dir, {}, QByteArray(), &reply);
    return reply;
}

QDomDocument DataPipe::cryptReadXml(const QString& path)
{
    return toDocument(cryptReadText(path));
}

QByteArray DataPipe::cryptReadText(const QString& path)
{
    QByteArray reply;
    if (!send(QStringLiteral("ReadCryptFile"), path, {}, QByteArray(), &reply))
        return QByteArray();
    return reply;
}

bool DataPipe::cryptWriteXml(const QDomDocument& doc, const QString& path)
{
    if (doc.documentElement().isNull())
        return false;
    QByteArray reply;
    // A document with no root element is refused before anything is sent. The text is serialized
    // with an indent of 1.
    return send(QStringLiteral("WriteCryptFile"), path, {}, doc.toByteArray(1), &reply) && reply == "1";
}

QDomDocument DataPipe::createPaper(const QString& modeId, const QString& storeId, const QString& path)
{
    return toDocument(createPaperText(modeId, storeId, path));
}

QByteArray DataPipe::createPaperText(const QString& modeId, const QString& storeId, const QString& path)
{
    QByteArray reply;
    if (!send(QStringLiteral("CreatePaper"), QString(), {modeId, storeId, path}, QByteArray(), &reply))
        return QByteArray();
    return reply;
}

QDomDocument DataPipe::createPaper(const QString& modeId, const QString& storeId, const QString& examId,
                                   const QString& examName, const QString& examneeId, const QString& examneeName,
                                   int count, const QString& path)
{
    return toDocument(createPaperText(modeId, storeId, examId, examName, examneeId, examneeName, count, path));
}

QByteArray DataPipe::createPaperText(const QString& modeId, const QString& storeId, const QString& examId,
                                     const QString& examName, const QString& examneeId, const QString& examneeName,
                                     int count, const QString& path)
{
    QByteArray reply;
    // The eight parameters are sent in this fixed order, with count as an int.
    const QList<QVariant> params{modeId, storeId, examId, examName, examneeId, examneeName, count, path};
    if (!send(QStringLiteral("CreatePaper"), QString(), params, QByteArray(), &reply))
        return QByteArray();
    return reply;
}

QDomDocument DataPipe::getStaticPaper(const QString& modeId, const QString& examId, const QString& examName,
                                      const QString& examneeId, const QString& examneeName, const QString& path)
{
    QByteArray reply;
    // This reuses the CreatePaper operation with an empty storeId and no count, so it sends seven
    // parameters where the full createPaper sends eight.
    const QList<QVariant> params{modeId, QString(), examId, examName, examneeId, examneeName, path};
    if (!send(QStringLiteral("CreatePaper"), QString(), params, QByteArray(), &reply))
        return QDomDocument();
    return toDocument(reply);
}
