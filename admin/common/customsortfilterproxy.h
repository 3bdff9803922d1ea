#pragma once

#include <QSortFilterProxyModel>

namespace Console {

// The proxy every sortable list of the console puts between its model and its view:
// the vertical header numbers the rows as shown, and a column sorts as numbers where
// its cells carry a numeric Qt::UserRole value, as text otherwise.
class CustomSortFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CustomSortFilterProxy(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace Console
