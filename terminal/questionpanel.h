#pragma once

#include <QDomElement>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace Terminal {

namespace Ui {
class QuestionPanel;
}

// One item of a paper on screen: a part heading, or a question with its answer
// widgets. Choice answers are always the options' positions in the paper ("A" is the
// first option there), whatever order the options are shown in. A panel may take its
// item first and make its widgets later, when it comes into view; until then its
// answer is the item's.
class QuestionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionPanel(QWidget* parent = nullptr);
    ~QuestionPanel() override;

    // Fills the panel from a paper item: number is the question's (or the heading's)
    // number; shuffle shows choice options in random order.
    void bindSubject(QDomElement item, int number, bool shuffle);
    // Takes the item without making the widgets yet. Its attachments are fetched now:
    // the paper may have to be answered on while the service cannot be reached.
    void setSubject(QDomElement item, int number, bool shuffle);
    // Makes the widgets of the item taken, once.
    void build();
    // The answer as the paper stores it; kept as the last answer.
    QString pickAnswer();
    // Fetches the attachments text and file refer to that are not here yet; a picture
    // file is appended to text, another file gets the open-file bar of the built panel.
    void downFile(QString file, QString& text);

    int number() const { return m_number; }
    bool isHeading() const;
    // The question type's code in the paper ("1" single choice ... "6" open question).
    QString questionType() const { return m_type; }
    // How many rows of answer widgets the question has: options, verdicts or blanks; an
    // open question's box of at least six lines is about as high as three rows.
    int answerRows() const;
    QString lastAnswer() const { return m_answer; }

signals:
    void done(int number);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_pushButton_clicked();

private:
    void showAttachment(const QString& file, QString& text);
    void bindHeading(const QString& text, const QString& score);
    void bindQuestion(const QDomElement& item, const QString& text, const QString& score, const QString& key,
                      const QString& answer, bool shuffle);
    void addChoices(const QDomElement& item, const QString& answer, bool multiple, bool shuffle);
    void addJudgement(const QString& answer);
    void addBlanks(const QString& key, const QString& answer);
    void addEssay(const QString& answer);
    void reportChange();
    void fitText(const QSizeF& size);
    // The width the question text's pictures may take.
    int pictureRoom() const;
    void fitBlank(QLineEdit* blank);
    void fitEssay();
    void applyHeadingFont();
    void refit();

    static constexpr int kHeadingHeight = 42;
    static constexpr int kHeadingExtraPoints = 4;
    static constexpr int kBlankWidth = 480;
    static constexpr int kEssayMinLines = 6;
    static constexpr int kEssayLines = 16;

    Ui::QuestionPanel* ui;
    QDomElement m_item;
    int m_number = 0;
    bool m_shuffle = false;
    bool m_built = false;
    bool m_hasPictures = false;
    QString m_type;
    QString m_text;
    QString m_file;
    QString m_answer;
    QList<QAbstractButton*> m_choices;
    QList<QLineEdit*> m_blanks;
    QPlainTextEdit* m_essay = nullptr;
    QString m_attachment;
};

} // namespace Terminal
