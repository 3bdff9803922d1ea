/*
 * Shows one answered question as HTML in a text browser kept exactly as tall as its text, and lets
 * the operator set points for fill-in and open questions. bindSubject reads the question element's
 * attributes, builds the HTML and loads the stored mark without emitting anything. Each later
 * change in the spin box is written back into the same DOM element and announced with markChanged.
 * The event filter on the browser refits its height whenever its width changes.
 */
#include "questionpanel.h"
#include "ui_questionpanel.h"

#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QtMath>

namespace Console {

namespace {

// Typed text: markup shows as written, and line breaks and runs of spaces stay.
QString typed(const QString& text)
{
    // Escaping comes before wrapping, so text typed as "<b>" shows those characters literally, and
    // pre-wrap keeps its line breaks and runs of spaces.
    return QStringLiteral("<span style='white-space:pre-wrap;'>%1</span>").arg(text.toHtmlEscaped());
}

} // namespace

QuestionPanel::QuestionPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QuestionPanel)
{
    ui->setupUi(this);
    // The panel filters the browser's own events so that a resize reaches eventFilter and can
    // rewrap the text.
    ui->textBrowser->installEventFilter(this);
}

QuestionPanel::~QuestionPanel()
{
    delete ui;
}

void QuestionPanel::bindSubject(QDomElement q, int number)
{
    m_question = q;
    // Only the first character counts, so a type of "41" is treated as "4".
    m_type = q.attribute(QStringLiteral("type")).left(1);
    m_score = q.attribute(QStringLiteral("score")).toDouble();
    m_mark = q.attribute(QStringLiteral("mark")).toDouble();

    // The question text from the first child goes in unescaped, so it renders as rich text, unlike
    // the options, key and answer.
    QString html = QStringLiteral("<div style='float:left;text-align:left;'>")
                   + QStringLiteral("%1、%2&nbsp;&nbsp; (%3分 得%4分)")
                         .arg(QString::number(number), q.firstChildElement().text(), QString::number(m_score),
                              QString::number(m_mark));
    if (m_type == QLatin1String("1") || m_type == QLatin1String("2")) {
        int letter = 0;
        // Every sibling after the first child is one option, lettered from A: the second sibling
        // becomes B.
        for (QDomElement option = q.firstChildElement().nextSiblingElement(); !option.isNull();
             option = option.nextSiblingElement(), ++letter) {
            html += QStringLiteral("<br/>&nbsp;&nbsp;%1、%2").arg(QString(QChar('A' + letter)), typed(option.text()));
        }
    }
    html += QStringLiteral("<br/>&nbsp;&nbsp;正确答案：") + typed(q.attribute(QStringLiteral("key")))
            + QStringLiteral("<br/>&nbsp;&nbsp;考生答案:") + typed(q.attribute(QStringLiteral("answer")))
            + QStringLiteral("</div>");
    ui->textBrowser->setHtml(html);

    // Only fill-in and open answers need a person's judgement.
    ui->Judgeframe->setVisible(m_type == QLatin1String("4") || m_type == QLatin1String("6"));
    {
        // Loading the stored points is not a change of points.
        const QSignalBlocker blocker(ui->doubleSpinBox);
        // The maximum is set before the value, so the stored mark is not clamped to the previous
        // question's maximum.
        ui->doubleSpinBox->setMaximum(m_score);
        ui->doubleSpinBox->setValue(m_mark);
    }
    fitText();
}

void QuestionPanel::fitText()
{
    QTextDocument* document = ui->textBrowser->document();
    // The document wraps at the viewport's width, so its height is the height of the text as it
    // will actually show.
    document->setTextWidth(ui->textBrowser->viewport()->width());
    // qCeil rounds a fractional height up so the last line is not cut, and the frame is added
    // twice, once for the top and once for the bottom.
    ui->textBrowser->setFixedHeight(qCeil(document->size().height()) + 2 * ui->textBrowser->frameWidth());
}

bool QuestionPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A new width rewraps the text; a new height alone (our own fit) changes nothing.
    if (watched == ui->textBrowser && event->type() == QEvent::Resize
        && static_cast<QResizeEvent*>(event)->oldSize().width() != ui->textBrowser->width())
        fitText();
    // The filter never consumes an event; every event still reaches the browser.
    return QWidget::eventFilter(watched, event);
}

void QuestionPanel::on_doubleSpinBox_valueChanged(double value)
{
    m_mark = value;
    // A QDomElement is a handle onto a node of its document, so this changes the paper document
    // the element came from.
    m_question.setAttribute(QStringLiteral("mark"), QString::number(value));
    emit markChanged();
}

void QuestionPanel::on_btnOk_clicked()
{
    // Full points go through the spin box, so valueChanged stores them and emits markChanged; when
    // the value is already the full score, no signal follows.
    ui->doubleSpinBox->setValue(m_score);
}

} // namespace Console
