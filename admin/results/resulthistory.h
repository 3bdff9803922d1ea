#pragma once

#include "replytablemodel.h"
#include "tableheader.h"

#include <QMainWindow>

class QTreeWidgetItem;

namespace Console {

namespace Ui {
class ResultHistory;
}

class CustomSortFilterProxy;

// Carries finished exams and results into the archive tables and lists archived
// results by exam.
class ResultHistory : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultHistory(QWidget* parent = nullptr);
    ~ResultHistory() override;

    void iniTree();
    void loadData();

private slots:
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_actionCarry_triggered();
    void on_actionExport_triggered();

private:
    Ui::ResultHistory* ui;
    ReplyTableModel m_model;
    CustomSortFilterProxy* m_proxy;
    TableHeader m_header;
    QString m_examId;
    QString m_examName;
};

} // namespace Console
