/*
 * Builds the examinee group tree from the examnee_group rows, shows it in a tree view, and turns a
 * chosen group into a filter on a people list. The groups hang under one root item whose UserRole
 * is "root". showIn rebuilds and swaps the model while keeping the current group. showPeopleOf
 * treats the root as no filter.
 */
#include "examineegroups.h"

#include "datapipe.h"
#include "kitset.h"
#include "listtable.h"

#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTreeView>

namespace Console {

QStandardItemModel* ExamineeGroups::buildModel(QObject* parent)
{
    const QJsonDocument groups = QJsonDocument::fromJson(DataPipe::execQuery(QStringLiteral("select * from examnee_group")));
    // A reply that is not a JSON array counts as failure, before any model is made.
    if (!groups.isArray())
        return nullptr;
    auto* model = new QStandardItemModel(parent);
    model->setHorizontalHeaderLabels({QStringLiteral("部门信息")});
    auto* root = new QStandardItem(QStringLiteral("所有部门"));
    root->setData(QStringLiteral("root"), Qt::UserRole);
    root->setEditable(false);
    model->appendRow(root);
    KitSet::buildItemTreeMode(groups.array(), root, QStringLiteral("parentId"), QStringLiteral("groupId"),
                              QStringLiteral("groupName"));
    return model;
}

bool ExamineeGroups::showIn(QTreeView* view)
{
    QStandardItemModel* groups = buildModel(view);
    if (!groups)
        return false;
    const QModelIndex current = view->currentIndex();
    // The id is saved before setModel, because indexes into the old model do not survive the swap.
    const QVariant currentId = current.isValid() ? current.data(Qt::UserRole) : QVariant();
    QAbstractItemModel* old = view->model();
    QItemSelectionModel* oldSelection = view->selectionModel();
    view->setModel(groups);
    // The view makes a selection model for the new groups; the old one is the caller's.
    delete oldSelection;
    delete old;
    view->expandAll();
    if (currentId.isValid()) {
        const QModelIndex root = groups->index(0, 0);
        const QModelIndexList found =
            groups->match(root, Qt::UserRole, currentId, 1, Qt::MatchExactly | Qt::MatchRecursive);
        // A saved id is searched from the root down, keeping only the first hit, and the root is
        // used when the group is gone. Without a saved id, no current index is set.
        view->setCurrentIndex(found.isEmpty() ? root : found.first());
    }
    return true;
}

bool ExamineeGroups::isRoot(const QModelIndex& index)
{
    return index.data(Qt::UserRole).toString() == QLatin1String("root");
}

void ExamineeGroups::showPeopleOf(QSortFilterProxyModel* proxy, const QModelIndex& group)
{
    if (!group.isValid())
        return;
    // The name is escaped so that characters such as dots or brackets in it match only themselves;
    // the empty filter at the root lets every row through.
    ListTable::filter(proxy, isRoot(group) ? QString() : QRegularExpression::escape(group.data().toString()));
}

} // namespace Console
