#pragma once

#include <QString>

// The exam office's preparations for a simulated exam day, written straight into a
// fresh database before the service starts: a bank, a template, an open exam and its
// enrolled examinees.
struct ExamSetup
{
    static constexpr int BankQuestions = 10000;
    static const QString BankId;
    static const QString ModeId;
    static const QString ExamId;
    static const QString ExamName;

    static QString examneeId(int i);
    static QString examneeName(int i);
    static QString password(int i);

    // Creates <serviceDir>/data/zevanoexam.db with everything above for n examinees.
    static bool create(const QString& serviceDir, int examinees, QString* error);
    // Copies exam-service and the libraries it needs from binDir into serviceDir, so
    // that the program's own directory is the service directory.
    static bool installService(const QString& binDir, const QString& serviceDir);
};
