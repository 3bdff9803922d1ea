#pragma once

#include "handedinpapers.h"
#include "regrader.h"

#include <QDialog>
#include <QList>

class QStandardItemModel;

namespace Console {

namespace Ui {
class RegradeDlg;
}

// Marks an exam's handed-in papers again against its banks as they are now, lists the
// papers whose totals change or that disagree with the banks or their result rows, and
// writes the new results on request.
class RegradeDlg : public QDialog
{
    Q_OBJECT
public:
    RegradeDlg(const QString& examId, const QString& examName, QWidget* parent = nullptr);
    ~RegradeDlg() override;

    // Reads and marks again every handed-in paper under a progress dialog; false when
    // the operator cancelled it.
    bool check();

private slots:
    void on_btnApply_clicked();

private:
    void showOutcomes();

    Ui::RegradeDlg* ui;
    QStandardItemModel* m_model;
    QString m_examId;
    QList<HandedIn> m_rows;
    QList<RegradeOutcome> m_outcomes;
};

} // namespace Console
