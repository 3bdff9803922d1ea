#pragma once

#include "replytablemodel.h"
#include "tableheader.h"

#include <QMainWindow>
#include <QStandardItemModel>

class QTreeWidgetItem;

namespace Console {

namespace Ui {
class PractiseManage;
}

class CustomSortFilterProxy;

// Opens question banks for practice, to everybody or to chosen examinees, and shows
// how often and how well the chosen examinees and everybody else who practised did.
class PractiseManage : public QMainWindow
{
    Q_OBJECT
public:
    explicit PractiseManage(QWidget* parent = nullptr);
    ~PractiseManage() override;

    void iniTree();
    void bindStoreItem(QTreeWidgetItem* item);
    void loadData();

private slots:
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_treeWidget_itemPressed(QTreeWidgetItem* item, int column);
    void on_tableView_pressed(const QModelIndex& index);
    void on_actionOpenShare_triggered();
    void on_actionClose_triggered();
    void on_actionAddIn_triggered();
    void on_actionRemove_triggered();
    void on_actionExport_triggered();

private:
    QTreeWidgetItem* newStoreItem(int row) const;
    QTreeWidgetItem* currentBank() const;

    Ui::PractiseManage* ui;
    QStandardItemModel m_stores;
    ReplyTableModel m_model;
    CustomSortFilterProxy* m_proxy;
    TableHeader m_header;
    QString m_storeId;
};

} // namespace Console
