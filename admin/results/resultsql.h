#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QStandardItemModel;

class TableHeader;

namespace Console {

class ReplyTableModel;
struct MarkTally;

// The statements of result management, manual marking and the result record, run
// through DataPipe. Every value goes into the text quoted by KitSet::sqlText.
class ResultSql
{
public:
    // One handed-in attempt of an exam.
    struct Attempt
    {
        QString examneeId;
        QString timestamp;
    };

    // One row per enrolled examinee with the best result, ties all listed, "(缺交)"
    // as the time stamp of an examinee without results. The row count, -1 on failure.
    // Both lists give each row the examinee's extra minutes (extraMinutes, null for none).
    // The model's rows take one column per field of header.
    static int loadBest(const QString& examId, const TableHeader& header, ReplyTableModel* model);
    // Every stored result row of the exam.
    static int loadAll(const QString& examId, const TableHeader& header, ReplyTableModel* model);
    // Deletes the attempts' rows in one batch; false when nothing was changed.
    static bool deleteAttempts(const QString& examId, const QList<Attempt>& attempts);
    // Drops every row of the exam below its examinee's best score; ties stay.
    static bool keepBestOnly(const QString& examId);
    // Writes the marked points into the attempt's row; false when the row was not updated.
    static bool saveMarks(const QString& examId, const Attempt& attempt, const MarkTally& tally);
    // The same for several attempts (tallies[i] for attempts[i]) in one batch, all or none.
    static bool saveMarks(const QString& examId, const QList<Attempt>& attempts, const QList<MarkTally>& tallies);

    // The examinee groups, one row each: groupId, groupName, parentId.
    static QList<QStringList> loadGroups();
    // The examinees as the group tree lists them: examneeId, name, groupName, post.
    static QList<QStringList> loadPersons();
    // The ten fields of the examinee's result record, in that order: examneeId, name,
    // groupName, post, gender, cardId, birthday, nation, address, role; empty when the
    // examinee is gone or the service did not answer.
    static QStringList loadPerson(const QString& examneeId);
    // The examinee's results, current and archived, oldest first: examName, timestamp,
    // totalScore per row.
    static int loadRecord(const QString& examneeId, QStandardItemModel* model);

    // One row per exam (not practice) with results: enddate, examid, examname, acount,
    // avgscore, maxscore, minscore, fullscore (empty when unknown), passcount (results
    // with at least 60 % of the full marks; empty when they are unknown), passrate.
    static int loadStatistics(const TableHeader& header, QStandardItemModel* model);
    // The statement loadStatistics runs (finding each exam's full marks takes requests).
    static QString statisticsStatement();
};

} // namespace Console
