#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The cell texts of a query reply read in one pass, for the shape the service gives: a
// JSON array of objects with the same members in the same order, each value a string,
// a number, true, false or null. Values read as KitSet's models show them: numbers by
// the system's number rule (jsonNumberText), booleans as "1"/"0", null as "".
//
// Only a text that QJsonDocument reads the same way is taken: anything else (another
// shape, a member named twice, an unusual escape or character, a malformed text) is
// refused, and the caller reads it through QJsonDocument instead. Internal to the kernel.
class ReplyRows
{
public:
    // False, leaving no rows, when the text is not of that shape.
    bool read(const QByteArray& bytes);

    // The members' names in the order they stand in each row.
    const QStringList& names() const { return m_names; }
    int rowCount() const { return m_rows; }
    // The text of member column of row row.
    const QString& cell(int row, int column) const { return m_cells.at(qsizetype(row) * m_names.size() + column); }
    // Every cell, row after row, taken out of the reading.
    QList<QString> takeCells() { return std::exchange(m_cells, {}); }

private:
    QStringList m_names;
    QList<QString> m_cells;
    int m_rows = 0;
};
