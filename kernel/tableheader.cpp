/*
 * Keeps an ordered list of TableColumn entries and answers questions about them by position or by
 * field name. Both AddColumn overloads fill only the members they take, leave the rest at
 * TableColumn's defaults and append, so every accessor reads the columns in the order they were
 * added.
 */
#include "tableheader.h"

void TableHeader::AddColumn(const QString& title, const QString& field, int width)
{
    TableColumn c;
    c.title = title;
    c.field = field;
    c.width = width;
    m_columns.append(c);
}

void TableHeader::AddColumn(const QString& title, const QString& field, int index, bool flag)
{
    TableColumn c;
    c.title = title;
    c.field = field;
    c.index = index;
    c.flag = flag;
    m_columns.append(c);
}

void TableHeader::append(const TableColumn& column) { m_columns.append(column); }
void TableHeader::clear() { m_columns.clear(); }
int TableHeader::length() const { return int(m_columns.size()); }
bool TableHeader::isEmpty() const { return m_columns.isEmpty(); }
// Unlike the accessors below, which go through value() and so give an empty text, -1 or false for
// an out-of-range i, this one requires 0 <= i < length().
const TableColumn& TableHeader::column(int i) const { return m_columns.at(i); }
QString TableHeader::title(int i) const { return m_columns.value(i).title; }
QString TableHeader::field(int i) const { return m_columns.value(i).field; }
int TableHeader::width(int i) const { return m_columns.value(i).width; }
int TableHeader::index(int i) const { return m_columns.value(i).index; }
bool TableHeader::flag(int i) const { return m_columns.value(i).flag; }

QStringList TableHeader::headerList() const
{
    QStringList list;
    for (const TableColumn& c : m_columns)
        list.append(c.title);
    return list;
}

QStringList TableHeader::fieldList() const
{
    QStringList list;
    for (const TableColumn& c : m_columns)
        list.append(c.field);
    return list;
}

int TableHeader::indexOfField(const QString& field) const
{
    // The first match wins, so when two columns share a field name the later one is never found.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
