/*
 * Picks an attempt's stamp from the clock and the stamps already used. These are the examinee's
 * latest result row in this exam and the root stamp of an existing working copy. The result is the
 * later of the current second and one second after each stored stamp.
 */
#include "attemptstamp.h"

#include "filehelper.h"
#include "paperdoc.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QXmlStreamReader>

QString AttemptStamp::next(const QSqlDatabase& db, const FileHelper& files, const QString& examId,
                           const QString& examneeId, bool practice, const QString& workingCopy)
{
    QStringList stamps;
    QSqlQuery query(db);
    query.prepare(practice ? QStringLiteral("select max(timestamp) from exam_mark where examid=? and examneeId=?")
                           : QStringLiteral("select max(timestamp) from mark_list where examId=? and examneeId=?"));
    query.addBindValue(examId);
    query.addBindValue(examneeId);
    // max over no rows is NULL, whose empty text fails to parse and is ignored.
    if (query.exec() && query.next())
        stamps << query.value(0).toString();
    if (!workingCopy.isEmpty() && QFileInfo::exists(workingCopy)) {
        // Only the root's stamp matters: read up to the first element, not the whole paper.
        QXmlStreamReader reader(files.decrypt(files.readFile(workingCopy)));
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        if (reader.isStartElement())
            stamps << reader.attributes().value(PaperDoc::kStamp).toString();
    }

    QDateTime stamp = QDateTime::currentDateTime();
    // With milliseconds dropped, a stored stamp from this same second compares equal: now 10:00:05
    // with a stored 10:00:05 gives 10:00:06.
    stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
    for (const QString& text : std::as_const(stamps)) {
        const QDateTime used = QDateTime::fromString(text, PaperDoc::kStampFormat);
        if (used.isValid() && used >= stamp)
            stamp = used.addSecs(1);
    }
    return stamp.toString(PaperDoc::kStampFormat);
}
