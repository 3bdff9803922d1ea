#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace Console {

// A query reply (a JSON array of row objects with the same columns each) read straight
// from its text in one pass into plain texts, for rows a page keeps without showing them
// in a list: thousands of them cost less so than as a model's items. A field takes the
// column of its name, else one of its name in another letter case, as SQLite names
// columns; a field without a column reads as empty text. Cells read as
// KitSet::deserializeItemModel reads them: whole numbers without a fraction, true and
// false as 1 and 0, null as empty text. A reply that is no such array gives no rows.
class QueryRows
{
public:
    // The rows as texts, one per field in that order.
    static QList<QStringList> texts(const QByteArray& reply, const QStringList& fields);
};

} // namespace Console
