#pragma once

#include "questionfilter.h"

#include <QMainWindow>
#include <QStandardItemModel>
#include <QString>

class QLabel;
class QLineEdit;
class QModelIndex;
class QTreeWidgetItem;

namespace Console {

namespace Ui {
class TFmSubject;
}

// The questions of one bank, a page at a time: add, edit, delete, copy to other banks,
// import, export and the completeness check.
class TFmSubject : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmSubject(const QString& storeId, QWidget* parent = nullptr);
    ~TFmSubject() override;

    static const int pageSize = 200;

signals:
    // The bank's questions were added, changed or deleted, or copied into other banks.
    void questionsChanged();

private slots:
    void on_actionAdd_triggered();
    void on_actionEdit_triggered();
    void on_actionDel_triggered();
    void on_actionCopy_triggered();
    void on_actionImport_triggered();
    void on_actionExport_triggered();
    void on_actionRuleCheck_triggered();
    void on_tableView_doubleClicked(const QModelIndex& index);
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* item, QTreeWidgetItem* previous);
    void on_listPagerWidget_currentRowChanged(int row);

private:
    void IniPager();
    void loadData();
    // After questions were added or deleted: pager, page and filter state anew.
    void reload();
    void showFilterState();
    void editRow(const QModelIndex& proxyIndex);
    void sortBy(int column);
    // 题号 of the selected rows, in the order shown.
    QList<int> selectedQuestionIds() const;

    Ui::TFmSubject* ui;
    QLineEdit* m_search = nullptr;
    QLabel* m_filterState = nullptr;
    QStandardItemModel* m_model;
    QuestionFilter m_proxy;
    QString m_storeId;
    int m_sortToggle = 1;
    int m_page = 1;
};

} // namespace Console
