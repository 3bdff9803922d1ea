#include "sqlpolicy.h"
#include "kernellog.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>

namespace {

std::atomic<int> g_timeLimitMs{SqlPolicy::DefaultTimeLimitMs};
// The service runs its connection's statements on one thread; what a statement may do
// is known on the thread that runs it.
thread_local SqlPolicy::Client* t_client = nullptr;
thread_local SqlPolicy::Statement* t_statement = nullptr;

// Virtual machine steps between two looks at the clock: well below a millisecond.
constexpr int kProgressSteps = 1000;

bool isSqliteTable(const QString& table)
{
    return table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// SQLite refuses direct writes to its schema table by itself; the writes reported for
// it come from CREATE, DROP and ALTER.
bool isSchemaTable(const QString& table)
{
    return table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("sqlite_temp_master"), Qt::CaseInsensitive) == 0;
}

bool isSchemaChange(int action)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
        return true;
    default:
        return false;
    }
}

bool isBankTable(const QString& table)
{
    return table.startsWith(QLatin1String("store_"), Qt::CaseInsensitive)
           && table.compare(QLatin1String("store_list"), Qt::CaseInsensitive) != 0;
}

bool isResultTable(const QString& table)
{
    return table.compare(QLatin1String("mark_list"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("exam_mark"), Qt::CaseInsensitive) == 0;
}

bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (sameName(name, n))
            return true;
    }
    return false;
}

// Pragmas a client may run: checks and descriptions with any argument, settings only
// read (without a value).
bool isReadingPragma(const QString& name, bool hasValue)
{
    if (isOneOf(name, {"integrity_check", "quick_check", "table_info"}))
        return true;
    return !hasValue && isOneOf(name, {"journal_mode", "synchronous", "foreign_keys", "user_version"});
}

// A bank's columns a terminal may read: enough to count questions by type, never the
// texts, options, keys or analyses ("" is a count that reads no column).
bool isBankColumnForTerminal(const QString& column)
{
    return column.isEmpty() || isOneOf(column, {"quesId", "quesType", "score", "storeId", "easyLevel"});
}

} // namespace

void SqlPolicy::setTimeLimitMs(int ms)
{
    g_timeLimitMs = qMax(0, ms);
}

int SqlPolicy::timeLimitMs()
{
    return g_timeLimitMs;
}

sqlite3* SqlPolicy::connectionOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool SqlPolicy::install(const QSqlDatabase& db)
{
    sqlite3* connection = connectionOf(db);
    if (!connection)
        return false;
    sqlite3_progress_handler(connection, kProgressSteps, &SqlPolicy::progress, nullptr);
    return sqlite3_set_authorizer(connection, &SqlPolicy::authorize, nullptr) == SQLITE_OK;
}

SqlPolicy::Client::Client(Role role, std::function<bool()> gone)
    : m_role(role)
    , m_gone(std::move(gone))
    , m_outer(t_client)
{
    t_client = this;
}

SqlPolicy::Client::~Client()
{
    t_client = m_outer;
}

SqlPolicy::Statement::Statement(bool timed)
    : m_role(t_client ? t_client->m_role : Role::Console)
    , m_gone(t_client ? t_client->m_gone : std::function<bool()>())
    , m_limitMs(timed ? g_timeLimitMs.load() : 0)
    , m_outer(t_statement)
{
    m_clock.start();
    t_statement = this;
}

SqlPolicy::Statement::~Statement()
{
    t_statement = m_outer;
}

int SqlPolicy::progress(void*)
{
    Statement* statement = t_statement;
    if (!statement)
        return 0;
    const bool late = statement->m_limitMs > 0 && statement->m_clock.elapsed() > statement->m_limitMs;
    const bool gone = statement->m_gone && statement->m_gone();
    if (!late && !gone)
        return 0;
    if (!statement->m_stopped)
        qCDebug(lcSql) << "[sql]: statement stopped," << (gone ? "its client has gone" : "time limit reached");
    statement->m_stopped = true;
    return 1;
}

int SqlPolicy::authorize(void*, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    Statement* statement = t_statement;
    if (!statement)
        return SQLITE_OK;
    const QString first = QString::fromUtf8(arg1);
    const QString second = QString::fromUtf8(arg2);
    int verdict = allowsAny(statement, action, first, second);
    if (verdict == SQLITE_OK && statement->m_role == Role::Terminal)
        verdict = allowsTerminal(statement, action, first, second);
    if (verdict != SQLITE_OK)
        qCDebug(lcSql) << "[sql]: refused action" << action << first << second;
    return verdict;
}

int SqlPolicy::allowsAny(Statement* statement, int action, const QString& arg1, const QString& arg2)
{
    if (isSchemaChange(action))
        statement->m_changesSchema = true;
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_ANALYZE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        return isReadingPragma(arg1, !arg2.isNull()) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Dropping or renaming a table reports SQLite's own bookkeeping (sqlite_sequence)
        // after the schema change it belongs to; a client's statement cannot do both.
        if (!isSqliteTable(arg1) || isSchemaTable(arg1) || statement->m_changesSchema)
            return SQLITE_OK;
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        return sameName(arg2, "load_extension") ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

int SqlPolicy::allowsTerminal(Statement* statement, int action, const QString& arg1, const QString& arg2)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        if (sameName(arg1, "sys_user"))
            return SQLITE_DENY;
        return !isBankTable(arg1) || isBankColumnForTerminal(arg2) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
        if (!isResultTable(arg1))
            return SQLITE_DENY;
        statement->m_insertedTables.insert(arg1.toLower());
        return SQLITE_OK;
    case SQLITE_UPDATE:
        if (sameName(arg1, "exam_examnee") || (sameName(arg1, "examnee_info") && sameName(arg2, "pwd")))
            return SQLITE_OK;
        // A result row is changed only by recording its attempt again (INSERT ... ON CONFLICT DO UPDATE).
        return isResultTable(arg1) && statement->m_insertedTables.contains(arg1.toLower()) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}
