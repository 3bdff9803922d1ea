/*
 * Builds relative paths under ./exampaper/<exam>/<examinee>/, which resolve against the working
 * directory.
 */
#include "paperpaths.h"

namespace Terminal {

QString PaperPaths::workingCopy(const QString& examId, const QString& examneeId)
{
    return QStringLiteral("./exampaper/%1/%2/paper_%2.ep").arg(examId, examneeId);
}

QString PaperPaths::handedIn(const QString& examId, const QString& examneeId, const QString& stamp)
{
    QString fileStamp = stamp;
    fileStamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    // For example, stamp 10:30:00 gives paper_<examinee>(10-30-00).ep.
    return QStringLiteral("./exampaper/%1/%2/paper_%2(%3).ep").arg(examId, examneeId, fileStamp);
}

} // namespace Terminal
