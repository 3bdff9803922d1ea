#pragma once

#include <QJsonArray>
#include <QString>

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
    explicit QuestionImport(const QStandardItemModel* fieldModel);

    // Inserts the accepted rows into store_<storeId>; false when the service refused.
    bool insertInto(const QString& storeId);

    // What the operator is told after insertInto: rows imported, rows skipped and why.
    QString report() const;

private:
    QJsonArray m_rows;
    int m_imported = 0;
    int m_unknownType = 0;
    int m_emptyText = 0;
    int m_badScore = 0;
    int m_badBlanks = 0;
    bool m_failed = false;
};

} // namespace Console
