#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace Terminal {

// Follows the time the exam office allows a running attempt: the exam's length and the
// examinee's extra minutes, either of which it may change while the paper is open (the
// exam's editor, the hall monitor, the arrangement page). They are read every so often,
// and at once when asked (the countdown about to end), and a change is reported, so that
// the countdown ends when the office's monitor says it does.
class ExamTimeWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 20000;

    explicit ExamTimeWatch(QObject* parent = nullptr);

    // Starts following that attempt, whose countdown already holds these minutes.
    void follow(const QString& examId, const QString& examneeId, int timeSpan, int extraMinutes);
    void stop();
    void setInterval(int ms) { m_timer.setInterval(ms); }

    // Reads the minutes now; true when they changed (allowedTimeChanged has been sent).
    // An unanswered read changes nothing.
    bool check();

signals:
    void allowedTimeChanged(int timeSpan, int extraMinutes);

private:
    QString m_examId;
    QString m_examneeId;
    int m_timeSpan = 0;
    int m_extraMinutes = 0;
    QTimer m_timer;
};

} // namespace Terminal
