#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QStandardItemModel;

class TableHeader;

namespace Console {

// Moving finished exams and results into the archive tables, and reading them back.
class ArchiveCarry
{
public:
    enum class Range { OneYear, HalfYear, ThreeMonths };

    // The choices offered, in the order of Range.
    static QStringList choices();
    // now minus the range, as "yyyy-MM-dd".
    static QString border(Range range, const QDateTime& now);
    // One batch, all or nothing: exams that ended before the border leave exam_list for
    // exam_history together with all their results (mark_list to mark_history, whenever
    // handed in); their enrolment rows are dropped. False when nothing was changed.
    static bool carry(const QString& border);
    // The archived results of one exam.
    static int loadResults(const QString& examId, const TableHeader& header, QStandardItemModel* model);
};

} // namespace Console
