#pragma once

#include "kernel_global.h"
#include "servicedir.h"

#include <QByteArray>
#include <QDomDocument>
#include <QJsonArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The service's side of every database request, answered with the reply bytes the
// client's DataPipe decodes (see docs/protocol.md). Everything that may change the
// database runs on the service's thread against its one writing connection; clients'
// queries that only read may run on reader threads, each with a connection of its own
// (openReader).
class KERNEL_EXPORT DataPump
{
public:
    // Directory the service serves from; the database is <dir>/data/zevanoexam.db.
    // Defaults to the directory of the running executable, with the default limits.
    static void setServiceDir(const ServiceDir& dir);
    static void setServiceDir(const QString& dir) { setServiceDir(ServiceDir(dir)); }
    static ServiceDir serviceDir();

    // Opens the existing database file (never creates one) in WAL mode and checks
    // that it holds the schema. False when it is missing, unreadable or not ours.
    static bool createSqliteConnection();
    static void closeConnection();
    static QSqlDatabase database();
    // Rolls back (and logs) a transaction a request left open, so that every request
    // finds the connection committing each statement; true when there was one.
    static bool closeStrayTransaction();

    // The exec* methods run a client's statements under SqlPolicy: the rights of the
    // current SqlPolicy::Client, the time limit, stopped when the client has gone.

    // JSON array of row objects, members named by the result's columns.
    static QByteArray execQuery(const QString& sql);
    static QByteArray execQuery(const QString& sql, const QList<QVariant>& values);
    // ASCII decimal count of the rows this statement changed (0 for DDL and for
    // statements that change none), "-1" when the statement fails.
    static QByteArray execCommand(const QString& sql);
    static QByteArray execCommand(const QString& sql, const QList<QVariant>& values);
    // JSON array holding the first column of the first row; [-1] without a row.
    static QByteArray execScalar(const QString& sql);
    static QByteArray execScalar(const QString& sql, const QList<QVariant>& values);
    // Inserts the rows (objects keyed by column names) into table in one transaction,
    // skipping rows the database refuses; the count inserted, or "-1" for a table
    // name that is not a table of this database.
    static QByteArray execBatInsert(const QString& table, const QJsonArray& rows);
    // Runs the statements in order in one transaction, all or nothing: their count,
    // or "-1" when one fails.
    static QByteArray execBatCommand(const QStringList& sqls);

    // --- readers -----------------------------------------------------------
    // Opens a connection of the calling thread's own for clients' statements that only
    // read. In WAL such a connection reads the last commit while the writing connection
    // goes on, so a long query holds up no one's saves. Reopened by itself after a restore.
    static bool openReader();
    static void closeReader();
    // A client's query or scalar on this thread's reader: the reply execQuery/execScalar
    // would give, or none when it belongs on the writing connection: it would change the
    // database, it explains a plan (a reader may know an older schema until it next
    // reads), or this thread has no reader.
    static std::optional<QByteArray> readQuery(const QString& sql, const QList<QVariant>& values);
    static std::optional<QByteArray> readScalar(const QString& sql, const QList<QVariant>& values);

    // Consistent copy of the live database to target (works while it is in use): true
    // once the file at target is that snapshot, on the disk.
    static bool backupDatabase(const QString& targetPath);
    // Replaces the live database by a copy of the SQLite file at sourcePath once that
    // copy passes the check, then reopens the connection; readers wait meanwhile and
    // then read the restored file. The live database is untouched on failure.
    static bool restoreDatabase(const QString& sourcePath);

    // --- papers (the CreatePaper command) -----------------------------------
    // Composes a paper from a template without examinee data and stores it at
    // path (a mapped service path) unless path is empty.
    static QDomDocument createPaper(const QString& modeId, const QString& storeId, const QString& path);
    // Takes one of the template's fixed papers for an examinee and stores it at path.
    static QDomDocument createPaper(const QString& modeId, const QString& storeId,
                                    const QString& examId, const QString& examName,
                                    const QString& examneeId, const QString& examneeName,
                                    const QString& path);
    // Composes an examinee's paper (count questions of the bank for a practice run,
    // -1 for an exam by the template) and stores it at path.
    static QDomDocument createPaper(const QString& modeId, const QString& storeId,
                                    const QString& examId, const QString& examName,
                                    const QString& examneeId, const QString& examneeName,
                                    int count, const QString& path);
};
