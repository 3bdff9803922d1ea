/*
 * Decides what a marked paper may show from the exam's option string and from whether attempts
 * remain, and strips key attributes from a deep copy when keys are hidden.
 */
#include "paperaccess.h"

#include "attemptrecord.h"
#include "datapipe.h"
#include "examinfoentity.h"
#include "kitset.h"
#include "paperdoc.h"

namespace Terminal {

PaperAccess::PaperAccess(const QString& option, bool attemptsOpen)
    : m_mayOpen(KitSet::getPosition(option, 1))
    , m_showsKeys(!attemptsOpen)
{
}

PaperAccess PaperAccess::afterHandIn(const ExamInfoEntity& info, bool practice)
{
    // A practice run short-circuits before AttemptRecord is built, so no request is made for it.
    const bool attemptsOpen = !practice && AttemptRecord(info.examId, info.examneeId).openAttempts() != 0;
    return PaperAccess(info.option, attemptsOpen);
}

QDomDocument PaperAccess::shown(const QDomDocument& marked) const
{
    // A deep copy, so removing attributes below never touches the caller's document.
    QDomDocument paper = marked.cloneNode(true).toDocument();
    if (m_showsKeys)
        return paper;
    // Removed from the document itself, so no view of it can show them.
    for (QDomElement item = paper.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement())
        item.removeAttribute(PaperDoc::kKey);
    return paper;
}

QDomDocument PaperAccess::read(const QString& path) const
{
    const QDomDocument marked = DataPipe::cryptReadXml(path);
    // A null read is passed back as it is, so callers test isNull.
    return marked.isNull() ? marked : shown(marked);
}

} // namespace Terminal
