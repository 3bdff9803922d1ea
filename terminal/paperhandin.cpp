/*
 * Marks a deep copy of the answered paper, writes it encrypted to the stamped hand-in path, checks
 * the result row and, for an exam, records the hand-in time. Each failure returns early with done
 * still false, but the score and the marked copy are already filled in.
 */
#include "paperhandin.h"

#include "attemptrecord.h"
#include "datapipe.h"
#include "paperengin.h"
#include "paperpaths.h"

#include <QDateTime>

namespace Terminal {

PaperHandIn::Outcome PaperHandIn::handIn(const QDomDocument& answered, const QString& examId,
                                         const QString& examneeId, const QString& stamp, bool practice)
{
    Outcome outcome;
    outcome.marked = answered.cloneNode(true).toDocument();
    outcome.score = PaperEngin::paperMarking(outcome.marked);

    if (!DataPipe::cryptWriteXml(outcome.marked, PaperPaths::handedIn(examId, examneeId, stamp)))
        return outcome;
    const AttemptRecord attempt(examId, examneeId);
    if (!attempt.resultRecorded(stamp, practice))
        return outcome;
    // A practice run skips this step, so its done needs only the write and the result row.
    if (!practice && !attempt.recordHandIn(QDateTime::currentDateTime()))
        return outcome;
    outcome.done = true;
    return outcome;
}

} // namespace Terminal
