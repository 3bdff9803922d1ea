#pragma once

#include <QSqlDatabase>

class FileHelper;
#include <QString>

// Time stamps of attempts. A stamp names the handed-in file and keys the result row,
// so two attempts of one examinee never share one, even when started in one second.
class AttemptStamp
{
public:
    // The current time, or one second after the examinee's latest stamp in this exam
    // (its result rows and the working copy at workingCopy) when that is not earlier.
    static QString next(const QSqlDatabase& db, const FileHelper& files, const QString& examId,
                        const QString& examneeId, bool practice, const QString& workingCopy);
};
