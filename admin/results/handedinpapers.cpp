/*
 * Queries mark_list for one exam and turns each JSON row into a HandedIn, ordered by examinee then
 * timestamp, ready for sweep to read each paper.
 */
#include "handedinpapers.h"

#include "answeredpaper.h"
#include "datapipe.h"
#include "kitset.h"

#include <QJsonObject>

namespace Console {

QList<HandedIn> HandedInPapers::of(const QString& examId)
{
    const QJsonArray found = KitSet::byteArrayToJsonAraay(DataPipe::execQuery(
        QStringLiteral("select examneeId,name,timestamp,totalScore from mark_list where examid='%1'"
                       " order by examneeId,timestamp")
            .arg(KitSet::sqlText(examId))));
    QList<HandedIn> rows;
    rows.reserve(found.size());
    for (const QJsonValue& value : found) {
        const QJsonObject row = value.toObject();
        // examneeId and totalScore go through toVariant so numbers or strings both convert; name
        // and timestamp must be JSON strings or become empty.
        rows.append({row.value(QStringLiteral("examneeId")).toVariant().toString(),
                     row.value(QStringLiteral("name")).toString(), row.value(QStringLiteral("timestamp")).toString(),
                     row.value(QStringLiteral("totalScore")).toVariant().toDouble()});
    }
    return rows;
}

} // namespace Console
