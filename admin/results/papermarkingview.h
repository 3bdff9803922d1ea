#pragma once

#include "marktally.h"

#include <QDialog>
#include <QDomDocument>
#include <QIcon>
#include <QList>
#include <QModelIndex>

class QTreeWidgetItem;

namespace Console {

namespace Ui {
class PaperMarkingView;
}

class CustomSortFilterProxy;
class QuestionPanel;

// Walks the handed-in papers of one exam in the order of the result list and lets
// the operator set the points of fill-in and open questions. Changed points go back
// into the paper and into the attempt's result row.
class PaperMarkingView : public QDialog
{
    Q_OBJECT
public:
    explicit PaperMarkingView(QWidget* parent = nullptr);
    ~PaperMarkingView() override;

    // The result list (examinee id in column 0, time stamp in column 3), the row to
    // start with and the exam; loads that row's paper.
    void setModle(CustomSortFilterProxy* model, QModelIndex index, QString examId);
    void setExamPaper();
    void sumMark();
    // Stores changed points in the result row and the paper; true when there was nothing
    // to store or both were stored. A failure is reported and the points stay to retry.
    bool saveMark();

public slots:
    // Closing with points not yet stored asks whether to store them first.
    void reject() override;

private slots:
    void on_btnSave_clicked();
    void on_btnNext_clicked();
    void on_btnPrev_clicked();
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

private:
    void clearPaper();
    void clearHeader();
    void addCaption(const QString& text, int pointSize);

    Ui::PaperMarkingView* ui;
    CustomSortFilterProxy* m_model = nullptr;
    int m_row = -1;
    QString m_examId;
    QString m_examneeId;
    QString m_timestamp;
    QDomDocument m_paper;
    QList<QuestionPanel*> m_panels;
    MarkTally m_tally;
    QIcon m_sectionIcon;
    QIcon m_questionIcon;
};

} // namespace Console
