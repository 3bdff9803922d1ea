#pragma once

#include <QDateTime>
#include <QString>

// The examinee's enrolment row of one exam (exam_examnee): the attempt's state, its
// start and end, the save status the console shows and the time already used.
class AttemptRecord
{
public:
    AttemptRecord(const QString& examId, const QString& examneeId);

    // A new attempt: state '1', one attempt used up, login time and terminal address,
    // used time from zero. False when the row was not updated.
    bool recordStart(const QDateTime& now, const QString& clientIp) const;
    // The save status text "HH:mm:ss保存".
    bool recordSaved(const QTime& now) const;
    // Seconds of the attempt's time spent so far, so a continued attempt gets only
    // what is left.
    bool recordUsedSeconds(int seconds) const;
    // -1 when the row or the service is missing.
    int usedSeconds() const;
    // State '9' with the leave time. True also when the row is gone (nothing to end);
    // false only when the service did not answer or refused.
    bool recordHandIn(const QDateTime& now) const;

private:
    QString m_examId;
    QString m_examneeId;
};

