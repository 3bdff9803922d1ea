#pragma once

#include "kernel_global.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The examination database's tables, keys, indexes and code rows. Only the database
// creator creates tables; the service opens an existing file and only adds the columns
// and indexes later versions need (upgradeDatabase, upgradeStatements).
class KERNEL_EXPORT Schema
{
public:
    // Statements that create every table, view and index and fill the code tables.
    static QStringList createStatements();
    // A small believable data set: a folder and a bank with questions of every type,
    // its default template, an ordinary template, an exam open now, examinees.
    static QStringList demoStatements();
    // Indexes added after databases were first made, each created only when missing: run
    // by the service whenever it opens a database (createStatements holds them too).
    static QStringList upgradeStatements();
    // Adds the columns a database made by an earlier version lacks; rows are kept.
    // False (with the reason in errorText) when one could not be added.
    static bool upgradeDatabase(QSqlDatabase db, QString* errorText = nullptr);
    // Tables a database must hold to be served.
    static QStringList requiredTables();

    // Creates a new database file at path (its folder is created). Fails when the file
    // exists. With demo, the demo data set is added. errorText gets the reason.
    static bool createDatabase(const QString& path, bool demo, QString* errorText = nullptr);
};
