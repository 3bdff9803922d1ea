#pragma once

#include <QString>
#include <QVariant>

#include <cmath>

// A JSON number as the system stores and shows it: a whole number below 9e15 (exact in a
// double) is an integer, so ids and counts keep every digit and never turn into 12.0;
// anything else stays a double.
inline bool isJsonInteger(double d)
{
    return d == std::floor(d) && std::fabs(d) < 9.0e15;
}

inline QVariant jsonNumber(double d)
{
    if (isJsonInteger(d))
        return QVariant(qint64(d));
    return QVariant(d);
}

// The text a model cell shows for a JSON number: integers in full, others to 15
// significant digits.
inline QString jsonNumberText(double d)
{
    if (isJsonInteger(d))
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}
