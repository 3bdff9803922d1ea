#pragma once

#include <QString>

struct MarkTally;

// The statements of result management and manual marking. Every value goes into the
// text quoted by KitSet::sqlText.
class ResultSql
{
public:
    // One row per enrolled examinee with the best result, ties all listed, "(缺交)"
    // as the time stamp of an examinee without results.
    static QString bestResults(const QString& examId);
    // Every stored result row of the exam.
    static QString allResults(const QString& examId);
    static QString deleteResult(const QString& examId, const QString& examneeId, const QString& timestamp);
    // Drops every row of the exam below its examinee's best score; ties stay.
    static QString keepBestOnly(const QString& examId);
    static QString saveMarks(const QString& examId, const QString& examneeId, const QString& timestamp,
                             const MarkTally& tally);
};
