#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QString>

class QListWidgetItem;
class QMenu;

namespace Console {

namespace Ui {
class TFmStore;
}

// The question banks in their folders: create, open, lock, rename, move, delete,
// copy, import and export banks, and the shared attachment files.
class TFmStore : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmStore(QWidget* parent = nullptr);
    ~TFmStore() override;

    // The context menu of an entry: the bank or the folder actions, then "移动到".
    void buildContextMenu(QMenu* menu, QListWidgetItem* item);
    // Fills the "移动到" submenu for the entry storeId.
    void bindMovetoAction(QMenu* menu, const QString& storeId);

private slots:
    void on_actionCreat_triggered();
    void on_actionBatCreat_triggered();
    void on_actionFolder_triggered();
    void on_actionDelete_triggered();
    void on_actionCopy_triggered();
    void on_actionAttach_triggered();
    void on_actionExport_triggered();
    void on_actionOpen_triggered();
    void on_actionLock_triggered();
    void on_actionRename_triggered();
    void on_actionImport_triggered();
    void on_btnroot_clicked();
    void on_listWidget_itemPressed(QListWidgetItem* item);
    void on_listWidget_itemDoubleClicked(QListWidgetItem* item);
    void on_listWidget_itemChanged(QListWidgetItem* item);
    void on_listWidget_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);

private:
    void loadData();
    // An empty id shows zeros.
    void loadStoreDetail(const QString& storeId);
    void openStore(QListWidgetItem* item);
    int getChildrenCount(const QString& storeId);
    void on_moveto_selected(const QString& storeId, const QString& targetFolderId);

    QListWidgetItem* newEntry(const QString& storeId, const QString& name, const QString& type,
                              const QString& password) const;
    QIcon entryIcon(const QString& type, const QString& password) const;
    // The current entry when it is a bank, else null.
    QListWidgetItem* currentBank() const;
    // True when the entry is not locked or the operator typed its password.
    bool passwordGate(QListWidgetItem* item);
    // False, after telling why, while exams not yet archived use the bank.
    bool deletableBank(const QListWidgetItem* item);

    Ui::TFmStore* ui;
    QString m_folderId;
    // The bank whose details are shown; empty: none.
    QString m_detailId;
    QStandardItemModel m_model;
    QIcon m_bankIcon;
    QIcon m_folderIcon;
    QIcon m_lockedIcon;
};

} // namespace Console
