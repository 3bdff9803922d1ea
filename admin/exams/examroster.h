#pragma once

#include "stepprogress.h"

#include "tableheader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Console {

class ReplyTableModel;

// The examinees enrolled in one exam and the changes the exam office makes to their
// attempts: enrolment, removal, retakes, remaining attempts and hand-in on behalf.
class ExamRoster
{
public:
    explicit ExamRoster(QString examId);

    // Columns examneeId, name, retrytimes, onlineState (the state's name), loginTime,
    // leaveTime, clientIp, paperStatus, extraMinutes, in place of model's rows, one column
    // per field of header; rows read, -1 (and no rows) when the service did not answer.
    int loadExaminees(const TableHeader& header, ReplyTableModel* model) const;
    // Registered examinees not enrolled yet: examneeId, name, gender, cardid, groupName, post.
    int loadCandidates(const TableHeader& header, ReplyTableModel* model) const;
    // The exam hall in one statement: examneeId, name, onlineState (the code), clientIp,
    // loginTime, usedTime (seconds the terminal recorded), extraMinutes, saveStatus
    // (the terminal's "HH:mm:ss保存"), lastSaveTime (by the service's clock, null
    // before the attempt's first save or from a terminal that does not write it),
    // answeredCount, timeSpan, now (the service's clock), questionCount (of the exam's
    // paper, null when the templates do not tell). False when the service did not answer.
    bool readHall(QByteArray* rows) const;

    // Rows enrolled in the exam, -1 when the service did not answer.
    int enrolledCount() const;

    // Each change runs as one batch: rows affected, below 0 when it failed.
    int remove(const QStringList& examineeIds) const;
    // Back to "not started" with one more attempt.
    int retake(const QStringList& examineeIds) const;
    int setAttempts(const QStringList& examineeIds, int attempts) const;
    // Minutes added to each examinee's time span; 0 takes the extra time away.
    int setExtraTime(const QStringList& examineeIds, int minutes) const;
    // One attempt each, for registered examinees not yet enrolled.
    int enrol(const QStringList& examineeIds) const;
    int enrol(const QStringList& examineeIds, int attempts) const;

    // "./exampaper/<examId>/<examneeId>/paper_<examneeId>.ep"
    QString workingCopyPath(const QString& examineeId) const;
    // "./exampaper/<examId>/<examneeId>/paper_<examneeId>(<stamp, ':' as '-'>).ep"
    QString handedInPath(const QString& examineeId, const QString& stamp) const;

    // Marks the saved working copy of each examinee (recording the result), stores the
    // marked paper under its handed-in name and closes the attempt. Examinees without
    // a saved paper, or whose result or paper could not be stored, are left as they
    // are. Returns how many were handed in; -1 when the service could not be reached or
    // did not close an attempt (those handed in before stay handed in). step is asked
    // with the count gone through after each examinee; false stops before the next one.
    int handInOnBehalf(const QStringList& examineeIds, const StepCheck& step = {}) const;

private:
    // One examinee of handInOnBehalf: 1 when handed in, 0 when left as is, -1 when the
    // service could not be reached or did not close the attempt.
    int handInOne(const QString& examineeId) const;
    QString examineesQuery() const;
    QString hallQuery() const;
    QString questionCountQuery() const;
    QStringList removeStatements(const QStringList& examineeIds) const;
    QStringList retakeStatements(const QStringList& examineeIds) const;
    QStringList attemptsStatements(const QStringList& examineeIds, int attempts) const;
    QStringList extraTimeStatements(const QStringList& examineeIds, int minutes) const;
    QStringList enrolStatements(const QStringList& examineeIds) const;
    QStringList enrolStatements(const QStringList& examineeIds, int attempts) const;
    static int run(const QStringList& statements);
    QStringList perExaminee(const QString& statement, const QStringList& examineeIds) const;

    QString m_examId;
};

} // namespace Console
