#pragma once

#include "kernel_global.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>

struct sqlite3;

// What a client's SQL may do on the service's connection. An SQLite authorizer checks
// every statement a client sends while it is prepared, and a progress handler stops it
// when it runs too long or its client has gone. The service's own statements (opening,
// transactions of its batches, papers, backups) run outside any Statement and are
// neither checked nor timed.
//
// Every client: no ATTACH/DETACH (VACUUM attaches too), no BEGIN/COMMIT/ROLLBACK/
// SAVEPOINT (transactions are the service's), no writes to SQLite's own tables, no
// ANALYZE, no virtual tables, no load_extension, and of the pragmas only those that
// read. A terminal besides: reads no operator and no question text, option, key or
// analysis; writes only its attempt's enrolment row, an examinee's password and result
// rows (new, or the upsert of its own attempt); no DDL, no DELETE.
class KERNEL_EXPORT SqlPolicy
{
public:
    enum class Role { Console, Terminal };

    // A client's statement runs at most this long by default; it then fails.
    static constexpr int DefaultTimeLimitMs = 5000;
    // For statements started later; 0 lets them run as long as they take.
    static void setTimeLimitMs(int ms);
    static int timeLimitMs();

    // Puts the authorizer and the progress handler on db's SQLite connection.
    static bool install(const QSqlDatabase& db);
    // The SQLite connection behind db; null when db is no open SQLite database.
    static sqlite3* connectionOf(const QSqlDatabase& db);

    // The client a request comes from, for the statements run while it lives on this
    // thread. Without one, statements run with the console's rights.
    class Client
    {
    public:
        // gone tells whether the client has left; its statements then stop.
        explicit Client(Role role, std::function<bool()> gone = {});
        ~Client();
        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

    private:
        friend class SqlPolicy;
        Role m_role;
        std::function<bool()> m_gone;
        Client* m_outer;
    };

    // One client statement, from its preparation to its last row: the rules apply and,
    // when timed, its clock runs.
    class Statement
    {
    public:
        explicit Statement(bool timed = true);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // True once the progress handler stopped it (time limit, client gone).
        bool wasStopped() const { return m_stopped; }

    private:
        friend class SqlPolicy;
        Role m_role;
        std::function<bool()> m_gone;
        qint64 m_limitMs;
        QElapsedTimer m_clock;
        QSet<QString> m_insertedTables;  // an upsert's UPDATE follows its INSERT
        bool m_changesSchema = false;     // CREATE, DROP or ALTER: SQLite keeps its tables itself
        bool m_stopped = false;
        Statement* m_outer;
    };

private:
    static int authorize(void* context, int action, const char* arg1, const char* arg2, const char* database,
                         const char* trigger);
    static int progress(void* context);
    static int allowsAny(Statement* statement, int action, const QString& arg1, const QString& arg2);
    static int allowsTerminal(Statement* statement, int action, const QString& arg1, const QString& arg2);
};
