#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class QStandardItemModel;

class TableHeader;

namespace Console {

// A query reply (a JSON array of row objects with the same columns each) read straight
// from its text in one pass, for lists of thousands of rows. A field takes the column of
// its name, else one of its name in another letter case, as SQLite names columns; a field
// without a column reads as empty text. Cells read as KitSet::deserializeItemModel reads
// them: whole numbers without a fraction, true and false as 1 and 0, null as empty text.
// A reply that is no such array gives no rows.
class QueryRows
{
public:
    // The rows as texts, one per field in that order.
    static QList<QStringList> texts(const QByteArray& reply, const QStringList& fields);
    // Replaces model's rows with the reply's, a column per header column under its title.
    // Fill a model no view shows yet: one attached to a view or proxy is laid out again
    // for every row added. Returns the row count.
    static int fill(const QByteArray& reply, const TableHeader& header, QStandardItemModel* model);
};

} // namespace Console
