#include "customsortfilterproxy.h"

namespace Console {

CustomSortFilterProxy::CustomSortFilterProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

QVariant CustomSortFilterProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    if (!sourceModel())
        return QVariant();
    return sourceModel()->headerData(section, orientation, role);
}

bool CustomSortFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Only the left cell's user-role value decides: pages mark numeric columns by
    // putting the number there. Most columns carry no mark, and a sort makes many
    // comparisons, so an absent mark is not turned into text to find it is no number.
    const QVariant mark = left.data(Qt::UserRole);
    bool numeric = false;
    if (mark.isValid())
        mark.toString().toLower().toDouble(&numeric);
    if (numeric)
        return left.data(Qt::DisplayRole).toDouble() < right.data(Qt::DisplayRole).toDouble();
    return left.data(Qt::DisplayRole).toString() < right.data(Qt::DisplayRole).toString();
}

} // namespace Console
