/*
 * Decides whether a new attempt may start. ofExam fills the start, end and "now" texts from one
 * service read. judge compares them, and verdict and refusal run judge again on the stored texts
 * each time they are called.
 */
#include "examperiod.h"

#include "attemptrecord.h"

namespace Terminal {

ExamPeriod ExamPeriod::ofExam(const QString& examId)
{
    ExamPeriod period;
    // Without an answer "now" stays empty and the verdict Unknown.
    AttemptRecord::readPeriod(examId, &period.m_startDate, &period.m_endDate, &period.m_now);
    return period;
}

// The order of the checks matters: an empty now gives Unknown before any bound is looked at. A now
// past both bounds gives Ended, but with an empty end date the same now gives Open.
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

} // namespace Terminal
