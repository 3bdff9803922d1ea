#pragma once

#include "itemanalysis.h"

#include <QDialog>

class QStandardItemModel;

namespace Console {

namespace Ui {
class ItemAnalysisDlg;
}

// Item analysis and the distribution of totals of one exam's handed-in papers, with
// the table exported as a workbook and the chart as a picture.
class ItemAnalysisDlg : public QDialog
{
    Q_OBJECT
public:
    ItemAnalysisDlg(const QString& examId, const QString& examName, QWidget* parent = nullptr);
    ~ItemAnalysisDlg() override;

    // Reads and analyses every handed-in paper of the exam under a progress dialog;
    // false when the operator cancelled it (nothing is shown then).
    bool analyse();

private slots:
    void on_btnExportTable_clicked();
    void on_btnExportChart_clicked();

private:
    void showItems(const QList<ItemFigures>& items);
    void showDistribution(const ScoreDistribution& distribution);

    Ui::ItemAnalysisDlg* ui;
    QStandardItemModel* m_model;
    QString m_examId;
    QString m_examName;
};

} // namespace Console
