#pragma once

#include "replytablemodel.h"
#include "tableheader.h"

#include <QMainWindow>
#include <QModelIndexList>

class QCheckBox;
class QLineEdit;
class QMenu;
class QTreeWidgetItem;

namespace Console {

namespace Ui {
class ResultManage;
}

class CustomSortFilterProxy;

// The results of one exam: the best result of every enrolled examinee or every stored
// row, answered papers, manual marking, deletion and exports.
class ResultManage : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultManage(QWidget* parent = nullptr);
    ~ResultManage() override;

    void iniTree();
    void loadData();

private slots:
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_actionRefresh_triggered();
    void on_actionDel_triggered();
    void on_actionMarking_triggered();
    void on_actionAnalysis_triggered();
    void on_actionRegrade_triggered();
    void on_actionExport_triggered();
    void on_actionExportWord_triggered();
    void on_actionExportPdf_triggered();
    void on_actionPrintPapers_triggered();
    void on_actionBestOnly_triggered();
    void on_tableView_clicked(const QModelIndex& index);
    void on_tableView_pressed(const QModelIndex& index);

private:
    QModelIndexList selectedRows() const;
    // The answered papers of the selected rows, one file "<examinee id>-<name>.<suffix>"
    // each, into a folder named after the exam below the folder the operator chooses.
    void exportPapers(const QString& title, const QString& suffix);
    // The answered paper of a row of the shown list, rendered; empty without a paper.
    QString paperHtml(int row) const;

    Ui::ResultManage* ui;
    ReplyTableModel m_model;
    CustomSortFilterProxy* m_proxy;
    TableHeader m_header;
    QCheckBox* m_rawData;
    QLineEdit* m_search;
    QMenu* m_menu = nullptr;
    Qt::CheckState m_rawState = Qt::Unchecked;
    QString m_examId;
    QString m_examName;
};

} // namespace Console
