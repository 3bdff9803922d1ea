/*
 * Decides whether a marked paper's root element is an examinee's attempt and builds the upsert
 * that records its total. A practice run goes to exam_mark with four bind values; any other mode
 * goes to mark_list, which also stores the examinee's name and the exam name. record builds that
 * statement and runs it through DataPipe::execCommand.
 */
#include "resultrecorder.h"

#include "datapipe.h"
#include "paperdoc.h"

bool ResultRecorder::isAttempt(const QDomElement& root)
{
    return !root.attribute(PaperDoc::kExamId).isEmpty() && !root.attribute(PaperDoc::kExamneeId).isEmpty()
           && !root.attribute(PaperDoc::kStamp).isEmpty();
}

bool ResultRecorder::statement(const QDomElement& root, double total, QString* sql, QList<QVariant>* values)
{
    if (!isAttempt(root))
        return false;
    const QString examId = root.attribute(PaperDoc::kExamId);
    const QString examneeId = root.attribute(PaperDoc::kExamneeId);
    const QString stamp = root.attribute(PaperDoc::kStamp);
    // Only the practice mode picks exam_mark; every other mode value, an empty one included, falls
    // through to mark_list.
    if (root.attribute(PaperDoc::kMode) == PaperDoc::kModePractice) {
        *sql = QStringLiteral("insert into exam_mark(examid,examneeId,timestamp,totalScore) values(?,?,?,?)"
                              " on conflict(examid,examneeId,timestamp) do update set totalScore=excluded.totalScore");
        *values = {examId, examneeId, stamp, total};
        return true;
    }
    *sql = QStringLiteral("insert into mark_list(examId,examneeId,name,examName,timestamp,totalScore)"
                          " values(?,?,?,?,?,?) on conflict(examId,examneeId,timestamp) do update set"
                          " name=excluded.name,examName=excluded.examName,totalScore=excluded.totalScore");
    *values = {examId, examneeId, root.attribute(PaperDoc::kExamneeName), root.attribute(PaperDoc::kExamName),
               stamp, total};
    return true;
}

bool ResultRecorder::record(const QDomElement& root, double total)
{
    QString sql;
    QList<QVariant> values;
    // A paper that is not an attempt never reaches the service; a result of zero or below counts
    // as not stored.
    return statement(root, total, &sql, &values) && DataPipe::execCommand(sql, values) > 0;
}
