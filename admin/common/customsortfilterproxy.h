#pragma once

#include <QSortFilterProxyModel>

namespace Console {

class ReplyTableModel;

// The proxy every sortable list of the console puts between its model and its view:
// the vertical header numbers the rows as shown, and a column sorts as numbers where
// its cells carry a numeric Qt::UserRole value, as text otherwise. A double there is
// taken as the cell's number (no text is read per comparison).
class CustomSortFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CustomSortFilterProxy(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // The source when it is a ReplyTableModel, which orders its rows by the same rule and
    // whose texts are searched without a QVariant per cell.
    const ReplyTableModel* m_replyRows = nullptr;
};

} // namespace Console
