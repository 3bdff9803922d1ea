#pragma once

#include "stepprogress.h"

#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace Console {

// Turns the rows read from a question sheet (field names as header labels) into
// questions of a bank, and says what became of every row. Type names become codes;
// rows whose type name is unknown or whose question text is empty are skipped, never
// stored where no list would show them; a sheet's 题号 is left out so the bank gives
// new ids. Rows whose 分数 is not a number, and fill-in rows whose key does not split
// into at most six non-empty blanks, are skipped as well. The question text is stored
// as the editor would store it, so its line breaks stay. Rows that are blank throughout
// are not questions and are passed over.
class QuestionImport
{
public:
    // Checks the rows; step is asked now and then with the rows checked so far, and when it
    // says stop nothing is kept and insertInto stores nothing (wasCancelled).
    explicit QuestionImport(const QStandardItemModel* fieldModel, const StepCheck& step = StepCheck());

    // The rows that passed the checks: what insertInto stores.
    int count() const { return int(m_rows.size()); }

    // Stores the accepted rows in store_<storeId>, all of them or none. They go in chunks,
    // each one transaction under ids this import chose above every id the bank has given,
    // and step is asked after each chunk with the rows stored so far. When step says stop,
    // or a chunk fails, exactly the rows this import added are removed again, so the bank
    // is as it was even when other operators added questions meanwhile. True when all
    // rows were stored.
    bool insertInto(const QString& storeId, const StepCheck& step = StepCheck());

    // Whether checking or the last insertInto stopped because step said so.
    bool wasCancelled() const { return m_outcome == Outcome::Cancelled; }

    // What the operator is told after insertInto: rows imported, rows skipped and why,
    // or that the import was cancelled or failed and the bank is as before.
    QString report() const;

private:
    enum class Outcome { Stored, Cancelled, Failed, LeftBehind };

    // The bank's column names by lower-case name; empty when the service did not answer.
    static QList<QPair<QString, QString>> columnsOf(const QString& table);
    // The first id no question of the table has had; 0 when the service did not answer.
    static qint64 nextId(const QString& table);
    // One insert of the size rows from index first, under ids from firstId on.
    QString chunkStatement(const QString& table, const QList<QPair<QString, QString>>& columns, int first, int size,
                           qint64 firstId) const;
    // Removes the id ranges stored so far; false when the service did not take it.
    static bool remove(const QString& table, const QList<QPair<qint64, qint64>>& stored);

    QJsonArray m_rows;
    int m_imported = 0;
    int m_unknownType = 0;
    int m_emptyText = 0;
    int m_badScore = 0;
    int m_badBlanks = 0;
    Outcome m_outcome = Outcome::Stored;
};

} // namespace Console
