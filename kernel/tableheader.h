#pragma once

#include "kernel_global.h"

#include <QList>
#include <QString>
#include <QStringList>

// One column of a list or of an import: what the operator reads, the database field
// behind it, and how it is laid out.
struct KERNEL_EXPORT TableColumn
{
    QString title;
    QString field;
    int width = -1;     // display width in pixels, -1 for the view's default
    int index = -1;     // position of the column in a sheet or a model, -1 when unknown
    bool flag = false;  // caller-defined marker, for example "required"
};

// An ordered list of columns. Order matters: models and exports follow it.
class KERNEL_EXPORT TableHeader
{
public:
    void AddColumn(const QString& title, const QString& field, int width = -1);
    void AddColumn(const QString& title, const QString& field, int index, bool flag);
    void append(const TableColumn& column);
    void clear();

    int length() const;
    bool isEmpty() const;
    const TableColumn& column(int i) const;
    QString title(int i) const;
    QString field(int i) const;
    int width(int i) const;
    int index(int i) const;
    bool flag(int i) const;

    QStringList headerList() const;
    QStringList fieldList() const;
    // Position of the column named field (compared without letter case), -1 when absent.
    int indexOfField(const QString& field) const;

private:
    QList<TableColumn> m_columns;
};
