/*
 * Reads and updates one examinee's enrolment row in exam_examnee, joined with exam_list and the
 * result tables, for the exam and examinee fixed at construction. All statements go through
 * DataPipe's static calls. Some splice values into quoted literals through KitSet::sqlText; others
 * pass them as bound ? parameters. Every update reports success only when at least one row
 * changed. Reads use false or -1 to signal that no answer came back; readPeriod is static and
 * takes the exam id directly.
 */
#include "attemptrecord.h"

#include "datapipe.h"
#include "kitset.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Terminal {

namespace {
// Format of the login and leave times written by recordStart and recordHandIn.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

AttemptRecord::AttemptRecord(const QString& examId, const QString& examneeId)
    : m_examId(examId)
    , m_examneeId(examneeId)
{
}

bool AttemptRecord::recordStart(const QDateTime& now, const QString& clientIp) const
{
    // The last save and the answered count of an earlier attempt are not this one's.
    const QString sql =
        QStringLiteral("update exam_examnee set loginTime='%1', onlineState='1',retryTimes=retryTimes-1,"
                       "clientIp='%2',usedTime=0,lastSaveTime=null,answeredCount=null"
                       " where examid='%3' and examneeId='%4'")
            .arg(KitSet::sqlText(now.toString(kDateTimeFormat)), KitSet::sqlText(clientIp), KitSet::sqlText(m_examId),
                 KitSet::sqlText(m_examneeId));
    // A statement that matches no row changes zero rows and so reports failure.
    return DataPipe::execCommand(sql) >= 1;
}

bool AttemptRecord::recordSaved(const QTime& now, int answeredCount, int usedSeconds) const
{
    // The hall monitor measures a save's age by the service's clock: terminal clocks drift.
    const QString sql =
        QStringLiteral("update exam_examnee set roomname='%1保存',lastSaveTime=datetime('now','localtime'),"
                       "answeredCount=%2,usedTime=%3 where examid='%4' and examneeId='%5'")
            .arg(KitSet::sqlText(now.toString(QStringLiteral("HH:mm:ss"))), QString::number(answeredCount),
                 QString::number(usedSeconds), KitSet::sqlText(m_examId), KitSet::sqlText(m_examneeId));
    return DataPipe::execCommand(sql) >= 1;
}

bool AttemptRecord::recordUsedSeconds(int seconds) const
{
    const QString sql = QStringLiteral("update exam_examnee set usedTime=%1 where examid='%2' and examneeId='%3'")
                            .arg(QString::number(seconds), KitSet::sqlText(m_examId), KitSet::sqlText(m_examneeId));
    return DataPipe::execCommand(sql) >= 1;
}

int AttemptRecord::usedSeconds() const
{
    // ifnull turns a never-set usedTime into 0, so -1 comes only from a result that does not
    // convert to an integer.
    const QString sql = QStringLiteral("select ifnull(usedTime,0) from exam_examnee where examid='%1' and examneeId='%2'")
                            .arg(KitSet::sqlText(m_examId), KitSet::sqlText(m_examneeId));
    bool ok = false;
    const int seconds = DataPipe::execScalar(sql).toInt(&ok);
    return ok ? seconds : -1;
}

bool AttemptRecord::readAllowedTime(int* timeSpan, int* extraMinutes) const
{
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(
        DataPipe::execQuery(QStringLiteral("select x.timeSpan as timeSpan,ifnull(a.extraMinutes,0) as extraMinutes"
                                           " from exam_examnee a join exam_list x on x.examId=a.examId"
                                           " where a.examid=? and a.examneeId=?"),
                            {m_examId, m_examneeId}));
    // lastRequestOk keeps a failed request from being mistaken for an examinee with no rows.
    if (!DataPipe::lastRequestOk() || rows.isEmpty())
        return false;
    const QJsonObject row = rows.first().toObject();
    bool spanOk = false;
    bool extraOk = false;
    // Going through QVariant accepts both JSON numbers and numeric strings.
    const int span = row.value(QStringLiteral("timeSpan")).toVariant().toInt(&spanOk);
    const int extra = row.value(QStringLiteral("extraMinutes")).toVariant().toInt(&extraOk);
    // The outputs are written only on full success. Negative values are clamped, for example
    // extraMinutes -5 gives 0.
    if (!spanOk || !extraOk)
        return false;
    *timeSpan = qMax(0, span);
    *extraMinutes = qMax(0, extra);
    return true;
}

bool AttemptRecord::recordHandIn(const QDateTime& now) const
{
    const QString sql = QStringLiteral("update exam_examnee set leaveTime='%1', onlineState='9' where examid='%2' and examneeId='%3'")
                            .arg(KitSet::sqlText(now.toString(kDateTimeFormat)), KitSet::sqlText(m_examId),
                                 KitSet::sqlText(m_examneeId));
    return DataPipe::execCommand(sql) >= 1;
}

int AttemptRecord::openAttempts() const
{
    bool ok = false;
    const int open = DataPipe::execScalar(QStringLiteral("select count(*) from exam_examnee where examid=? and examneeId=?"
                                                         " and (retryTimes > 0 or onlineState='1')"),
                                          {m_examId, m_examneeId})
                         .toInt(&ok);
    // Duplicate rows could count above one, for example 2, and the result is clamped to 1. A
    // failed conversion gives -1.
    return ok ? qMin(open, 1) : -1;
}

bool AttemptRecord::resultRecorded(const QString& stamp, bool practice) const
{
    // Matching on timestamp with the attempt's stamp keeps a result from an earlier paper from
    // counting as this one's.
    const QString sql =
        practice ? QStringLiteral("select count(*) from exam_mark where examid=? and examneeId=? and timestamp=?")
                 : QStringLiteral("select count(*) from mark_list where examId=? and examneeId=? and timestamp=?");
    // A count that does not convert reads as 0, so a failed request and a missing result both
    // return false.
    return DataPipe::execScalar(sql, {m_examId, m_examneeId, stamp}).toInt() >= 1;
}

bool AttemptRecord::readPeriod(const QString& examId, QString* startDate, QString* endDate, QString* now)
{
    // now is taken from the database's local clock, so the period is compared against the
    // service's time rather than the terminal's.
    const QString sql = QStringLiteral("select startDate,endDate,datetime('now','localtime') as now"
                                       " from exam_list where examId='%1'")
                            .arg(KitSet::sqlText(examId));
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(DataPipe::execQuery(sql));
    // Without a lastRequestOk check, a failed request and a deleted exam both end here as false.
    if (rows.isEmpty())
        return false;
    const QJsonObject row = rows.first().toObject();
    *startDate = row.value(QStringLiteral("startDate")).toString();
    *endDate = row.value(QStringLiteral("endDate")).toString();
    *now = row.value(QStringLiteral("now")).toString();
    return true;
}

} // namespace Terminal
