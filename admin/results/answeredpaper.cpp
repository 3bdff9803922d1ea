/*
 * Maps an exam, examinee and timestamp to one paper file, and reads or writes that file as
 * enciphered XML through DataPipe, both using the same path.
 */
#include "answeredpaper.h"

#include "datapipe.h"

namespace Console {

QString AnsweredPaper::path(const QString& examId, const QString& examneeId, const QString& timestamp)
{
    QString stamp = timestamp;
    // For example "10:30:05" becomes "10-30-05" in the file name.
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    return QStringLiteral("./exampaper/%1/%2/paper_%2(%3).ep").arg(examId, examneeId, stamp);
}

QDomDocument AnsweredPaper::read(const QString& examId, const QString& examneeId, const QString& timestamp)
{
    return DataPipe::cryptReadXml(path(examId, examneeId, timestamp));
}

bool AnsweredPaper::write(const QDomDocument& paper, const QString& examId, const QString& examneeId,
                          const QString& timestamp)
{
    return DataPipe::cryptWriteXml(paper, path(examId, examneeId, timestamp));
}

} // namespace Console
