#pragma once

#include "stepprogress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TableHeader;

namespace Console {

class ReplyTableModel;

// Moving finished exams and results into the archive tables, and reading them back.
class ArchiveCarry
{
public:
    enum class Range { OneYear, HalfYear, ThreeMonths };

    // The choices offered, in the order of Range.
    static QStringList choices();
    // now minus the range, as "yyyy-MM-dd".
    static QString border(Range range, const QDateTime& now);
    // An exam to carry: its id and its place in exam_list (rowid), which it gets back
    // when a carry is undone.
    struct Exam
    {
        QString examId;
        qint64 place = 0;
    };
    // The exams that ended before the border; false when the service did not answer.
    static bool endedBefore(const QString& border, QList<Exam>* exams);

    enum class Outcome { Carried, Cancelled, Failed, LeftBehind };
    // Moves the exams into the archive, all of them or none. Exam after exam, one batch
    // each, an exam leaves exam_list for exam_history together with all its results
    // (mark_list to mark_history, whenever handed in); step is asked before each exam with
    // the exams moved so far. Their enrolment rows are dropped in a last batch once every
    // exam has moved. When step says stop, or a batch fails, the exams moved so far come
    // back to their places with their results (Cancelled, Failed); LeftBehind when even
    // that was refused, and *moved then says how many stay in the archive.
    static Outcome carry(const QList<Exam>& exams, const StepCheck& step = StepCheck(), int* moved = nullptr);
    // The archived results of one exam, one column per field of header.
    static int loadResults(const QString& examId, const TableHeader& header, ReplyTableModel* model);
};

} // namespace Console
