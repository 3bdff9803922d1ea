/*
 * Builds a backup file name from a timestamp and adds a copy number while that name is already
 * taken.
 */
#include "backupfilename.h"

namespace Console {

QString BackupFileName::next(const QDateTime& time, const QStringList& existing)
{
    const QString stem = QStringLiteral("数据备份(%1)").arg(time.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    QString name = stem + QStringLiteral(".bak");
    // Copies start at 2: with the plain name and "_2" both taken, the loop ends on "_3".
    for (int copy = 2; existing.contains(name); ++copy)
        name = QStringLiteral("%1_%2.bak").arg(stem).arg(copy);
    return name;
}

} // namespace Console
