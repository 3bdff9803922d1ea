/*
 * Declares a main window built from a Qt Designer form (Ui::PaperMode). Its slots named
 * on_<object>_<signal> follow Qt's naming rule, so the generated setupUi connects them by name to
 * the form's widgets and actions. do_currentChanged does not follow that rule and has to be
 * connected by hand. The three item models are held by value, so they live exactly as long as the
 * window.
 */
#pragma once

#include "tableheader.h"

#include <QByteArray>
#include <QMainWindow>
#include <QStandardItemModel>

class QListWidgetItem;
class QTreeWidgetItem;

namespace Console {

class TColumnFloatSpinDelegate;
class TColumnReadOnlyIDelegate;
class TColumnSpinDelegate;

namespace Ui {
class PaperMode;
}

// The paper templates of the banks and the mixed templates across banks: their
// per-type counts and points, members, fixed papers, previews and publishing.
class PaperMode : public QMainWindow
{
    Q_OBJECT
public:
    // Tree item type codes, numbered above QTreeWidgetItem::UserType (1000) so they cannot clash
    // with Qt's own item types. An item's type() then tells whether a bank, a folder, a template
    // or the mixed root was picked.
    enum ItemType { BankItem = 1001, FolderItem = 1002, TemplateItem = 1003, MixedRootItem = 1004 };

    explicit PaperMode(QWidget* parent = nullptr);
    ~PaperMode() override;

    void iniTree();
    void bindStoreItem(QTreeWidgetItem* folder);
    void bindModeItem(QTreeWidgetItem* item);
    void loadModeData();
    void loadMixModeData();
    void loadDefaultPaperData();
    void bindModePaperList();
    // paper: the paper's XML text; failure is told when it holds no paper.
    void showPaperView(const QByteArray& paper, const QString& failure);

private slots:
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_treeWidget_itemPressed(QTreeWidgetItem* item, int column);
    void do_currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void on_btnSave_clicked();
    void on_btnExtract_clicked();
    void on_actionAdd_triggered();
    void on_actionDel_triggered();
    void on_btnAddPaper_clicked();
    void on_btnRemovePaper_clicked();
    void on_actionGend_triggered();
    void on_btnViewPaper_clicked();
    void on_listPaper_itemDoubleClicked(QListWidgetItem* item);
    void on_btnDelPaper_clicked();
    void on_actionPreview_triggered();
    void on_actionPublish_triggered();

private:
    void setTemplateActions(bool add, bool others);
    void showTable(const TableHeader& header, bool editable);
    void showTotal(int column);
    QTreeWidgetItem* addTemplateItem(QTreeWidgetItem* parent, const QString& modeId, const QString& name);
    void addNewTemplate(QTreeWidgetItem* parent, const QString& name, bool ordinary);
    void viewFixedPaper(const QListWidgetItem* item);
    void commitOpenEditor();

    // Generated form, created and deleted by the window itself.
    Ui::PaperMode* ui;
    QString m_storeId;
    QString m_modeId;
    // Held by value rather than by pointer, so their rows and headers are freed with the window
    // and never need a parent.
    QStandardItemModel m_storeModel;
    QStandardItemModel m_modeModel;
    QStandardItemModel m_paramModel;
    // Column layouts kept for the ordinary and the mixed tables, so a table can be shown again
    // without rebuilding them.
    TableHeader m_paramHeader;
    TableHeader m_mixHeader;
    TColumnReadOnlyIDelegate* m_readOnlyDelegate;
    TColumnSpinDelegate* m_spinDelegate;
    TColumnFloatSpinDelegate* m_floatSpinDelegate;
};

} // namespace Console
