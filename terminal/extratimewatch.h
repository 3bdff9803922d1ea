#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace Terminal {

// Follows the extra minutes the exam office gives a running attempt (from the hall
// monitor or the arrangement page): the enrolment is read every so often, and at once
// when asked (the countdown about to end), and a change is reported, so that the
// countdown ends when the office's monitor says it does.
class ExtraTimeWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 20000;

    explicit ExtraTimeWatch(QObject* parent = nullptr);

    // Starts following that attempt, whose countdown already holds known minutes.
    void follow(const QString& examId, const QString& examneeId, int known);
    void stop();
    void setInterval(int ms) { m_timer.setInterval(ms); }

    // Reads the minutes now; true when they changed (extraMinutesChanged has been sent).
    // An unanswered read changes nothing.
    bool check();

signals:
    void extraMinutesChanged(int minutes);

private:
    QString m_examId;
    QString m_examneeId;
    int m_known = 0;
    QTimer m_timer;
};

} // namespace Terminal
