#include "resultrecorder.h"

#include "datapipe.h"
#include "paperdoc.h"

bool ResultRecorder::isAttempt(const QDomElement& root)
{
    return !root.attribute(PaperDoc::kExamId).isEmpty() && !root.attribute(PaperDoc::kExamneeId).isEmpty()
           && !root.attribute(PaperDoc::kStamp).isEmpty();
}

bool ResultRecorder::record(const QDomElement& root, double total)
{
    const QString examId = root.attribute(PaperDoc::kExamId);
    const QString examneeId = root.attribute(PaperDoc::kExamneeId);
    const QString stamp = root.attribute(PaperDoc::kStamp);
    if (examId.isEmpty() || examneeId.isEmpty() || stamp.isEmpty())
        return false;

    if (root.attribute(PaperDoc::kMode) == PaperDoc::kModePractice) {
        return DataPipe::execCommand(
                   QStringLiteral("insert into exam_mark(examid,examneeId,timestamp,totalScore) values(?,?,?,?)"
                                  " on conflict(examid,examneeId,timestamp) do update set totalScore=excluded.totalScore"),
                   {examId, examneeId, stamp, total})
               > 0;
    }
    return DataPipe::execCommand(
               QStringLiteral("insert into mark_list(examId,examneeId,name,examName,timestamp,totalScore)"
                              " values(?,?,?,?,?,?) on conflict(examId,examneeId,timestamp) do update set"
                              " name=excluded.name,examName=excluded.examName,totalScore=excluded.totalScore"),
               {examId, examneeId, root.attribute(PaperDoc::kExamneeName), root.attribute(PaperDoc::kExamName),
                stamp, total})
           > 0;
}
