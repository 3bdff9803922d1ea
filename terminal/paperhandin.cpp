#include "paperhandin.h"

#include "attemptrecord.h"
#include "datapipe.h"
#include "paperengin.h"
#include "paperpaths.h"

#include <QDateTime>

PaperHandIn::Outcome PaperHandIn::handIn(const QDomDocument& answered, const QString& examId,
                                         const QString& examneeId, const QString& stamp, bool practice)
{
    Outcome outcome;
    outcome.marked = answered.cloneNode(true).toDocument();
    outcome.score = PaperEngin::paperMarking(outcome.marked);

    if (!DataPipe::cryptWriteXml(outcome.marked, PaperPaths::handedIn(examId, examneeId, stamp)))
        return outcome;
    if (!resultRecorded(examId, examneeId, stamp, practice))
        return outcome;
    if (!practice && !AttemptRecord(examId, examneeId).recordHandIn(QDateTime::currentDateTime()))
        return outcome;
    outcome.done = true;
    return outcome;
}

bool PaperHandIn::resultRecorded(const QString& examId, const QString& examneeId, const QString& stamp,
                                 bool practice)
{
    const QString sql =
        practice ? QStringLiteral("select count(*) from exam_mark where examid=? and examneeId=? and timestamp=?")
                 : QStringLiteral("select count(*) from mark_list where examId=? and examneeId=? and timestamp=?");
    return DataPipe::execScalar(sql, {examId, examneeId, stamp}).toInt() >= 1;
}

