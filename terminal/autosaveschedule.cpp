/*
 * Feeds two single-shot timers into fire(). The quiet timer restarts on every change, while the
 * longest-wait timer starts at the first change and is not pushed back. fire() stops both and
 * emits saveDue. saveFinished clears both, and on failure rearms the quiet timer with the retry
 * delay.
 */
#include "autosaveschedule.h"

namespace Terminal {

AutosaveSchedule::AutosaveSchedule(QObject* parent)
    : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_longestWait.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &AutosaveSchedule::fire);
    connect(&m_longestWait, &QTimer::timeout, this, &AutosaveSchedule::fire);
}

void AutosaveSchedule::setDelays(int quietMs, int longestWaitMs, int retryMs)
{
    m_quietMs = quietMs;
    m_longestWaitMs = longestWaitMs;
    m_retryMs = retryMs;
}

void AutosaveSchedule::answersChanged()
{
    // With changes every two seconds the quiet timer never expires, and the longest-wait timer
    // fires 60 s after the first change.
    m_quiet.start(m_quietMs);
    // Typing without pause keeps postponing the quiet save; this one is not postponed.
    if (!m_longestWait.isActive())
        m_longestWait.start(m_longestWaitMs);
}

void AutosaveSchedule::saveFinished(bool ok)
{
    m_quiet.stop();
    m_longestWait.stop();
    if (!ok)
        m_quiet.start(m_retryMs);
}

void AutosaveSchedule::stop()
{
    m_quiet.stop();
    m_longestWait.stop();
}

void AutosaveSchedule::fire()
{
    m_quiet.stop();
    m_longestWait.stop();
    emit saveDue();
}

} // namespace Terminal
