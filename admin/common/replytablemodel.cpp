/*
 * A read-only table model holding every cell in one flat row-major QStringList, one cell per
 * title, so cell (row, column) sits at row * titles + column. For the columns given to
 * setNumberColumns it keeps each cell's parsed number in m_numbers (NaN when the text is not a
 * number) and a column-to-slot map in m_numberPlace, which renumber rebuilds after every reset.
 * Rows come from a service reply (load, setReply) or from string lists (setRows, setRow,
 * appendRow); lessThan and Qt::UserRole read the cached numbers.
 */
#include "replytablemodel.h"

#include "datapipe.h"
#include "kitset.h"
#include "tableheader.h"

#include <QBrush>

#include <cmath>
#include <limits>

namespace Console {

ReplyTableModel::ReplyTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

void ReplyTableModel::setHeaderLabels(const QStringList& titles)
{
    beginResetModel();
    m_titles = titles;
    m_cells.clear();
    m_rows = 0;
    // With no rows left, renumber only resizes the slot map to the new titles.
    renumber();
    endResetModel();
}

void ReplyTableModel::setNumberColumns(const QList<int>& columns)
{
    beginResetModel();
    m_numberColumns = columns;
    renumber();
    endResetModel();
}

void ReplyTableModel::renumber()
{
    // Every column starts at -1, meaning not numeric; e.g. number columns {3, 5} of six titles
    // give {-1,-1,-1,0,-1,1}. Columns outside the titles get no slot.
    m_numberPlace.fill(-1, m_titles.size());
    for (int i = 0; i < m_numberColumns.size(); ++i) {
        if (m_numberColumns.at(i) >= 0 && m_numberColumns.at(i) < m_numberPlace.size())
            m_numberPlace[m_numberColumns.at(i)] = i;
    }
    // Each row's numbers take m_numberColumns.size() consecutive slots, in the order of
    // m_numberColumns.
    m_numbers.resize(qsizetype(m_rows) * m_numberColumns.size());
    for (int row = 0; row < m_rows; ++row)
        numberRow(row);
}

void ReplyTableModel::numberRow(int row)
{
    for (int i = 0; i < m_numberColumns.size(); ++i) {
        const int column = m_numberColumns.at(i);
        bool numeric = false;
        // A column outside the titles or text that is not a number stores NaN, e.g. "" gives NaN
        // and "90" gives 90.
        const double value = column >= 0 && column < m_titles.size() ? text(row, column).toDouble(&numeric) : 0;
        m_numbers[qsizetype(row) * m_numberColumns.size() + i] =
            numeric ? value : std::numeric_limits<double>::quiet_NaN();
    }
}

int ReplyTableModel::load(const QString& query, const TableHeader& header)
{
    // Titles come from the header only on the first load; later loads keep the titles already set.
    if (m_titles.isEmpty())
        setHeaderLabels(header.headerList());
    const QByteArray reply = DataPipe::execQuery(query);
    if (!DataPipe::lastRequestOk()) {
        // On a failed request the rows go but the titles stay, and -1 tells the caller.
        clearRows();
        return -1;
    }
    return setReply(reply, header.fieldList());
}

int ReplyTableModel::setReply(const QByteArray& reply, const QStringList& fields)
{
    beginResetModel();
    m_cells = KitSet::replyCells(reply, fields);
    m_rowColours.clear();
    // The columns are the titles: fields beyond them are dropped, missing ones read empty.
    const qsizetype columns = m_titles.size();
    // Integer division drops any partial row, e.g. 7 cells of 3 fields make 2 rows.
    m_rows = fields.isEmpty() ? 0 : int(m_cells.size() / fields.size());
    // The list is reshaped only when the field count differs from the title count: 5 fields under
    // 3 titles keep the first three cells of each row, and 2 fields under 3 titles gain an empty
    // third cell. Moving cells out is harmless because the old list is replaced.
    if (fields.size() != columns) {
        QStringList cells;
        cells.reserve(m_rows * columns);
        for (int row = 0; row < m_rows; ++row) {
            for (qsizetype column = 0; column < columns; ++column)
                cells << (column < fields.size() ? std::move(m_cells[row * fields.size() + column]) : QString());
        }
        m_cells = std::move(cells);
    }
    renumber();
    endResetModel();
    return m_rows;
}

void ReplyTableModel::setRows(const QList<QStringList>& rows, const QList<QColor>& rowColours)
{
    beginResetModel();
    m_cells.clear();
    m_cells.reserve(rows.size() * m_titles.size());
    for (const QStringList& texts : rows) {
        for (qsizetype column = 0; column < m_titles.size(); ++column)
            m_cells << texts.value(column);
    }
    m_rows = int(rows.size());
    m_rowColours = rowColours;
    // Colours are kept only when some were given, then padded with invalid colours or cut to one
    // per row; an invalid colour shows no background.
    m_rowColours.resize(rowColours.isEmpty() ? 0 : m_rows);
    renumber();
    endResetModel();
}

void ReplyTableModel::clearRows()
{
    beginResetModel();
    m_rowColours.clear();
    m_cells.clear();
    m_numbers.clear();
    m_rows = 0;
    endResetModel();
}

void ReplyTableModel::setRow(int row, const QStringList& texts)
{
    // A row outside the model is ignored without a signal.
    if (row < 0 || row >= m_rows)
        return;
    for (qsizetype column = 0; column < m_titles.size(); ++column)
        m_cells[row * m_titles.size() + column] = texts.value(column);
    numberRow(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ReplyTableModel::appendRow(const QStringList& texts)
{
    beginInsertRows(QModelIndex(), m_rows, m_rows);
    for (qsizetype column = 0; column < m_titles.size(); ++column)
        m_cells << texts.value(column);
    // The numbers grow by one row's slots before numberRow fills them.
    m_numbers.resize(m_numbers.size() + m_numberColumns.size());
    // A model without colours stays without them; otherwise the new row gets an invalid colour so
    // that the colours keep lining up with the rows.
    if (!m_rowColours.isEmpty())
        m_rowColours.append(QColor());
    // The new row is numbered at its index, and the count is raised before endInsertRows reports
    // it.
    numberRow(m_rows++);
    endInsertRows();
}

bool ReplyTableModel::number(int row, int column, double* value) const
{
    // m_numberPlace is sized to the titles, so column must lie among them.
    const int place = m_numberPlace.at(column);
    if (place < 0)
        return false;
    *value = m_numbers.at(qsizetype(row) * m_numberColumns.size() + place);
    return !std::isnan(*value);
}

bool ReplyTableModel::lessThan(int left, int right, int column) const
{
    double leftNumber = 0;
    if (!number(left, column, &leftNumber))
        return text(left, column) < text(right, column);
    double rightNumber = 0;
    if (!number(right, column, &rightNumber))
        rightNumber = text(right, column).toDouble();
    return leftNumber < rightNumber;
}

int ReplyTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ReplyTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ReplyTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_titles.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::UserRole: {
        double value = 0;
        return number(index.row(), index.column(), &value) ? QVariant(value) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor colour = m_rowColours.value(index.row());
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant ReplyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_titles.value(section);
}

Qt::ItemFlags ReplyTableModel::flags(const QModelIndex& index) const
{
    // Cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace Console
