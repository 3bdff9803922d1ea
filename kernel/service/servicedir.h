#pragma once

#include "kernel_global.h"

#include <QString>
#include <QtGlobal>

// The directory the service serves from: the database and the paper key below data/,
// the file store around them, and how much of the disk the store may take. A value:
// the database side (DataPump) and the file side (FileHelper) each receive it.
class KERNEL_EXPORT ServiceDir
{
public:
    // What uploads may take of the disk. An upload (WriteFile, CopyFile) must leave
    // max(reserveBytes, reservePercent % of the disk) free; paper saves and database
    // commits may use that reserve.
    struct Limits
    {
        qint64 reserveBytes = 1024LL * 1024 * 1024;
        int reservePercent = 5;
        qint64 maxFileBytes = 64LL * 1024 * 1024;
    };

    ServiceDir() = default;
    explicit ServiceDir(const QString& dir);
    ServiceDir(const QString& dir, const Limits& limits);

    // Empty for the empty value.
    QString path() const { return m_path; }
    QString databasePath() const;
    QString keyPath() const;
    const Limits& limits() const { return m_limits; }

    // Maps a client path ("./attach/a.png") into the directory: every "./" becomes "/"
    // and the result is appended to the directory. The result is resolved fully: every
    // symbolic link on the way, dangling ones included, is followed, so no file
    // operation on it follows a link. Empty when the resolved path leaves the
    // directory, links loop, or it names the paper key or a temporary file of the service.
    QString map(const QString& clientPath) const;

    // For resolved paths (map): the live database itself; any data/zevanoexam.db* name
    // (the database, its journals, and the names of its backups and restores in the
    // making); any data/paper.key* name.
    bool isDatabase(const QString& resolvedPath) const;
    bool isDatabaseFile(const QString& resolvedPath) const;
    bool isKeyFile(const QString& resolvedPath) const;

    // A fresh name beside path for a file being made; no client path maps to it.
    static QString temporaryPathFor(const QString& path);
    static bool isTemporaryFile(const QString& path);

    // The absolute path with every symbolic link followed, as far as the path exists and
    // through dangling links; empty for a link loop.
    static QString resolve(const QString& absolutePath);

private:
    bool isDataName(const QString& resolvedPath, const QString& prefix) const;

    QString m_path;
    Limits m_limits;
};
