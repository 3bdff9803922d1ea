#pragma once

#include "replytablemodel.h"
#include "tableheader.h"

#include <QDialog>

namespace Console {

class CustomSortFilterProxy;

namespace Ui {
class ExamAddExamnee;
}

// Enrols registered examinees in one exam (or, given a bank's id, for practice with
// that bank) with a chosen number of attempts.
class ExamAddExamnee : public QDialog
{
    Q_OBJECT
public:
    ExamAddExamnee(QString examId, QWidget* parent = nullptr);
    ~ExamAddExamnee() override;

    void iniTree();
    // The registered examinees not yet enrolled.
    void loadData();

private slots:
    void on_treeView_clicked(const QModelIndex& index);
    void on_lineEdit_textChanged(const QString& text);
    void on_btnAdd_clicked();

private:
    // Shows the people of the group at index (all at the root).
    void showGroup(const QModelIndex& index);
    void sortByHeader(int column);

    Ui::ExamAddExamnee* ui;
    QString m_examId;
    ReplyTableModel m_model;
    CustomSortFilterProxy* m_proxy;
    bool m_ascending = true;
    TableHeader m_header;
};

} // namespace Console
