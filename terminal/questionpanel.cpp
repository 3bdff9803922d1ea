/*
 * Shows one paper item as a part heading or as a question with answer widgets chosen by its type
 * code. setSubject keeps the item's fields and fetches its attachments. build makes the widgets
 * once, and before that pickAnswer returns the stored answer. Every edit emits done with the
 * panel's number, and pickAnswer turns the widgets back into the paper's answer format. The text
 * browser's height follows its laid-out text, its pictures follow its width on resize, and blanks
 * and the essay box are fitted again after a font change.
 */
#include "questionpanel.h"
#include "ui_questionpanel.h"

#include "choicebutton.h"
#include "datapipe.h"
#include "kitset.h"
#include "papercolours.h"
#include "paperdoc.h"
#include "paperpictures.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <QtMath>

namespace Terminal {

namespace {

QString positionalLetter(int position)
{
    // Position 0 gives "A" and 2 gives "C".
    return QString(QChar(u'A' + position));
}

// Attachments come from the bank's texts; a name that leaves the attachment folder is
// not fetched, so a paper cannot make the terminal write elsewhere.
bool isAttachmentPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // The path is cleaned first, so "attach/x/../../y" becomes "y" and fails the prefix test. A
    // ".." left after cleaning is refused as well.
    return clean.startsWith(QLatin1String("attach/")) && !clean.contains(QLatin1String(".."));
}

void fetchIfMissing(const QString& localPath)
{
    // Only missing files are downloaded, to the same relative path under the working directory.
    if (!QFile::exists(localPath))
        DataPipe::downFile(QStringLiteral("./") + localPath, QStringLiteral("./") + localPath);
}

// Fetches the attachments text and file refer to that are not here yet.
void fetchAttachments(const QString& file, const QString& text)
{
    // The lazy match runs from "attach/" to the nearest quote. For src="attach/a.png" the capture
    // ends with the quote, which chop removes.
    static const QRegularExpression reference(QStringLiteral("attach/.*?\""));
    QRegularExpressionMatchIterator matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        QString path = matches.next().captured(0);
        path.chop(1);
        if (isAttachmentPath(path))
            fetchIfMissing(path);
    }
    // The file attribute names a file inside the attachment folder.
    if (!file.isEmpty() && isAttachmentPath(QStringLiteral("attach/") + file))
        fetchIfMissing(QStringLiteral("attach/") + file);
}

// A line without markup, entities or white space that HTML folds reads the same as
// plain text, which is set without parsing.
bool readsAsPlainText(const QString& line)
{
    QChar previous;
    for (const QChar c : line) {
        // Tabs, line breaks and a space after a space are refused because HTML would fold them. A
        // lone space or a no-break space passes.
        if (c == u'<' || c == u'&' || (c.isSpace() && c != QChar::Nbsp && (c != u' ' || previous == u' ')))
            return false;
        previous = c;
    }
    return true;
}

} // namespace

QuestionPanel::QuestionPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QuestionPanel)
{ }

QuestionPanel::~QuestionPanel()
{
    delete ui;
}

bool QuestionPanel::isHeading() const
{
    return m_type == PaperDoc::kPartType;
}

int QuestionPanel::answerRows() const
{
    // Options are the item's element children after the first, which holds the question text.
    if (m_type == QLatin1String("1") || m_type == QLatin1String("2")) {
        int options = 0;
        for (QDomElement option = m_item.firstChildElement().nextSiblingElement(); !option.isNull();
             option = option.nextSiblingElement())
            ++options;
        return options;
    }
    if (m_type == QLatin1String("3"))
        return 2;
    if (m_type == QLatin1String("4"))
        return m_item.attribute(PaperDoc::kKey).split(QLatin1Char('|')).size();
    if (m_type == QLatin1String("6"))
        return kEssayMinLines / 2;
    return 0;
}

void QuestionPanel::bindSubject(QDomElement item, int number, bool shuffle)
{
    setSubject(item, number, shuffle);
    build();
}

void QuestionPanel::setSubject(QDomElement item, int number, bool shuffle)
{
    m_item = item;
    m_number = number;
    m_shuffle = shuffle;
    // Only the first character of the type is kept.
    m_type = item.attribute(PaperDoc::kType).left(1);
    // A heading's answer is "#", as pickAnswer gives it.
    m_answer = isHeading() ? QStringLiteral("#") : item.attribute(PaperDoc::kAnswer);
    m_file = item.attribute(PaperDoc::kFile);
    m_text = item.firstChildElement().text();
    // Fetching here has the attachments present before build.
    fetchAttachments(m_file, m_text);
}

void QuestionPanel::build()
{
    if (m_built)
        return;
    ui->setupUi(this);
    m_built = true;
    ui->fileFrame->hide();
    PaperColours::setBackground(ui->textBrowser, Qt::white);
    // The browser lays its text out at its own width, once it has one; the panel follows.
    connect(ui->textBrowser->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &QuestionPanel::fitText);
    // The filter catches the browser's resizes so its pictures can be refitted.
    ui->textBrowser->installEventFilter(this);

    const QString score = m_item.attribute(PaperDoc::kScore);
    QString text = m_text;
    // Picture tags go into a local copy, so m_text stays as the item has it.
    showAttachment(m_file, text);
    if (isHeading())
        bindHeading(m_item.text(), score);
    else
        bindQuestion(m_item, text, score, m_item.attribute(PaperDoc::kKey), m_item.attribute(PaperDoc::kAnswer),
                     m_shuffle);
    // m_hasPictures lets eventFilter skip the refit for text without pictures.
    m_hasPictures = PaperPictures::fit(ui->textBrowser->document(), pictureRoom());
}

int QuestionPanel::pictureRoom() const
{
    // The contents width less the document margin on both sides, each margin rounded up.
    return ui->textBrowser->contentsRect().width() - 2 * qCeil(ui->textBrowser->document()->documentMargin());
}

bool QuestionPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The browser never scrolls sideways: its pictures follow its width.
    if (watched == ui->textBrowser && event->type() == QEvent::Resize && m_hasPictures)
        PaperPictures::fit(ui->textBrowser->document(), pictureRoom());
    return QWidget::eventFilter(watched, event);
}

void QuestionPanel::bindHeading(const QString& text, const QString& score)
{
    const QColor shade(0xf0, 0xf0, 0xf0);
    const QColor darkBlue(0x00, 0x00, 0x8b); // the web's "darkblue"
    applyHeadingFont();
    PaperColours::setBackground(ui->textBrowser, shade);
    PaperColours::setForeground(ui->textBrowser, darkBlue);
    ui->textBrowser->setPlainText(
        QStringLiteral("第%1部分 %2(%3分)").arg(KitSet::getUpperNum(m_number), text, score));
    ui->textBrowser->setFixedHeight(kHeadingHeight);
    ui->frame->hide();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, shade);
    setPalette(palette);
}

void QuestionPanel::bindQuestion(const QDomElement& item, const QString& text, const QString& score,
                                 const QString& key, const QString& answer, bool shuffle)
{
    // The test text has two no-break spaces between text and score. The HTML form shows the same
    // with &nbsp; when the line needs parsing.
    const QString line =
        QStringLiteral("%1、%2%3%3 (%4分)").arg(QString::number(m_number), text, QChar(QChar::Nbsp), score);
    if (readsAsPlainText(line))
        ui->textBrowser->setPlainText(line);
    else
        ui->textBrowser->setHtml(
            QStringLiteral("<div style='float:left;text-align:left;'>%1、%2&nbsp;&nbsp; (%3分)</div>")
                .arg(QString::number(m_number), text, score));
    // Any other type code gets no answer widgets.
    if (m_type == QLatin1String("1"))
        addChoices(item, answer, false, shuffle);
    else if (m_type == QLatin1String("2"))
        addChoices(item, answer, true, shuffle);
    else if (m_type == QLatin1String("3"))
        addJudgement(answer);
    else if (m_type == QLatin1String("4"))
        addBlanks(key, answer);
    else if (m_type == QLatin1String("6"))
        addEssay(answer);
}

void QuestionPanel::addChoices(const QDomElement& item, const QString& answer, bool multiple, bool shuffle)
{
    QList<QDomElement> options;
    for (QDomElement option = item.firstChildElement().nextSiblingElement(); !option.isNull();
         option = option.nextSiblingElement())
        options.append(option);

    QList<int> order;
    if (shuffle) {
        // order holds 1-based paper positions, one per shown row.
        order = KitSet::genRandomNum(options.size(), 1, options.size());
    } else {
        for (int position = 1; position <= options.size(); ++position)
            order.append(position);
    }

    for (int shown = 0; shown < order.size(); ++shown) {
        const int position = order.at(shown) - 1;
        // The label letter is the shown row, while the status tip is the paper position. Paper
        // option C shown first reads "A、…" but stores "C".
        const QString label = QStringLiteral("%1、%2").arg(positionalLetter(shown), options.at(position).text());
        QAbstractButton* button = multiple ? static_cast<QAbstractButton*>(new ChoiceCheck(label, ui->frame))
                                           : static_cast<QAbstractButton*>(new ChoiceRadio(label, ui->frame));
        const QString letter = positionalLetter(position);
        button->setStatusTip(letter);
        // A multiple answer "AC" checks A and C. A single answer must equal the letter.
        button->setChecked(multiple ? answer.contains(letter) : answer == letter);
        connect(button, &QAbstractButton::toggled, this, &QuestionPanel::reportChange);
        ui->itemLayout->addWidget(button);
        m_choices.append(button);
    }
}

void QuestionPanel::addJudgement(const QString& answer)
{
    // The verdict is stored as its text. pickAnswer relies on 对 being button 0 and 错 button 1.
    for (const QString& verdict : {QStringLiteral("对"), QStringLiteral("错")}) {
        auto* button = new ChoiceRadio(verdict, ui->frame);
        button->setChecked(answer == verdict);
        connect(button, &QAbstractButton::toggled, this, &QuestionPanel::reportChange);
        ui->itemLayout->addWidget(button);
        m_choices.append(button);
    }
}

void QuestionPanel::addBlanks(const QString& key, const QString& answer)
{
    const QStringList keys = key.split(QLatin1Char('|'));
    const QStringList answers = answer.split(QLatin1Char('|'));
    for (int i = 0; i < keys.size(); ++i) {
        auto* blank = new QLineEdit(ui->frame);
        blank->setMinimumWidth(kBlankWidth);
        blank->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        blank->setPlaceholderText(QStringLiteral("第%1空").arg(i + 1));
        // With keys "a|b" and answer "x", only the first blank is filled.
        blank->setText(i < answers.size() ? answers.at(i) : QString());
        connect(blank, &QLineEdit::textChanged, this, &QuestionPanel::reportChange);
        // The second connection widens the blank as it is typed into.
        connect(blank, &QLineEdit::textChanged, this, [this, blank] { fitBlank(blank); });
        ui->itemLayout->addWidget(blank);
        m_blanks.append(blank);
        fitBlank(blank);
    }
}

void QuestionPanel::addEssay(const QString& answer)
{
    m_essay = new QPlainTextEdit(ui->frame);
    PaperColours::setBackground(m_essay, Qt::white);
    m_essay->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_essay->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_essay->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_essay->setPlainText(answer);
    connect(m_essay, &QPlainTextEdit::textChanged, this, &QuestionPanel::reportChange);
    connect(m_essay->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &QuestionPanel::fitEssay);
    ui->itemLayout->addWidget(m_essay);
    fitEssay();
}

void QuestionPanel::fitBlank(QLineEdit* blank)
{
    // A blank widens with its text, at most to the row; beyond that it scrolls with the
    // cursor and shows the whole text as its tooltip.
    const QFontMetrics metrics(blank->font());
    // The wanted width is the text's width plus room for three average characters.
    const int wanted = metrics.horizontalAdvance(blank->text()) + metrics.averageCharWidth() * 3;
    blank->setMaximumWidth(qMax(kBlankWidth, wanted));
    // The tooltip depends on the width the blank has when this runs.
    blank->setToolTip(blank->width() < wanted ? blank->text() : QString());
}

void QuestionPanel::fitEssay()
{
    // An answer grows its box up to kEssayLines lines; a longer one scrolls inside it.
    const QFontMetrics metrics(m_essay->font());
    // A plain text document's height counts lines, so a 20-line answer is bounded to 16 and
    // scrolls, and a 2-line one still gets 6.
    const int lines = qBound(kEssayMinLines, qCeil(m_essay->document()->size().height()), kEssayLines);
    // The frame and the document margin on both sides are added to the line height.
    const int frame = 2 * m_essay->frameWidth() + 2 * int(m_essay->document()->documentMargin());
    m_essay->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

void QuestionPanel::applyHeadingFont()
{
    QFont font = this->font();
    // A heading stays kHeadingExtraPoints above the panel's current size.
    font.setPointSize(this->font().pointSize() + kHeadingExtraPoints);
    ui->textBrowser->setFont(font);
}

void QuestionPanel::changeEvent(QEvent* event)
{
    // The paper's text size changed: the font has passed on to every child, headings keep
    // their lead, and the answer boxes are fitted to the new size once their children
    // have the new font. The question text lays itself out again.
    if (event->type() == QEvent::FontChange && m_built) {
        if (isHeading())
            applyHeadingFont();
        if (!m_blanks.isEmpty() || m_essay)
            QMetaObject::invokeMethod(this, &QuestionPanel::refit, Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}

void QuestionPanel::refit()
{
    for (QLineEdit* blank : std::as_const(m_blanks))
        fitBlank(blank);
    if (m_essay)
        fitEssay();
}

void QuestionPanel::reportChange()
{
    emit done(m_number);
}

QString QuestionPanel::pickAnswer()
{
    // Before build this is the item's answer, or "#" for a heading.
    if (!m_built)
        return m_answer;
    QString answer;
    if (m_type == QLatin1String("1")) {
        for (QAbstractButton* button : std::as_const(m_choices)) {
            if (button->isChecked()) {
                // Radios allow one check, so the first checked one is the answer.
                answer = button->statusTip();
                break;
            }
        }
    } else if (m_type == QLatin1String("2")) {
        for (QAbstractButton* button : std::as_const(m_choices)) {
            // Letters come in shown order, so shuffled options can give "CA".
            if (button->isChecked())
                answer += button->statusTip();
        }
    } else if (m_type == QLatin1String("3")) {
        // value returns null for a missing index instead of failing.
        if (m_choices.value(0) && m_choices.at(0)->isChecked())
            answer = QStringLiteral("对");
        else if (m_choices.value(1) && m_choices.at(1)->isChecked())
            answer = QStringLiteral("错");
    } else if (m_type == QLatin1String("4")) {
        // Blanks count up to the first empty one: later text without the earlier
        // blanks would be marked against the wrong keys.
        QStringList filled;
        for (QLineEdit* blank : std::as_const(m_blanks)) {
            if (blank->text().isEmpty())
                break;
            filled.append(blank->text());
        }
        // Blanks "a", "", "c" give "a".
        answer = filled.join(QLatin1Char('|'));
    } else if (m_type == QLatin1String("6")) {
        answer = m_essay ? m_essay->toPlainText() : QString();
    } else if (isHeading()) {
        answer = QStringLiteral("#");
    }
    // Kept for lastAnswer and for calls made before a rebuild.
    m_answer = answer;
    return answer;
}

void QuestionPanel::downFile(QString file, QString& text)
{
    fetchAttachments(file, text);
    showAttachment(file, text);
}

void QuestionPanel::showAttachment(const QString& file, QString& text)
{
    const QString path = QStringLiteral("attach/") + file;
    // A name that would leave the attachment folder shows nothing.
    if (file.isEmpty() || !isAttachmentPath(path))
        return;
    const QString lower = file.toLower();
    // The extension test ignores case. Pictures go inline, and other files get the open-file bar.
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".png"))
        || lower.endsWith(QLatin1String(".gif"))) {
        text += QStringLiteral("<p><img src=\"./attach/%1\" /></p>").arg(file);
    } else {
        // The path is kept for on_pushButton_clicked.
        m_attachment = QStringLiteral("./") + path;
        ui->fileFrame->show();
    }
}

void QuestionPanel::fitText(const QSizeF& size)
{
    // The browser never scrolls: it is as high as its text.
    const int height = qCeil(size.height()) + 2 * ui->textBrowser->frameWidth();
    // A heading keeps at least kHeadingHeight even when its text is shorter.
    ui->textBrowser->setFixedHeight(isHeading() ? qMax(kHeadingHeight, height) : height);
}

void QuestionPanel::on_pushButton_clicked()
{
    // The attachment opens in the system's default application for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_attachment).absoluteFilePath()));
}

} // namespace Terminal
