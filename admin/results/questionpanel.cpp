#include "questionpanel.h"
#include "ui_questionpanel.h"

#include <QSignalBlocker>

QuestionPanel::QuestionPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QuestionPanel)
{
    ui->setupUi(this);
}

QuestionPanel::~QuestionPanel()
{
    delete ui;
}

void QuestionPanel::bindSubject(QDomElement q, int number)
{
    m_question = q;
    m_type = q.attribute(QStringLiteral("type")).left(1);
    m_score = q.attribute(QStringLiteral("score")).toDouble();
    m_mark = q.attribute(QStringLiteral("mark")).toDouble();
    const QString text = q.text();

    QString html = QStringLiteral("<div style='float:left;text-align:left;'>")
                   + QStringLiteral("%1、%2&nbsp;&nbsp; (%3分 得%4分)")
                         .arg(QString::number(number), text, QString::number(m_score), QString::number(m_mark));
    if (m_type == QLatin1String("1") || m_type == QLatin1String("2")) {
        int letter = 0;
        for (QDomElement option = q.firstChildElement().nextSiblingElement(); !option.isNull();
             option = option.nextSiblingElement(), ++letter) {
            html += QStringLiteral("<br/>&nbsp;&nbsp;%1、%2").arg(QString(QChar('A' + letter)), option.text());
        }
    }
    html += QStringLiteral("<br/>&nbsp;&nbsp;正确答案：") + q.attribute(QStringLiteral("key"))
            + QStringLiteral("<br/>&nbsp;&nbsp;考生答案:") + q.attribute(QStringLiteral("answer"))
            + QStringLiteral("</div>");
    ui->textBrowser->setHtml(html);

    // Only fill-in and open answers need a person's judgement.
    ui->Judgeframe->setVisible(m_type == QLatin1String("4") || m_type == QLatin1String("6"));
    {
        // Loading the stored points is not a change of points.
        const QSignalBlocker blocker(ui->doubleSpinBox);
        ui->doubleSpinBox->setMaximum(m_score);
        ui->doubleSpinBox->setValue(m_mark);
    }
    const int lines = q.childNodes().count() + (text.length() + 59) / 60 + 2;
    ui->textBrowser->setFixedHeight(lines * 24);
}

void QuestionPanel::on_doubleSpinBox_valueChanged(double value)
{
    m_mark = value;
    m_question.setAttribute(QStringLiteral("mark"), QString::number(value));
    emit markChanged();
}

void QuestionPanel::on_btnOk_clicked()
{
    ui->doubleSpinBox->setValue(m_score);
}
