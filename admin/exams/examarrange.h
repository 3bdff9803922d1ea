/*
 * Declares the exam desk window: slots for the exam tree, and action slots that the designer form
 * connects by name. It also holds the roster table's model and proxy, plus two headers, one for
 * the roster and one for spreadsheet import.
 */
#pragma once

#include "replytablemodel.h"
#include "tableheader.h"

#include <QMainWindow>

class QTreeWidgetItem;

namespace Console {

class CustomSortFilterProxy;

namespace Ui {
class ExamArrange;
}

// The desk for running exams: the published exams, the examinees enrolled in the
// selected one with the state of their attempt, and the actions on both.
class ExamArrange : public QMainWindow
{
    Q_OBJECT
public:

    explicit ExamArrange(QWidget* parent = nullptr);
    ~ExamArrange() override;

    void iniTree();
    void loadData();

private slots:
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_treeWidget_itemPressed(QTreeWidgetItem* item, int column);
    void on_tableView_pressed(const QModelIndex& index);
    void filterRows(const QString& text);
    void on_actionAdd_triggered();
    void on_actionExcel_triggered();
    void on_actionScanCard_triggered();
    void on_actionEditExam_triggered();
    void on_actionDel_triggered();
    void on_actionRemove_triggered();
    void on_actionAgain_triggered();
    void on_actionEditRetryTimes_triggered();
    void on_actionCommit_triggered();
    void on_actionExtraTime_triggered();
    void on_actionMonitor_triggered();

private:
    void setExamActions(bool enabled);
    void setRowActions(bool enabled);
    void sortByHeader(int column);

    Ui::ExamArrange* ui;
    // Id of the last exam item made current; roster actions still use it after a non-exam item is
    // chosen.
    QString m_examId;
    ReplyTableModel m_model;
    CustomSortFilterProxy* m_proxy;
    // When true, the next header click sorts ascending; it flips on every click.
    bool m_ascending = true;
    TableHeader m_header;
    // Columns the import dialog must find in a sheet.
    TableHeader m_importHeader;
};

} // namespace Console
