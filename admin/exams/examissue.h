#pragma once

#include <QDialog>
#include <QString>

namespace Console {

namespace Ui {
class ExamIssue;
}

// Publishes an exam from a paper template, or edits a published one: name, time
// window, time allowed, template, how papers are given out, mode, options and notice.
class ExamIssue : public QDialog
{
    Q_OBJECT
public:
    // A new exam from the template.
    ExamIssue(QString modeId, QString storeId, QString modeName, QWidget* parent = nullptr);
    // An exam to edit; setExamInfo loads it.
    explicit ExamIssue(QWidget* parent = nullptr);
    ~ExamIssue() override;

    void setExamInfo(const QString& examId);
    // Five flags ("1|" or "0|") and the minimum minutes before hand-in.
    QString getOptionString() const;
    void setOptionFromString(const QString& text);

private slots:
    void on_txtExamName_textChanged(const QString& text);
    void on_btnSelectPaper_clicked();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    // Asks before an exam that examinees are sitting is made shorter; true to save.
    bool shorteningConfirmed();

    Ui::ExamIssue* ui;
    QString m_modeId;
    QString m_storeId;
    QString m_modeName;
    QString m_examId;
    bool m_editing = false;
    // The stored exam's length, which the examinees sitting it now have on their clocks.
    int m_storedTimeSpan = 0;
};

} // namespace Console
