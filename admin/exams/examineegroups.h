#pragma once

class QModelIndex;
class QObject;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace Console {

// The examinee groups as a tree model: header "部门信息", the root "所有部门" (id
// "root") and the groups below it, each with its id in Qt::UserRole.
class ExamineeGroups
{
public:
    // A new model owned by parent; nullptr when the service gave no list of groups.
    static QStandardItemModel* buildModel(QObject* parent);
    // Shows a fresh model in view, expanded, in place of its previous one; the group that
    // was current is made current again (the root when that group is gone). False, the
    // view left as it was, when the service gave no list.
    static bool showIn(QTreeView* view);
    // Whether index is the tree's root ("所有部门"), which stands for every group.
    static bool isRoot(const QModelIndex& index);
    // Filters proxy to the people of the group at index: the rows in which its name
    // occurs; every row at the root. Nothing changes for an invalid index.
    static void showPeopleOf(QSortFilterProxyModel* proxy, const QModelIndex& group);
};

} // namespace Console
