#pragma once

#include <QObject>
#include <QTimer>

namespace Terminal {

// When to write the working copy without the examinee asking: a few seconds after the
// answers last changed, but at least once a minute while they keep changing, and again
// a little later after a failed save, until one succeeds.
class AutosaveSchedule : public QObject
{
    Q_OBJECT
public:
    static constexpr int QuietMs = 5000;
    static constexpr int LongestWaitMs = 60000;
    static constexpr int RetryMs = 10000;

    explicit AutosaveSchedule(QObject* parent = nullptr);

    void setDelays(int quietMs, int longestWaitMs, int retryMs);

public slots:
    void answersChanged();
    // Reports the result of a save, whoever started it.
    void saveFinished(bool ok);
    // No more saves (the paper is handed in).
    void stop();

signals:
    void saveDue();

private:
    void fire();

    QTimer m_quiet;
    QTimer m_longestWait;
    int m_quietMs = QuietMs;
    int m_longestWaitMs = LongestWaitMs;
    int m_retryMs = RetryMs;
};

} // namespace Terminal
