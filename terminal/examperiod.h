#pragma once

#include <QString>

namespace Terminal {

// Whether a new attempt of an exam may start now. "Now" is the service's clock:
// terminal clocks drift, and one clock must judge every examinee alike.
class ExamPeriod
{
public:
    enum class Verdict { Open, NotStarted, Ended, Unknown };

    // The exam's current period and the service's time, read in one request; Unknown
    // when the service did not answer or the exam is gone.
    static ExamPeriod ofExam(const QString& examId);
    // Date texts "yyyy-MM-dd HH:mm:ss" compared as text; an empty bound does not limit.
    static Verdict judge(const QString& startDate, const QString& endDate, const QString& now);

    Verdict verdict() const { return judge(m_startDate, m_endDate, m_now); }
    // What the examinee is told when a new attempt is refused; empty when open or unknown.
    QString refusal() const;

private:
    QString m_startDate;
    QString m_endDate;
    QString m_now;
};

} // namespace Terminal
