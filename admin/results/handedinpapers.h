#pragma once

#include "answeredpaper.h"
#include "stepprogress.h"

#include <QDomDocument>
#include <QList>
#include <QString>

class QWidget;

namespace Console {

// One stored result of an exam and where its handed-in paper lies.
struct HandedIn
{
    QString examneeId;
    QString name;
    QString timestamp;
    double totalScore = 0;
};

// The handed-in papers of an exam, read through the service one by one.
class HandedInPapers
{
public:
    // Every result row of the exam, by examinee and time.
    static QList<HandedIn> of(const QString& examId);

    // Reads the paper of every row in turn and hands it to visit with the row's index,
    // under a progress dialog over parent whose 取消 stops the sweep. False when
    // cancelled.
    template <typename Visit>
    static bool sweep(QWidget* parent, const QString& label, const QString& examId, const QList<HandedIn>& rows,
                      Visit visit)
    {
        StepProgress progress(parent, label, int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            if (!progress.step(i))
                return false;
            visit(i, AnsweredPaper::read(examId, rows.at(i).examneeId, rows.at(i).timestamp));
        }
        return progress.step(int(rows.size()));
    }
};

} // namespace Console
