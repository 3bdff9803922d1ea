#pragma once

#include "kernel_global.h"

#include <QByteArray>
#include <QDomDocument>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QStandardItemModel;
class TcpClient;

// The client programs' one road to the service. Every call sends one request over the
// process's connection to GlobalData::g_serverip and waits for the reply. When the
// service cannot be reached the calls return their failure values: an empty result,
// a count of -1, a scalar of -1, false, the null document.
class KERNEL_EXPORT DataPipe
{
public:
    // Result rows as JSON array text (see KitSet::deserializeItemModel); empty on failure.
    static QByteArray execQuery(const QString& sql);
    static QByteArray execQuery(const QString& sql, const QList<QVariant>& values);
    // Fills model: a row per record, a column per field in that order, valued from the
    // result column of that name (any letter case). Returns the row count, -1 on failure.
    static int execQuery(const QString& sql, const QStringList& fields, QStandardItemModel* model);
    static int execQuery(const QString& sql, const QStringList& headers, const QStringList& fields,
                         QStandardItemModel* model);
    // Rows affected; below 1 is failure (-1 when the statement failed or no reply came).
    static int execCommand(const QString& sql);
    static int execCommand(const QString& sql, const QList<QVariant>& values);
    // First column of the first row; -1 when there is no row or no reply.
    static QVariant execScalar(const QString& sql);
    static QVariant execScalar(const QString& sql, const QList<QVariant>& values);
    // Rows inserted into table; -1 on failure.
    static int execBatInsert(const QString& table, const QJsonArray& rows);
    // Statements run, in one transaction; -1 when one failed (nothing was changed).
    static int execBatCommand(const QList<QVariant>& sqls);
    static int execBatCommand(const QStringList& sqls);

    static QByteArray readFile(const QString& path);
    static bool downFile(const QString& remotePath, const QString& localPath);
    static bool writeFile(const QString& path, const QByteArray& bytes);
    static bool sendFile(const QString& localPath, const QString& remotePath);
    static bool deleteFile(const QString& path);
    static bool copyFile(const QString& src, const QString& dst);
    // JSON array text of {"fileName","size"}.
    static QByteArray getFileList(const QString& dir);

    static QDomDocument cryptReadXml(const QString& path);
    // The same paper as its XML text, for readers that need no document tree; empty when
    // it cannot be read.
    static QByteArray cryptReadText(const QString& path);
    static bool cryptWriteXml(const QDomDocument& doc, const QString& path);

    static QDomDocument createPaper(const QString& modeId, const QString& storeId, const QString& path);
    // The same paper as its XML text; empty when none was made.
    static QByteArray createPaperText(const QString& modeId, const QString& storeId, const QString& path);
    static QDomDocument createPaper(const QString& modeId, const QString& storeId,
                                    const QString& examId, const QString& examName,
                                    const QString& examneeId, const QString& examneeName,
                                    int count, const QString& path);
    static QByteArray createPaperText(const QString& modeId, const QString& storeId, const QString& examId,
                                      const QString& examName, const QString& examneeId,
                                      const QString& examneeName, int count, const QString& path);
    static QDomDocument getStaticPaper(const QString& modeId, const QString& examId,
                                       const QString& examName, const QString& examneeId,
                                       const QString& examneeName, const QString& path);

    // False when the last request got no reply (service unreachable); ServiceLink
    // carries the same news to whoever shows it.
    static bool lastRequestOk();
    // The process's connection; created on first use.
    static TcpClient* client();
    // Drops the connection, so the next request connects to the current g_serverip.
    static void resetConnection();

private:
    static bool send(const QString& operate, const QString& cmd, const QList<QVariant>& params,
                     const QByteArray& data, QByteArray* reply);
};
