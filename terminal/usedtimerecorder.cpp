#include "usedtimerecorder.h"

#include "attemptrecord.h"
#include "zevanotimer.h"

namespace Terminal {

UsedTimeRecorder::UsedTimeRecorder(ZevanoTimer* countdown, QObject* parent)
    : QObject(parent)
    , m_countdown(countdown)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &UsedTimeRecorder::record);
}

void UsedTimeRecorder::follow(const QString& examId, const QString& examneeId)
{
    m_examId = examId;
    m_examneeId = examneeId;
    m_recorded = -1;
    m_timer.start();
}

void UsedTimeRecorder::record()
{
    // A stopped countdown (handing in, time up) uses no time; its owner records the end.
    const int used = m_countdown->usedSeconds();
    if (!m_countdown->isRunning() || used == m_recorded)
        return;
    if (AttemptRecord(m_examId, m_examneeId).recordUsedSeconds(used))
        m_recorded = used;
}

} // namespace Terminal
