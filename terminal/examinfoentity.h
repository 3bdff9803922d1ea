#pragma once

#include <QList>
#include <QString>

class QStandardItem;

namespace Terminal {

// What is to be sat: one exam of the examinee's list or a practice run over a bank.
// Handed by value from the exam card or the practice dialog to the paper form.
struct ExamInfoEntity
{
    QString examId;
    QString examName;
    QString modeId;
    QString storeId;
    QString examneeId;
    QString examneeName;
    QString startDate;
    QString endDate;
    QString trainMode;
    QString paperGiveType;
    double totalScore = 0;
    int timeSpan = 0;
    // Minutes this examinee gets beyond the time span (an accommodation), 0 for none.
    int extraMinutes = 0;
    int retryTimes = 0;
    QString onlineState;
    QString option;
    QString notice;
    // The service's time when the exam was listed; empty for a practice run.
    QString listedAt;

    // One row of the main window's exam list, in its field order (examId, examName,
    // modeId, storeId, startDate, endDate, timeSpan, totalScore, trainMode,
    // paperGiveType, option, notice, onlineState, retryTimes, the service's time, then the
    // examinee's extra minutes).
    static ExamInfoEntity fromExamRow(const QList<QStandardItem*>& row, const QString& examneeId,
                                      const QString& examneeName);
    // A practice run over a whole bank: score and paper shown, no shuffling, no minimum time.
    static ExamInfoEntity practice(const QString& storeId, const QString& storeName, const QString& examneeId,
                                   const QString& examneeName, int minutes);

    // An attempt is running (also after the terminal was closed or crashed).
    bool isRunning() const;
    // The examinee's whole time: the time span and the extra minutes. The countdown runs
    // over it, and the minimum time counts what of it is used.
    int allowedMinutes() const;
    // The option text's fields: may see the score, may see the marked paper, choice
    // options shuffled, minimum minutes before hand-in (0 when not a number).
    bool showsScore() const;
    bool showsPaper() const;
    bool shufflesOptions() const;
    int minimumMinutes() const;
    // The minimum time is whole minutes of the attempt's used time, also of time used
    // before the attempt was continued.
    bool handInAllowed(int usedSeconds) const;
};

} // namespace Terminal
