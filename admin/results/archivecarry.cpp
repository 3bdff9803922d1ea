/*
 * Carries ended exams and their results from the live tables (exam_list, mark_list) into the
 * archive tables (exam_history, mark_history), and reads archived results back. Callers get a
 * border date from border, list the exams with endedBefore, then pass them to carry. carry first
 * records the archive tables' highest rowids; rows added above those marks belong to this carry,
 * which is how undo finds and returns them after a cancel or failure. Enrolment rows in
 * exam_examnee are deleted only after every exam has moved.
 */
#include "archivecarry.h"

#include "datapipe.h"
#include "kitset.h"
#include "replytablemodel.h"
#include "tableheader.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Console {

QStringList ArchiveCarry::choices()
{
    // The order must match Range, since CarryRangeDlg casts the combo index straight to Range.
    return {QStringLiteral("一年前"), QStringLiteral("半年前"), QStringLiteral("3个月前")};
}

QString ArchiveCarry::border(Range range, const QDateTime& now)
{
    QDateTime date = now;
    switch (range) {
    case Range::OneYear:
        date = now.addYears(-1);
        break;
    case Range::HalfYear:
        date = now.addMonths(-6);
        break;
    case Range::ThreeMonths:
        date = now.addMonths(-3);
        break;
    }
    // Date only, so it compares as text against endDate in endedBefore; Qt clamps month ends, so a
    // 31st minus three months lands on the last day of a shorter month.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {
// Column lists shared by carry and undo, so both directions copy the same fields.
const QString kExamColumns =
    QStringLiteral("examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,option,notice");
const QString kMarkColumns =
    QStringLiteral("id,examId,examneeId,name,examName,timestamp,totalScore,flag,single,calking,apply");

// Joins the ids of the first count exams into a quoted, escaped SQL list such as 'e1','e2'.
QString quotedIds(const QList<ArchiveCarry::Exam>& exams, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QLatin1Char('\'') + KitSet::sqlText(exams.at(i).examId) + QLatin1Char('\'');
    return ids.join(QLatin1Char(','));
}

// Puts the first count exams back where they were, with their results: the archive rows
// this carry added (rowids above the marks taken before it) go back to the live tables.
bool undo(const QList<ArchiveCarry::Exam>& exams, int count, qint64 examMark, qint64 resultMark)
{
    // Nothing moved means nothing to return.
    if (count == 0)
        return true;
    const QString ids = quotedIds(exams, count);
    QStringList batch;
    // One insert per exam, since each has its own former rowid; rowid above examMark keeps older
    // archived copies of the same examId from coming back.
    for (int i = 0; i < count; ++i) {
        // Its old place, unless a new exam took it meanwhile.
        batch << QStringLiteral("insert into exam_list(rowid,%1) select (case when exists(select 1 from exam_list "
                                "where rowid=%2) then null else %2 end),%1 from exam_history where examId='%3' and "
                                "rowid>%4")
                     .arg(kExamColumns)
                     .arg(exams.at(i).place)
                     .arg(KitSet::sqlText(exams.at(i).examId))
                     .arg(examMark);
    }
    // Results return in one statement for all ids, only rows above resultMark, so results archived
    // earlier stay put; the history rows are deleted after being copied, in the same batch.
    batch << QStringLiteral("insert into mark_list(%1) select %1 from mark_history where examId in (%2) and rowid>%3")
                 .arg(kMarkColumns, ids)
                 .arg(resultMark)
          << QStringLiteral("delete from mark_history where examId in (%1) and rowid>%2").arg(ids).arg(resultMark)
          << QStringLiteral("delete from exam_history where examId in (%1) and rowid>%2").arg(ids).arg(examMark);
    // Any positive count from execBatCommand counts as success.
    return DataPipe::execBatCommand(batch) > 0;
}
} // namespace

bool ArchiveCarry::endedBefore(const QString& border, QList<Exam>* exams)
{
    // Cleared first so a failed query leaves an empty list.
    exams->clear();
    // An exam without an end date has not ended.
    const QByteArray found = DataPipe::execQuery(
        QStringLiteral("select rowid as place,examId from exam_list where endDate<>'' and endDate<'%1' order by rowid")
            .arg(KitSet::sqlText(border)));
    // A failed request is told apart from no matching exams, which returns true with an empty
    // list.
    if (!DataPipe::lastRequestOk())
        return false;
    // Going through toVariant lets an id or rowid sent as a JSON number or string convert either
    // way.
    for (const QJsonValue& value : KitSet::byteArrayToJsonAraay(found)) {
        const QJsonObject row = value.toObject();
        exams->append({row.value(QStringLiteral("examId")).toVariant().toString(),
                       row.value(QStringLiteral("place")).toVariant().toLongLong()});
    }
    return true;
}

ArchiveCarry::Outcome ArchiveCarry::carry(const QList<Exam>& exams, const StepCheck& step, int* moved)
{
    // done counts exams fully moved; *moved stays 0 unless the carry ends Carried or LeftBehind.
    int done = 0;
    if (moved)
        *moved = 0;
    // Where the archive tables end now: every row above these marks comes from this carry.
    const QJsonArray marks = KitSet::byteArrayToJsonAraay(
        DataPipe::execQuery(QStringLiteral("select (select ifnull(max(rowid),0) from exam_history) as exams,"
                                           "(select ifnull(max(rowid),0) from mark_history) as results")));
    // Without exactly one row the marks are unknown, so nothing is moved and Failed is returned.
    if (marks.size() != 1)
        return Outcome::Failed;
    // ifnull makes an empty archive give 0, so every row this carry adds lies above the mark.
    const qint64 examMark = marks.at(0).toObject().value(QStringLiteral("exams")).toVariant().toLongLong();
    const qint64 resultMark = marks.at(0).toObject().value(QStringLiteral("results")).toVariant().toLongLong();

    Outcome outcome = Outcome::Carried;
    for (const Exam& exam : exams) {
        // step receives the count moved so far, 0 before the first exam; an empty step never stops
        // the loop.
        if (step && !step(done)) {
            outcome = Outcome::Cancelled;
            break;
        }
        const QString id = KitSet::sqlText(exam.examId);
        // The exam moves whole, with every result whenever it was handed in.
        const int ran = DataPipe::execBatCommand(QStringList{
            QStringLiteral("insert into exam_history(%1) select %1 from exam_list where examId='%2'")
                .arg(kExamColumns, id),
            QStringLiteral("insert into mark_history(%1) select %1 from mark_list where examId='%2'")
                .arg(kMarkColumns, id),
            QStringLiteral("delete from mark_list where examId='%1'").arg(id),
            QStringLiteral("delete from exam_list where examId='%1'").arg(id),
        });
        // A non-positive count stops the loop with done holding only the exams moved before this
        // one; the batch copies the exam and results, then deletes results before the exam.
        if (ran <= 0) {
            outcome = Outcome::Failed;
            break;
        }
        ++done;
    }
    // The enrolments go last: until then every moved exam can come back as it was.
    if (outcome == Outcome::Carried && done > 0
        && DataPipe::execCommand(
               QStringLiteral("delete from exam_examnee where examId in (%1)").arg(quotedIds(exams, done)))
               < 0)
        outcome = Outcome::Failed;
    // Only a full carry reports moved without any undo.
    if (outcome == Outcome::Carried) {
        if (moved)
            *moved = done;
        return outcome;
    }
    // On cancel or failure the done exams go back; if that works the outcome stays Cancelled or
    // Failed and *moved stays 0.
    if (undo(exams, done, examMark, resultMark))
        return outcome;
    // Undo was refused: the done exams remain archived and *moved says how many.
    if (moved)
        *moved = done;
    return Outcome::LeftBehind;
}

int ArchiveCarry::loadResults(const QString& examId, const TableHeader& header, ReplyTableModel* model)
{
    // Reads mark_history, adding a constant text column named paperFile to each row; the row count
    // is whatever model->load returns.
    return model->load(QStringLiteral("select examneeId,name,examName,timestamp,totalScore,"
                                      "'查看试卷' as paperFile from mark_history where examid='%1'")
                           .arg(KitSet::sqlText(examId)),
                       header);
}

} // namespace Console
