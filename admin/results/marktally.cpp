/*
 * Sums a marked paper's item marks into a MarkTally. Every item adds its mark to the total, and
 * items whose type starts with 1, 2, 3, 4 or 6 also add it to that type's sum. Any other type
 * counts in the total only.
 */
#include "marktally.h"

namespace Console {

MarkTally MarkTally::of(const QDomDocument& paper)
{
    MarkTally tally;
    for (QDomElement item = paper.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement()) {
        const double mark = item.attribute(QStringLiteral("mark")).toDouble();
        tally.total += mark;
        // Only the first character of the type decides which sum receives the mark.
        const QString type = item.attribute(QStringLiteral("type")).left(1);
        if (type == QLatin1String("1"))
            tally.single += mark;
        else if (type == QLatin1String("2"))
            tally.multiple += mark;
        else if (type == QLatin1String("3"))
            tally.judge += mark;
        else if (type == QLatin1String("4"))
            tally.fillIn += mark;
        else if (type == QLatin1String("6"))
            tally.open += mark;
    }
    return tally;
}

} // namespace Console
