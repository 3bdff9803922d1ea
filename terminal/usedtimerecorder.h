#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace Terminal {

class ZevanoTimer;

// Keeps the used time of a running attempt on its enrolment row while the paper is open,
// so a crash of the terminal gives back at most about ten seconds: a one-column update
// every 9 s while the countdown runs (it counts whole seconds, so at most 10 s of it go
// unrecorded), far cheaper than saving the paper.
class UsedTimeRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 9000;

    UsedTimeRecorder(ZevanoTimer* countdown, QObject* parent = nullptr);

    // Starts recording for that attempt.
    void follow(const QString& examId, const QString& examneeId);

private:
    void record();

    ZevanoTimer* m_countdown;
    QString m_examId;
    QString m_examneeId;
    QTimer m_timer;
    int m_recorded = -1;
};

} // namespace Terminal
