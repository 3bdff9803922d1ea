#pragma once

#include <QVariant>

#include <cmath>

// A JSON number as the system stores and shows it: a whole number below 9e15 (exact in a
// double) is an integer, so ids and counts keep every digit and never turn into 12.0;
// anything else stays a double.
inline QVariant jsonNumber(double d)
{
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        return QVariant(qint64(d));
    return QVariant(d);
}
