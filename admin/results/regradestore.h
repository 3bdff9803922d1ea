#pragma once

#include "handedinpapers.h"
#include "regrader.h"
#include "stepprogress.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Console {

// The statements of regrading: the exam's questions as its banks and template give them
// now, and the new marks written back.
class RegradeStore
{
public:
    // Keys in the papers' letters; points by the exam's template: a bank's default
    // template gives the bank's own points, another template its points per type, a
    // mixed template those of its members.
    static RegradeRules rules(const QString& examId);

    struct Applied
    {
        bool rowsSaved = false;
        QStringList papersNotWritten;  // examinee ids
    };
    // The result rows of every outcome that needs it in one batch, all or nothing; then,
    // when the rows are saved, their papers, step told after each (it cannot stop them:
    // the rows are saved).
    static Applied apply(const QString& examId, const QList<HandedIn>& rows, const QList<RegradeOutcome>& outcomes,
                         const StepCheck& step = {});
};

} // namespace Console
