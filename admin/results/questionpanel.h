#pragma once

#include <QDomElement>
#include <QWidget>

namespace Console {

namespace Ui {
class QuestionPanel;
}

// One question of an answered paper, read-only, with its key, the examinee's answer
// and, for fill-in and open questions, the points to give by hand. The question text is
// rich text; options, key and answer are shown as typed.
class QuestionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionPanel(QWidget* parent = nullptr);
    ~QuestionPanel() override;

    void bindSubject(QDomElement q, int number);

signals:
    void markChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_doubleSpinBox_valueChanged(double value);
    void on_btnOk_clicked();

private:
    // The browser as high as its text at its present width, so nothing is cut off.
    void fitText();

    Ui::QuestionPanel* ui;
    QDomElement m_question;
    QString m_type;
    double m_score = 0;
    double m_mark = 0;
};

} // namespace Console
