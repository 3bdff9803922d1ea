/*
 * Formats points for paper attributes as the shortest decimal text.
 */
#include "paperdoc.h"

#include <QLocale>

QString PaperDoc::number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
