#pragma once

#include <QDomDocument>
#include <QString>

namespace Terminal {

struct ExamInfoEntity;

// What an examinee may see of a handed-in, marked paper: nothing when the exam does not
// show papers (second option field); the answers and marks but not the keys while
// another attempt of the exam can still be sat, since the keys would give it away; the
// whole paper once no attempt is left.
class PaperAccess
{
public:
    PaperAccess(const QString& option, bool attemptsOpen);
    // Right after the hand-in of info's attempt: asks the service whether attempts are
    // left (a practice run has none; no answer counts as attempts left).
    static PaperAccess afterHandIn(const ExamInfoEntity& info, bool practice);

    bool mayOpen() const { return m_mayOpen; }
    bool showsKeys() const { return m_showsKeys; }
    // The paper as the examinee may see it: without keys unless they are shown.
    QDomDocument shown(const QDomDocument& marked) const;
    // The handed-in copy at path as the examinee may see it; null when it cannot be read.
    QDomDocument read(const QString& path) const;

private:
    bool m_mayOpen;
    bool m_showsKeys;
};

} // namespace Terminal
