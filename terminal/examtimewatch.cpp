/*
 * Polls the allowed minutes of one attempt on a 20-second timer that follow starts. check compares
 * a fresh read with the stored pair and, only when they differ, stores the new pair and emits
 * allowedTimeChanged.
 */
#include "examtimewatch.h"

#include "attemptrecord.h"

namespace Terminal {

ExamTimeWatch::ExamTimeWatch(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ExamTimeWatch::check);
}

void ExamTimeWatch::follow(const QString& examId, const QString& examneeId, int timeSpan, int extraMinutes)
{
    m_examId = examId;
    m_examneeId = examneeId;
    m_timeSpan = timeSpan;
    m_extraMinutes = extraMinutes;
    m_timer.start();
}

void ExamTimeWatch::stop()
{
    m_timer.stop();
}

bool ExamTimeWatch::check()
{
    // Until follow has run no attempt is known, so a timeout or a direct call reads nothing.
    if (m_examId.isEmpty())
        return false;
    int timeSpan = 0;
    int extraMinutes = 0;
    if (!AttemptRecord(m_examId, m_examneeId).readAllowedTime(&timeSpan, &extraMinutes)
        || (timeSpan == m_timeSpan && extraMinutes == m_extraMinutes))
        return false;
    m_timeSpan = timeSpan;
    m_extraMinutes = extraMinutes;
    emit allowedTimeChanged(timeSpan, extraMinutes);
    return true;
}

} // namespace Terminal
