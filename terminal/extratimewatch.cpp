/*
 * Polls only the extra minutes of one attempt: follow arms the timer and sets the known value, and
 * check reports a differing read once.
 */
#include "extratimewatch.h"

#include "attemptrecord.h"

namespace Terminal {

ExtraTimeWatch::ExtraTimeWatch(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ExtraTimeWatch::check);
}

void ExtraTimeWatch::follow(const QString& examId, const QString& examneeId, int known)
{
    m_examId = examId;
    m_examneeId = examneeId;
    m_known = known;
    m_timer.start();
}

void ExtraTimeWatch::stop()
{
    m_timer.stop();
}

bool ExtraTimeWatch::check()
{
    if (m_examId.isEmpty())
        return false;
    const int minutes = AttemptRecord(m_examId, m_examneeId).extraMinutes();
    // A negative read counts as no answer. With known at 10, a read of 15 emits 15 and stores it,
    // and a second read of 15 emits nothing.
    if (minutes < 0 || minutes == m_known)
        return false;
    m_known = minutes;
    emit extraMinutesChanged(minutes);
    return true;
}

} // namespace Terminal
