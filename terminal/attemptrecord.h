#pragma once

#include <QDateTime>
#include <QString>

namespace Terminal {

// The examinee's rows of one exam: the enrolment (exam_examnee) with the attempt's state,
// its start and end, the save status the console shows and the time already used; the
// exam's validity period; the attempt's result row.
class AttemptRecord
{
public:
    AttemptRecord(const QString& examId, const QString& examneeId);

    // A new attempt: state '1', one attempt used up, login time and terminal address,
    // used time from zero, no save yet. False when the row was not updated.
    bool recordStart(const QDateTime& now, const QString& clientIp) const;
    // A save of the paper, in one statement: the save status text "HH:mm:ss保存", the
    // save's time by the service's clock, the questions answered and the time used.
    bool recordSaved(const QTime& now, int answeredCount, int usedSeconds) const;
    // Seconds of the attempt's time spent so far, so a continued attempt gets only
    // what is left.
    bool recordUsedSeconds(int seconds) const;
    // -1 when the row or the service is missing.
    int usedSeconds() const;
    // The exam's length and the minutes the office added to this examinee's (none for a
    // value below zero), as they are now; false when the rows or the service are missing.
    bool readAllowedTime(int* timeSpan, int* extraMinutes) const;
    // State '9' with the leave time. False when the row was not changed: a missing row
    // (deleted, or its keys changed meanwhile) records nothing, so the hand-in failed.
    bool recordHandIn(const QDateTime& now) const;
    // 1 while another attempt can be started or one is running, 0 when none, -1 when
    // the service did not answer.
    int openAttempts() const;
    // The attempt's result row is stored (mark_list, or exam_mark for a practice run).
    bool resultRecorded(const QString& stamp, bool practice) const;

    // The exam's start and end dates and the service's time, "yyyy-MM-dd HH:mm:ss";
    // false when the service did not answer or the exam is gone.
    static bool readPeriod(const QString& examId, QString* startDate, QString* endDate, QString* now);

private:
    QString m_examId;
    QString m_examneeId;
};

} // namespace Terminal
