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
// first option there), whatever order the options are shown in.
class QuestionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionPanel(QWidget* parent = nullptr);
    ~QuestionPanel() override;

    // Fills the panel from a paper item: number is the question's (or the heading's)
    // number; shuffle shows choice options in random order.
    void bindSubject(QDomElement item, int number, bool shuffle);
    // The answer as the paper stores it; kept as the last answer.
    QString pickAnswer();
    // Fetches the attachments text and file refer to that are not here yet; a picture
    // file is appended to text, another file gets the open-file bar.
    void downFile(QString file, QString& text);

    int number() const { return m_number; }
    bool isHeading() const;
    QString lastAnswer() const { return m_answer; }

signals:
    void done(int number);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_clicked();

private:
    void bindHeading(const QString& text, const QString& score);
    void bindQuestion(const QDomElement& item, const QString& text, const QString& score, const QString& key,
                      const QString& answer, bool shuffle);
    void addChoices(const QDomElement& item, const QString& answer, bool multiple, bool shuffle);
    void addJudgement(const QString& answer);
    void addBlanks(const QString& key, const QString& answer);
    void addEssay(const QString& answer);
    void reportChange();
    void fitText(const QSizeF& size);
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
    int m_number = 0;
    QString m_type;
    QString m_answer;
    QList<QAbstractButton*> m_choices;
    QList<QLineEdit*> m_blanks;
    QPlainTextEdit* m_essay = nullptr;
    QString m_attachment;
};

} // namespace Terminal
