#include "customsortfilterproxy.h"

#include "replytablemodel.h"

#include <QRegularExpression>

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

void CustomSortFilterProxy::setSourceModel(QAbstractItemModel* model)
{
    m_replyRows = qobject_cast<const ReplyTableModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

bool CustomSortFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!m_replyRows || filterKeyColumn() != -1 || filterRole() != Qt::DisplayRole || sourceParent.isValid())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    // Any column matching, as QSortFilterProxyModel filters over all columns.
    const QRegularExpression expression = filterRegularExpression();
    if (expression.pattern().isEmpty())
        return true;
    for (int column = 0; column < m_replyRows->columnCount(); ++column) {
        if (m_replyRows->text(sourceRow, column).contains(expression))
            return true;
    }
    return false;
}

bool CustomSortFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (m_replyRows && left.model() == m_replyRows)
        return m_replyRows->lessThan(left.row(), right.row(), left.column());
    // Only the left cell's user-role value decides: pages mark numeric columns by
    // putting the number there. Most columns carry no mark, and a sort makes many
    // comparisons, so an absent mark is not turned into text to find it is no number.
    const QVariant mark = left.data(Qt::UserRole);
    if (!mark.isValid())
        return left.data(Qt::DisplayRole).toString() < right.data(Qt::DisplayRole).toString();
    // A number worked out when the list was filled is compared as it is, not read again
    // from the cell's text at every comparison.
    if (mark.typeId() == QMetaType::Double) {
        const QVariant other = right.data(Qt::UserRole);
        return mark.toDouble()
               < (other.typeId() == QMetaType::Double ? other.toDouble() : right.data(Qt::DisplayRole).toDouble());
    }
    bool numeric = false;
    mark.toString().toLower().toDouble(&numeric);
    if (numeric)
        return left.data(Qt::DisplayRole).toDouble() < right.data(Qt::DisplayRole).toDouble();
    return left.data(Qt::DisplayRole).toString() < right.data(Qt::DisplayRole).toString();
}

} // namespace Console
