#include "examperiod.h"

#include "datapipe.h"
#include "kitset.h"

#include <QJsonArray>
#include <QJsonObject>

ExamPeriod ExamPeriod::ofExam(const QString& examId)
{
    const QString sql = QStringLiteral("select startDate,endDate,datetime('now','localtime') as now"
                                       " from exam_list where examId='%1'")
                            .arg(KitSet::sqlText(examId));
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(DataPipe::execQuery(sql));
    ExamPeriod period;
    if (rows.isEmpty())
        return period;
    const QJsonObject row = rows.first().toObject();
    period.m_startDate = row.value(QStringLiteral("startDate")).toString();
    period.m_endDate = row.value(QStringLiteral("endDate")).toString();
    period.m_now = row.value(QStringLiteral("now")).toString();
    return period;
}

ExamPeriod::Verdict ExamPeriod::judge(const QString& startDate, const QString& endDate, const QString& now)
{
    if (now.isEmpty())
        return Verdict::Unknown;
    if (!startDate.isEmpty() && now < startDate)
        return Verdict::NotStarted;
    if (!endDate.isEmpty() && now > endDate)
        return Verdict::Ended;
    return Verdict::Open;
}

QString ExamPeriod::refusal() const
{
    switch (verdict()) {
    case Verdict::NotStarted:
        return QStringLiteral("考试尚未开始，开始时间为 %1，请到时再开始考试。").arg(m_startDate);
    case Verdict::Ended:
        return QStringLiteral("考试已经结束（结束时间为 %1），不能再开始新的考试。").arg(m_endDate);
    case Verdict::Open:
    case Verdict::Unknown:
        break;
    }
    return QString();
}

