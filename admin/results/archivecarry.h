#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Moving finished exams and results into the archive tables.
class ArchiveCarry
{
public:
    enum class Range { OneYear, HalfYear, ThreeMonths };

    // The choices offered, in the order of Range.
    static QStringList choices();
    // now minus the range, as "yyyy-MM-dd".
    static QString border(Range range, const QDateTime& now);
    // One batch, all or nothing: exams that ended before the border leave exam_list
    // (their enrolment rows are dropped) for exam_history, results handed in before it
    // leave mark_list for mark_history.
    static QStringList statements(const QString& border);
};
