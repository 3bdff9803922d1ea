#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>

class TableHeader;

namespace Console {

// A list's rows as the reply gave them, one text per cell, for views that only show,
// select, filter and sort them: no item per cell, and a refill is one model reset, so a
// view and its proxy take thousands of rows in one step. Columns sorted as numbers carry
// each cell's number in Qt::UserRole (the mark CustomSortFilterProxy sorts by), worked
// out once per fill rather than at every comparison of a sort.
class ReplyTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReplyTableModel(QObject* parent = nullptr);

    // The column titles; the columns number as many. Kept across refills.
    void setHeaderLabels(const QStringList& titles);
    // Columns whose cells sort as numbers from now on (a text that is no number has no mark).
    void setNumberColumns(const QList<int>& columns);

    // The rows of a query's reply, one column per field (read as KitSet::replyTexts reads
    // them), in place of the rows held; returns how many.
    int setReply(const QByteArray& reply, const QStringList& fields);
    // The rows of query, sent through DataPipe, one column per field of header, as
    // setReply takes them; a list without columns yet takes header's titles with them.
    // When the request fails the list is emptied and -1 returned.
    int load(const QString& query, const TableHeader& header);
    // Replaces every row by texts made for the list (cells a row lacks are empty), a row
    // painted in its colour of rowColours where that is valid.
    void setRows(const QList<QStringList>& rows, const QList<QColor>& rowColours = {});
    void clearRows();
    // Replaces one row's texts / adds a row at the end; cells a row lacks are empty.
    void setRow(int row, const QStringList& texts);
    void appendRow(const QStringList& texts);
    const QString& text(int row, int column) const { return m_cells.at(qsizetype(row) * m_titles.size() + column); }

    // Whether row left comes before row right by column: by number where the column sorts
    // as numbers and the left cell holds one, else by text (as CustomSortFilterProxy
    // orders any model's cells, without a QVariant per look).
    bool lessThan(int left, int right, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The number of cell (row, column) when the column sorts as numbers and the text is one.
    bool number(int row, int column, double* value) const;
    void renumber();
    void numberRow(int row);

    QStringList m_titles;
    QList<int> m_numberColumns;
    // Each column's place in m_numberColumns, -1 for a text column.
    QList<int> m_numberPlace;
    // Row after row, m_titles.size() cells each.
    QStringList m_cells;
    int m_rows = 0;
    // Row after row, one per number column; NaN where the text is no number.
    QList<double> m_numbers;
    // Empty, or one per row (Qt::BackgroundRole).
    QList<QColor> m_rowColours;
};

} // namespace Console
