#pragma once

#include <QString>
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

// The text a model cell shows for a JSON number: integers in full, others to 15
// significant digits.
inline QString jsonNumberText(double d)
{
    const QVariant number = jsonNumber(d);
    return number.typeId() == QMetaType::LongLong ? number.toString() : QString::number(number.toDouble(), 'g', 15);
}
