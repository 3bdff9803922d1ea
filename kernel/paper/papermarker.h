#pragma once

#include "kernel_global.h"

#include <QDomDocument>
#include <QString>

// Automatic marking: the points of every question from its key and answer.
// Fill-in and open questions may be marked again by hand later.
class KERNEL_EXPORT PaperMarker
{
public:
    // Points for one answer by the rule of its type (the type's first character):
    // single choice and true/false all or nothing; multiple choice full for exactly the
    // key's letters, half for some of them and no wrong one; fill-in shared equally
    // among the key's blanks; anything else 0. Rounded to hundredths, 0 to score.
    static double questionMark(const QString& type, double score, const QString& key, const QString& answer);
    // Writes `mark` on every question and the total on the root; returns the total.
    static double markPaper(QDomDocument& doc);
};
