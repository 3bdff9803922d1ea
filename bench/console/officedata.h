#pragma once

#include <QSqlDatabase>
#include <QString>

// A large exam office's data, written in batches into the service's own database:
// 10,000 examinees in 50 groups, 3 banks of 10,000 questions (each with its whole-bank
// template and a 100-question one), 200 exams, one with 2,000 enrolled, 100,000 result
// rows, 50,000 archived results of 100 archived exams, and 10,000 practice runs by the
// 2,000 examinees added to the first bank.
struct OfficeData
{
    static constexpr int Examinees = 10000;
    static constexpr int Groups = 50;
    static constexpr int Banks = 3;
    static constexpr int BankQuestions = 10000;
    static constexpr int Exams = 200;
    static constexpr int BigExamEnrolled = 2000;
    static constexpr int Results = 100000;
    static constexpr int ArchivedExams = 100;
    static constexpr int ArchivedResults = 50000;
    static constexpr int PracticeRuns = 10000;
    static constexpr int PaperQuestions = 100;

    static QString bankId(int bank);
    static QString bankName(int bank);
    static QString folderId();
    static QString paperModeId(int bank);
    static QString examId(int exam);
    static QString examName(int exam);
    static QString archivedExamId(int exam);
    static QString examineeId(int i);
    static QString examineeName(int i);
    // The exam with BigExamEnrolled examinees, open now, drawn from the first bank.
    static QString bigExamId() { return examId(0); }

    // Fills the freshly created database; false with the failing statement in error.
    static bool write(QSqlDatabase db, QString* error);
};
