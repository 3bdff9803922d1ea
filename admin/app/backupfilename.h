#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Console {

// Names of database backups: "数据备份(yyyy-MM-dd-HH-mm-ss).bak". A second backup
// within the same second gets "_2", "_3", ... before ".bak", so it never replaces the
// first one, and it is listed right after it.
class BackupFileName
{
public:
    static QString next(const QDateTime& time, const QStringList& existing);
};

} // namespace Console
