#include "datapump.h"

#include "filehelper.h"
#include "jsonnumber.h"
#include "jsonwriter.h"
#include "kernellog.h"
#include "schema.h"
#include "sqlpolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUuid>

#include <atomic>
#include <map>

#include <unistd.h>
#include <sqlite3.h>

namespace {

const QString kConnection = QStringLiteral("zevano-service");
ServiceDir g_serviceDir;

// Bumped whenever the writing connection opens the file anew (start, restore): a
// reader opened before reads a file that is no longer the live one.
std::atomic<quint64> g_generation{0};
// Readers hold it shared while they run; a restore holds it alone while it swaps the file.
QReadWriteLock g_fileSwap;
std::atomic<int> g_readersMade{0};

struct Reader
{
    QString connection;  // empty while this thread has none
    quint64 generation = 0;
};
thread_local Reader t_reader;

enum class Access { ReadWrite, ReadOnly };

// Whether the statement must run on the writing connection: only its own verdict counts,
// a query's text may read, write or both. An explained plan comes from the schema the
// connection knows, which a reader refreshes only when it next reads a table.
bool needsWriter(const QSqlQuery& query)
{
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return true;
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    return !statement || !sqlite3_stmt_readonly(statement) || sqlite3_stmt_isexplain(statement) != 0;
}

// Prepares sql with values bound in order. Under ReadOnly a statement that needs the
// writing connection is not run: *writes tells so.
bool prepare(QSqlQuery& query, const QString& sql, const QList<QVariant>& values, Access access, bool* writes)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    if (access == Access::ReadOnly && needsWriter(query)) {
        *writes = true;
        return false;
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    return true;
}

// Runs a client's statement and answers with reply(query, ran); none when the
// statement needs the writing connection and access is ReadOnly.
template <typename Reply>
std::optional<QByteArray> clientStatement(const QSqlDatabase& db, const QString& sql, const QList<QVariant>& values,
                                          Access access, Reply reply)
{
    QSqlQuery query(db);
    const SqlPolicy::Statement statement;
    bool writes = false;
    const bool ran = prepare(query, sql, values, access, &writes) && query.exec();
    if (writes)
        return std::nullopt;
    return reply(query, ran);
}

// JSON array of row objects, members named by the result's columns.
QByteArray rowsOf(QSqlQuery& query, bool ran)
{
    QByteArray out("[");
    if (ran) {
        const QSqlRecord record = query.record();
        const int columns = record.count();
        QList<QByteArray> names;
        for (int c = 0; c < columns; ++c) {
            QByteArray name;
            JsonWriter::appendJsonString(name, record.fieldName(c));
            names.append(name + ':');
        }
        bool firstRow = true;
        while (query.next()) {
            out.append(firstRow ? "{" : ",{");
            firstRow = false;
            for (int c = 0; c < columns; ++c) {
                if (c)
                    out.append(',');
                out.append(names.at(c));
                JsonWriter::appendJsonValue(out, query.value(c));
            }
            out.append('}');
        }
        // A statement stopped half-way answers no rows rather than some of them.
        if (query.lastError().isValid())
            return QByteArrayLiteral("[]");
    }
    out.append(']');
    return out;
}

// JSON array holding the first column of the first row; [-1] without a row.
QByteArray firstValueOf(QSqlQuery& query, bool ran)
{
    QByteArray out("[");
    if (ran && query.next() && query.record().count() > 0)
        JsonWriter::appendJsonValue(out, query.value(0));
    else
        out.append("-1");
    out.append(']');
    return out;
}

void dropReaderConnection()
{
    if (t_reader.connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(t_reader.connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(t_reader.connection);
    t_reader.connection.clear();
}

// Opens this thread's reader on the live file; the caller holds g_fileSwap.
bool openReaderConnection()
{
    dropReaderConnection();
    const QString name = QStringLiteral("zevano-reader-%1").arg(++g_readersMade);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DataPump::serviceDir().databasePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        bool ready = db.open();
        if (ready) {
            // Whatever slipped past the check of each statement still cannot write here.
            // (Closed after a restore, this connection leaves the new file's log alone:
            // SQLite neither checkpoints nor deletes the log of a file that has moved.)
            QSqlQuery query(db);
            ready = query.exec(QStringLiteral("PRAGMA query_only=1")) && SqlPolicy::install(db);
        }
        if (!ready) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
    }
    t_reader.connection = name;
    t_reader.generation = g_generation;
    return true;
}

// This thread's reader on the live file, reopened after a restore; invalid when none.
// The caller holds g_fileSwap.
QSqlDatabase currentReader()
{
    if (t_reader.connection.isEmpty())
        return QSqlDatabase();
    if (t_reader.generation != g_generation && !openReaderConnection())
        return QSqlDatabase();
    return QSqlDatabase::database(t_reader.connection, false);
}

bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Columns of a real table of the database, by lower-case name; empty when the name
// is not a table.
QHash<QString, QString> tableColumns(QSqlDatabase db, const QString& table)
{
    QHash<QString, QString> columns;
    if (!isIdentifier(table))
        return columns;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select name from pragma_table_info(?)"
                                 " where exists(select 1 from sqlite_master where type='table' and name=?)"));
    query.addBindValue(table);
    query.addBindValue(table);
    if (!query.exec())
        return columns;
    while (query.next()) {
        const QString name = query.value(0).toString();
        columns.insert(name.toLower(), name);
    }
    return columns;
}

QVariant jsonToSql(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return jsonNumber(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    default:
        return QVariant();
    }
}

// Inserts the rows that name known columns, each in its own statement, as the client's
// statements (checked, not timed: a long import is cut only when its client has gone).
// The count inserted; stopped tells that the rows were cut off.
int insertRows(QSqlDatabase db, const QString& table, const QHash<QString, QString>& columns, const QJsonArray& rows,
               bool* stopped)
{
    const SqlPolicy::Statement clientRows(false);
    int inserted = 0;
    std::map<QString, QSqlQuery> prepared; // by column list, rows may differ in members
    for (const QJsonValue& rowValue : rows) {
        const QJsonObject row = rowValue.toObject();
        QStringList names;
        QList<QVariant> values;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            const auto column = columns.constFind(it.key().toLower());
            if (column == columns.constEnd() || names.contains(column.value()))
                continue;
            names.append(column.value());
            values.append(jsonToSql(it.value()));
        }
        if (names.isEmpty())
            continue;
        const QString key = names.join(QLatin1Char(','));
        auto found = prepared.find(key);
        if (found == prepared.end()) {
            QSqlQuery query(db);
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks.append(QStringLiteral("?"));
            if (!query.prepare(QStringLiteral("insert into \"%1\"(\"%2\") values(%3)")
                                   .arg(table, names.join(QStringLiteral("\",\"")), marks.join(QLatin1Char(',')))))
                continue;
            found = prepared.emplace(key, std::move(query)).first;
        }
        QSqlQuery& statement = found->second;
        for (int i = 0; i < values.size(); ++i)
            statement.bindValue(i, values.at(i));
        if (statement.exec())
            ++inserted;
        if (clientRows.wasStopped())
            break;
    }
    *stopped = clientRows.wasStopped();
    return inserted;
}

bool fileIsServable(const QString& path)
{
    const QString connection = QStringLiteral("zevano-check-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("PRAGMA quick_check")) && query.next()
                 && query.value(0).toString() == QLatin1String("ok");
            const QStringList tables = db.tables();
            for (const QString& required : Schema::requiredTables())
                ok = ok && tables.contains(required, Qt::CaseInsensitive);
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

void DataPump::setServiceDir(const ServiceDir& dir)
{
    g_serviceDir = dir;
}

ServiceDir DataPump::serviceDir()
{
    if (g_serviceDir.path().isEmpty())
        return ServiceDir(QCoreApplication::applicationDirPath());
    return g_serviceDir;
}

QSqlDatabase DataPump::database()
{
    return QSqlDatabase::database(kConnection, false);
}

bool DataPump::createSqliteConnection()
{
    closeConnection();
    const QString path = serviceDir().databasePath();
    // SQLite would quietly create a missing file; the service serves only a prepared one.
    if (!QFileInfo(path).isFile() || !fileIsServable(path))
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        closeConnection();
        return false;
    }
    QSqlQuery query(db);
    // WAL keeps readers and the writer apart and makes each commit one append.
    // synchronous=FULL syncs the log at every commit, so a reply the client has
    // received describes a change that survives a crash of the service or the machine.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    query.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    // A database of an earlier version (also a restored backup) gets the columns it lacks
    // before any client reads it.
    QString upgradeError;
    if (!Schema::upgradeDatabase(db, &upgradeError)) {
        qCWarning(lcSql) << "[sql]: the database could not be upgraded:" << upgradeError;
        closeConnection();
        return false;
    }
    // A database made by an older release gains the newer indexes; without them it is
    // served all the same, only slower.
    for (const QString& sql : Schema::upgradeStatements())
        query.exec(sql);
    // Clients' statements are checked and timed on this connection; without the
    // checks it is not served.
    if (!SqlPolicy::install(db)) {
        closeConnection();
        return false;
    }
    ++g_generation;
    return true;
}

bool DataPump::closeStrayTransaction()
{
    sqlite3* connection = SqlPolicy::connectionOf(database());
    if (!connection || sqlite3_get_autocommit(connection))
        return false;
    // Left open, it would keep every later change uncommitted and make the next batch fail.
    qCWarning(lcSql) << "[sql]: a transaction was left open after a request; rolled back";
    sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

void DataPump::closeConnection()
{
    if (QSqlDatabase::contains(kConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
}

QByteArray DataPump::execQuery(const QString& sql)
{
    return execQuery(sql, QList<QVariant>());
}

QByteArray DataPump::execQuery(const QString& sql, const QList<QVariant>& values)
{
    return *clientStatement(database(), sql, values, Access::ReadWrite, rowsOf);
}

QByteArray DataPump::execCommand(const QString& sql)
{
    return execCommand(sql, QList<QVariant>());
}

QByteArray DataPump::execCommand(const QString& sql, const QList<QVariant>& values)
{
    sqlite3* connection = SqlPolicy::connectionOf(database());
    if (!connection)
        return QByteArrayLiteral("-1");
    // The connection's last count belongs to whichever statement changed rows last,
    // maybe another client's: what this statement changed shows in the total.
    const sqlite3_int64 before = sqlite3_total_changes64(connection);
    QSqlQuery query(database());
    const SqlPolicy::Statement statement;
    bool writes = false;
    if (!prepare(query, sql, values, Access::ReadWrite, &writes) || !query.exec())
        return QByteArrayLiteral("-1");
    if (sqlite3_total_changes64(connection) == before)
        return QByteArrayLiteral("0");
    return QByteArray::number(sqlite3_changes64(connection));
}

QByteArray DataPump::execScalar(const QString& sql)
{
    return execScalar(sql, QList<QVariant>());
}

QByteArray DataPump::execScalar(const QString& sql, const QList<QVariant>& values)
{
    return *clientStatement(database(), sql, values, Access::ReadWrite, firstValueOf);
}

bool DataPump::openReader()
{
    const QReadLocker noSwap(&g_fileSwap);
    return openReaderConnection();
}

void DataPump::closeReader()
{
    dropReaderConnection();
}

std::optional<QByteArray> DataPump::readQuery(const QString& sql, const QList<QVariant>& values)
{
    const QReadLocker noSwap(&g_fileSwap);
    const QSqlDatabase reader = currentReader();
    if (!reader.isValid())
        return std::nullopt;
    return clientStatement(reader, sql, values, Access::ReadOnly, rowsOf);
}

std::optional<QByteArray> DataPump::readScalar(const QString& sql, const QList<QVariant>& values)
{
    const QReadLocker noSwap(&g_fileSwap);
    const QSqlDatabase reader = currentReader();
    if (!reader.isValid())
        return std::nullopt;
    return clientStatement(reader, sql, values, Access::ReadOnly, firstValueOf);
}

QByteArray DataPump::execBatInsert(const QString& table, const QJsonArray& rows)
{
    QSqlDatabase db = database();
    const QHash<QString, QString> columns = tableColumns(db, table);
    if (columns.isEmpty())
        return QByteArrayLiteral("-1");

    db.transaction();
    bool stopped = false;
    const int inserted = insertRows(db, table, columns, rows, &stopped);
    if (stopped || !db.commit()) {
        db.rollback();
        return QByteArrayLiteral("-1");
    }
    return QByteArray::number(inserted);
}

QByteArray DataPump::execBatCommand(const QStringList& sqls)
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return QByteArrayLiteral("-1");
    bool ok = true;
    {
        QSqlQuery query(db);
        for (const QString& sql : sqls) {
            const SqlPolicy::Statement statement;
            ok = query.exec(sql);
            if (!ok)
                break;
        }
    }
    // The transaction is the service's: it ends outside the client's statements.
    if (!ok || !db.commit()) {
        db.rollback();
        return QByteArrayLiteral("-1");
    }
    return QByteArray::number(sqls.size());
}

bool DataPump::backupDatabase(const QString& targetPath)
{
    if (!FileHelper::makeFolders(QFileInfo(targetPath).absolutePath()))
        return false;
    // The snapshot is made under a name no client can write to, so what is renamed into
    // place is the snapshot and nothing else.
    const QString temp = ServiceDir::temporaryPathFor(targetPath);
    QSqlQuery query(database());
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(temp);
    const bool made = query.exec();
    query.finish();
    QFile snapshot(temp);
    if (made && snapshot.open(QIODevice::ReadOnly) && ::fsync(snapshot.handle()) == 0) {
        snapshot.close();
        if (FileHelper::replaceFile(temp, targetPath))
            return true;
    }
    QFile::remove(temp);
    return false;
}

bool DataPump::restoreDatabase(const QString& sourcePath)
{
    // One copy, under a name no client can write to, is checked and put in place: the
    // source may change meanwhile, the checked copy cannot.
    const QString live = serviceDir().databasePath();
    const QString temp = ServiceDir::temporaryPathFor(live);
    const bool checked = FileHelper().copyFile(sourcePath, temp) == "1" && fileIsServable(temp);
    // The check may have left a log of the copy behind.
    QFile::remove(temp + QStringLiteral("-wal"));
    QFile::remove(temp + QStringLiteral("-shm"));
    if (!checked) {
        QFile::remove(temp);
        return false;
    }
    // Readers finish their statements first and read the restored file after.
    const QWriteLocker swap(&g_fileSwap);
    closeConnection();
    // The old log belongs to the old file; replaying it over the restored one would corrupt it.
    QFile::remove(live + QStringLiteral("-wal"));
    QFile::remove(live + QStringLiteral("-shm"));
    const bool replaced = FileHelper::replaceFile(temp, live);
    if (!replaced)
        QFile::remove(temp);
    return createSqliteConnection() && replaced;
}
