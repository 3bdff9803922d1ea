#pragma once

#include <QDomDocument>
#include <QString>

namespace Terminal {

// Hands an answered paper in. Every step can be repeated after a failure: the
// handed-in copy and the result row are both keyed by the paper's stamp, so a retry
// rewrites them instead of adding a second result.
class PaperHandIn
{
public:
    struct Outcome
    {
        bool done = false;     // the marked copy, the result row and the attempt's end are stored
        double score = 0;
        QDomDocument marked;   // the marked copy; the answered paper itself is left unmarked
    };

    // Marks a copy of the paper (the marker records the result row), stores it as the
    // handed-in copy of the attempt with that stamp, checks that the result row is there
    // and, for an exam, ends the attempt. A practice run has no enrolment row to end.
    static Outcome handIn(const QDomDocument& answered, const QString& examId, const QString& examneeId,
                          const QString& stamp, bool practice);
};

} // namespace Terminal
