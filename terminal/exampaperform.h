#pragma once

#include "examinfoentity.h"
#include "papertextsize.h"

#include <QDomDocument>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QStringList>

class QLabel;
class QTreeWidgetItem;

namespace Terminal {

namespace Ui {
class ExamPaperForm;
}

class AnswerJournal;
class AutosaveSchedule;
class ExamTimeWatch;
class PaperRows;
class QuestionPanel;
class UsedTimeRecorder;

// The full-screen window in which one paper is answered, an exam attempt or a
// practice run: the paper's panels and index, the countdown, saving (also by itself)
// and the hand-in.
class ExamPaperForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit ExamPaperForm(QWidget* parent = nullptr);
    ~ExamPaperForm() override;

    // Obtains the paper (the saved working copy of a running attempt, a fixed paper or
    // a new one), records a new attempt's start, lays the paper out and starts the
    // countdown. count is the number of questions of a practice run, -1 for an exam.
    // False when no paper could be had or the attempt may not start; issueError() then
    // says why when the examinee can do something about it.
    bool setExamPaper(ExamInfoEntity info, int count);
    QString issueError() const { return m_issueError; }

    // Writes every answer into the paper and saves the working copy; unanswered gets
    // the number of questions without an answer. False when the copy was not stored.
    bool pickAnswer(int& unanswered);
    // Hands the paper in. On failure the examinee is told and may try again; nothing
    // is closed and the working copy stays.
    void commitExam();
    int getQuestionCount(QDomDocument& doc, const QString& store, const QString& type);

    // Colours the question's index entry once it has been answered.
    void on_subject_done(int order);

public slots:
    void timeWaring(int m);

signals:
    void commit();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_btnSave_clicked();
    void on_btnCommit_clicked();
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

private:
    bool admitNewAttempt();
    void layoutPaper();
    // Adds the section's caption to the paper; returns its index entry, not in the index yet.
    QTreeWidgetItem* addSection(const QDomElement& item, int section);
    QLabel* addPaperLabel(const QString& text, int points);
    QuestionPanel* addPanel(const QDomElement& item, int number, bool shuffle);
    // The paper's questions, part headings not counted.
    int questionCount() const;
    QStringList currentAnswers(int* unanswered);
    void writeAnswers(const QStringList& answers);
    void autosave();
    void showSaveResult(bool ok);
    // The top bar's message; a trouble is shown in red.
    void showMessage(const QString& text, bool trouble);
    void recordUsedTime();
    // The exam office changed the exam's length or the examinee's extra minutes while
    // the paper is open.
    void applyAllowedTime(int timeSpan, int extraMinutes);
    void endOfTime();
    void enlargeText();
    void reduceText();
    void applyTextSize();
    void lockAnswers();
    static void showAnswered(QTreeWidgetItem* entry);
    void showHandInFailure();

    Ui::ExamPaperForm* ui;
    ExamInfoEntity m_info;
    QString m_examId;
    QString m_examneeId;
    QString m_stamp;
    QString m_workingCopy;
    QDomDocument m_paper;
    QList<QuestionPanel*> m_panels;
    PaperRows* m_rows;
    QString m_issueError;
    QStringList m_savedAnswers;
    AutosaveSchedule* m_autosave;
    PaperTextSize m_textSize;
    // The paper's title and section captions with their normal point sizes.
    QList<QPair<QLabel*, int>> m_paperLabels;
    AnswerJournal* m_journal;
    UsedTimeRecorder* m_usedTime;
    ExamTimeWatch* m_examTime;
    bool m_practice = false;
    bool m_loaded = false;
    bool m_handingIn = false;
    bool m_handedIn = false;
    bool m_timeUp = false;
};

} // namespace Terminal
