#pragma once

#include <QDomDocument>

namespace Console {

// The points of a marked paper, in total and for the question types whose sums
// the result row keeps apart.
struct MarkTally
{
    double total = 0;
    double single = 0;    // type "1"
    double multiple = 0;  // type "2"
    double judge = 0;     // type "3"
    double fillIn = 0;    // type "4"
    double open = 0;      // type "6"

    // Sums the `mark` of every item of the paper; an empty mark counts 0.
    static MarkTally of(const QDomDocument& paper);
};

} // namespace Console
