/*
 * Runs one sitting of a paper, exam or practice, from issue to hand-in. setExamPaper reopens a
 * running attempt's working copy and replays its journal, or admits and issues a new paper, then
 * builds the title, section captions and panels and starts the countdown. pickAnswer moves answers
 * from the panels into the paper's DOM and the working copy, and for exams records progress;
 * autosave, the journal and used-time heartbeats keep that copy current. commitExam hands in once,
 * guarded by m_handingIn and m_handedIn, and endOfTime locks answers and hands in when time runs
 * out.
 */
#include "exampaperform.h"
#include "ui_exampaperform.h"

#include "answerjournal.h"
#include "attemptrecord.h"
#include "autosaveschedule.h"
#include "datapipe.h"
#include "examperiod.h"
#include "examtimewatch.h"
#include "kitset.h"
#include "messagetips.h"
#include "paperaccess.h"
#include "papercolours.h"
#include "paperdoc.h"
#include "paperhandin.h"
#include "paperindex.h"
#include "paperpaths.h"
#include "paperrows.h"
#include "paperviewfrm.h"
#include "prompt.h"
#include "questionpanel.h"
#include "usedtimerecorder.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace Terminal {

namespace {

// Characters of the top bar's examinee id and name that are never elided.
constexpr int kWholeExamineeId = 20;
// Both counts go to setKeptCharacters on the top bar's labels.
constexpr int kWholeChineseName = 4;

// The paper's items are its root's element children; panels pair with them by position.
QList<QDomElement> paperItems(const QDomDocument& paper)
{
    // The elements come in document order. Panels, part panels included, are appended in this same
    // order, and writeAnswers pairs answers with items by index.
    QList<QDomElement> items;
    for (QDomElement item = paper.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement())
        items.append(item);
    return items;
}

} // namespace

ExamPaperForm::ExamPaperForm(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ExamPaperForm)
    , m_autosave(new AutosaveSchedule(this))
    , m_journal(new AnswerJournal([this] { return currentAnswers(nullptr); }, this))
{
    ui->setupUi(this);
    // Who sits at the terminal is read at a glance: the id whole, a Chinese name whole;
    // the exam's name, which heads the paper too, gives way first.
    ui->labExamneeId->setKeptCharacters(kWholeExamineeId);
    ui->labExamneeName->setKeptCharacters(kWholeChineseName);
    // These are made after setupUi, because they take widgets that setupUi creates.
    m_rows = new PaperRows(ui->scrollArea, ui->paperLayout, this);
    m_usedTime = new UsedTimeRecorder(ui->timer, this);
    m_examTime = new ExamTimeWatch(this);
    // The form deletes itself on close, so callers such as the exam card do not keep it.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(m_autosave, &AutosaveSchedule::saveDue, this, &ExamPaperForm::autosave);
    connect(ui->timer, &ZevanoTimer::timeIsUp, this, &ExamPaperForm::endOfTime);
    connect(ui->timer, &ZevanoTimer::warning, this, &ExamPaperForm::timeWaring);
    connect(ui->timer, &ZevanoTimer::heartBeat, this, &ExamPaperForm::recordUsedTime);
    connect(m_examTime, &ExamTimeWatch::allowedTimeChanged, this, &ExamPaperForm::applyAllowedTime);

    connect(ui->btnTextLarger, &QToolButton::clicked, this, &ExamPaperForm::enlargeText);
    connect(ui->btnTextSmaller, &QToolButton::clicked, this, &ExamPaperForm::reduceText);
    // Ctrl+= too: on most keyboards "+" needs Shift.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(QStringLiteral("Ctrl+="))})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &ExamPaperForm::enlargeText);
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, &ExamPaperForm::reduceText);
}

ExamPaperForm::~ExamPaperForm()
{
    // Before the paper's widgets go: it follows their events.
    delete m_rows;
    delete ui;
}

bool ExamPaperForm::setExamPaper(ExamInfoEntity info, int count)
{
    m_info = info;
    m_examId = info.examId;
    m_examneeId = info.examneeId;
    // Only a count above 0 is practice; exams pass -1.
    m_practice = count > 0;
    m_workingCopy = PaperPaths::workingCopy(m_examId, m_examneeId);
    // Cleared so that issueError describes only this call; most failures leave it empty.
    m_issueError.clear();

    const AttemptRecord attempt(m_examId, m_examneeId);
    // For example, 90 plus 15 minutes gives 6300 s.
    int secondsLeft = info.allowedMinutes() * 60;
    bool replayed = false;
    if (info.isRunning()) {
        m_paper = DataPipe::cryptReadXml(m_workingCopy);
        // An empty document means the working copy was not read, and the attempt is not continued.
        if (!m_paper.hasChildNodes())
            return false;
        replayed = AnswerJournal::replay(m_paper, m_examId, m_examneeId);
        // Time spent before the terminal was closed or crashed is not given again.
        const int used = attempt.usedSeconds();
        // A negative value means the used time was not read. The attempt is refused rather than
        // given its whole time again.
        if (used < 0)
            return false;
        // For example, 6300 - 1200 used leaves 5100 s.
        secondsLeft -= used;
    } else {
        // Practice skips the period check.
        if (!m_practice && !admitNewAttempt())
            return false;
        // A paperGiveType of "1" takes getStaticPaper. Any other value takes createPaper, which
        // alone receives count.
        m_paper = info.paperGiveType == QLatin1String("1")
                      ? DataPipe::getStaticPaper(info.modeId, m_examId, info.examName, m_examneeId,
                                                 info.examneeName, m_workingCopy)
                      : DataPipe::createPaper(info.modeId, info.storeId, m_examId, info.examName, m_examneeId,
                                              info.examneeName, count, m_workingCopy);
        if (!m_paper.hasChildNodes())
            return false;
        // Recorded before the clock runs: an attempt the service has not registered is not sat.
        if (!m_practice && !attempt.recordStart(QDateTime::currentDateTime(), KitSet::getLocalIp()))
            return false;
    }

    // The stamp keys the text size kept for this paper and the journal opened below.
    m_stamp = m_paper.documentElement().attribute(PaperDoc::kStamp);
    m_textSize = PaperTextSize(m_workingCopy, m_stamp);
    // The form is shown full screen: at its screen's size from the start, it is laid out
    // and painted once, not first at its designed size and again when the screen is taken.
    // Never below its least size, which Qt would keep by taking it out of full screen.
    resize(screen()->size().expandedTo(minimumSizeHint()));
    // The paper's text size first: its panels are made with their font and laid out once.
    applyTextSize();
    layoutPaper();
    ui->labExamneeId->setText(m_examneeId);
    ui->labExamneeName->setText(info.examneeName);
    ui->labExamName->setText(info.examName);
    ui->treeWidget->expandAll();

    // The total and the remaining time are set separately, so a continued attempt counts down from
    // what is left of the whole time.
    ui->timer->setTotalMinutes(info.allowedMinutes());
    ui->timer->setTimeLeft(secondsLeft);
    ui->timer->start();
    // This is the baseline that autosave and closeEvent compare against, so an unchanged paper is
    // not written again.
    m_savedAnswers = currentAnswers(nullptr);
    if (!m_practice) {
        m_journal->open(m_examId, m_examneeId, m_stamp);
        m_usedTime->follow(m_examId, m_examneeId);
        m_examTime->follow(m_examId, m_examneeId, info.timeSpan, info.extraMinutes);
    }
    // Answers from the terminal's journal are not on the service yet: the next save sends them.
    if (replayed) {
        // An empty baseline differs from any answer list, so the next autosave writes.
        m_savedAnswers.clear();
        m_autosave->answersChanged();
    }
    // This is set last: autosave, recordUsedTime, applyAllowedTime, commitExam and closeEvent do
    // nothing until the paper is fully built.
    m_loaded = true;
    return true;
}

bool ExamPaperForm::admitNewAttempt()
{
    const ExamPeriod period = ExamPeriod::ofExam(m_examId);
    m_issueError = period.refusal();
    return period.verdict() == ExamPeriod::Verdict::Open;
}

void ExamPaperForm::layoutPaper()
{
    auto* title = addPaperLabel(m_paper.documentElement().attribute(PaperDoc::kExamName), 20);
    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    titleRow->addWidget(title);
    titleRow->addStretch();
    ui->paperLayout->addLayout(titleRow);
    // An empty label spaces the title from the first caption.
    ui->paperLayout->addWidget(new QLabel(ui->scrollAreaWidgetContents));

    const bool shuffle = m_info.shufflesOptions();
    int section = 1;
    int question = 1;
    int part = 1;
    QString previousType;
    QList<QTreeWidgetItem*> sections;
    for (const QDomElement& item : paperItems(m_paper)) {
        const QString type = item.attribute(PaperDoc::kType);
        // A part gets a panel numbered by its own counter and no index entry, and questionCount
        // skips it if it is a heading.
        if (type == PaperDoc::kPartType) {
            addPanel(item, part++, false);
            continue;
        }
        // A new section starts whenever the type differs from the item before it, so types A, A,
        // B, A give three sections, not two.
        if (type != previousType) {
            sections.append(addSection(item, section++));
            previousType = type;
        }
        QTreeWidgetItem* entry =
            PaperIndex::question(sections.last(), QStringLiteral("第%1题").arg(question), question);

        QuestionPanel* panel = addPanel(item, question, shuffle);
        // A continued attempt's answers are in the index as the examinee left them.
        if (!panel->pickAnswer().isEmpty())
            showAnswered(entry);
        // Each answer marks the index, schedules an autosave and adds to the journal.
        connect(panel, &QuestionPanel::done, this, &ExamPaperForm::on_subject_done);
        connect(panel, &QuestionPanel::done, m_autosave, &AutosaveSchedule::answersChanged);
        connect(panel, &QuestionPanel::done, m_journal, &AnswerJournal::answersChanged);
        ++question;
    }
    ui->treeWidget->addTopLevelItems(sections);
    // The form is shown full screen: its first screen.
    m_rows->showFirst(screen()->size().height());
    ui->paperLayout->addStretch();
}

QTreeWidgetItem* ExamPaperForm::addSection(const QDomElement& item, int section)
{
    const QString type = item.attribute(PaperDoc::kType);
    const int count = getQuestionCount(m_paper, item.attribute(PaperDoc::kStore), type);
    const QString caption = QStringLiteral("%1、%2 (共%3题)")
                                .arg(KitSet::getUpperNum(section), KitSet::getQuesTypeName(type))
                                .arg(count);
    m_rows->add(addPaperLabel(caption, 14));
    return PaperIndex::section(caption);
}

QLabel* ExamPaperForm::addPaperLabel(const QString& text, int points)
{
    auto* label = new QLabel(ui->scrollAreaWidgetContents);
    // The exam's name as the office typed it, not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPointSize(points + m_textSize.extraPoints());
    label->setFont(font);
    label->setWordWrap(true);
    // The base size is stored so that applyTextSize can reset the label as base plus extra.
    m_paperLabels.append({label, points});
    return label;
}

QuestionPanel* ExamPaperForm::addPanel(const QDomElement& item, int number, bool shuffle)
{
    auto* panel = new QuestionPanel(ui->scrollAreaWidgetContents);
    panel->setSubject(item, number, shuffle);
    m_panels.append(panel);
    m_rows->add(panel);
    return panel;
}

int ExamPaperForm::questionCount() const
{
    return int(std::count_if(m_panels.cbegin(), m_panels.cend(),
                             [](const QuestionPanel* panel) { return !panel->isHeading(); }));
}

int ExamPaperForm::getQuestionCount(QDomDocument& doc, const QString& store, const QString& type)
{
    return KitSet::getQuestionCount(doc, store, type);
}

QStringList ExamPaperForm::currentAnswers(int* unanswered)
{
    QStringList answers;
    for (QuestionPanel* panel : std::as_const(m_panels)) {
        const QString answer = panel->pickAnswer();
        // The count is optional: a null pointer only collects the answers.
        if (answer.isEmpty() && unanswered)
            ++*unanswered;
        answers.append(answer);
    }
    return answers;
}

void ExamPaperForm::writeAnswers(const QStringList& answers)
{
    const QList<QDomElement> items = paperItems(m_paper);
    // Only the shorter of the two lists is written, and extra entries of either are ignored.
    for (int i = 0; i < items.size() && i < answers.size(); ++i) {
        QDomElement item = items.at(i);
        item.setAttribute(PaperDoc::kAnswer, answers.at(i));
    }
}

bool ExamPaperForm::pickAnswer(int& unanswered)
{
    unanswered = 0;
    const QStringList answers = currentAnswers(&unanswered);
    writeAnswers(answers);
    // The time is marked before the write, so the working copy holds it.
    AnswerJournal::markSaved(m_paper, QDateTime::currentDateTime());
    const bool stored = DataPipe::cryptWriteXml(m_paper, m_workingCopy);
    if (stored) {
        m_savedAnswers = answers;
        if (!m_practice) {
            // The answered count is questionCount minus the empty answers.
            AttemptRecord(m_examId, m_examneeId)
                .recordSaved(QTime::currentTime(), questionCount() - unanswered, ui->timer->usedSeconds());
        }
    }
    // The schedule learns the outcome whether the write succeeded or not.
    m_autosave->saveFinished(stored);
    showSaveResult(stored);
    return stored;
}

void ExamPaperForm::autosave()
{
    if (!m_loaded || m_handingIn || m_handedIn)
        return;
    // An unchanged paper is not written, but is reported to the schedule as saved.
    if (currentAnswers(nullptr) == m_savedAnswers) {
        m_autosave->saveFinished(true);
        return;
    }
    int unanswered = 0;
    pickAnswer(unanswered);
}

void ExamPaperForm::showSaveResult(bool ok)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (ok)
        showMessage(QStringLiteral("%1 答案已保存").arg(time), false);
    else
        showMessage(QStringLiteral("%1 答案未能保存，稍后自动重试").arg(time), true);
}

void ExamPaperForm::showMessage(const QString& text, bool trouble)
{
    // The colour through the palette: a style sheet would put the label under the style
    // sheet engine at every save.
    PaperColours::showTrouble(ui->labMsg, trouble);
    ui->labMsg->setText(text);
}

void ExamPaperForm::recordUsedTime()
{
    // This runs on each timer heartbeat, and once more at hand-in and close.
    if (m_loaded && !m_practice && !m_handedIn)
        AttemptRecord(m_examId, m_examneeId).recordUsedSeconds(ui->timer->usedSeconds());
}

void ExamPaperForm::applyAllowedTime(int timeSpan, int extraMinutes)
{
    // Changes from the service are ignored once time is up or the hand-in has begun.
    if (!m_loaded || m_handingIn || m_handedIn || m_timeUp)
        return;
    m_info.timeSpan = timeSpan;
    m_info.extraMinutes = extraMinutes;
    ui->timer->changeTotalMinutes(m_info.allowedMinutes());
    (new MessageTips(QStringLiteral("考试时间已调整为 %1 分钟。").arg(m_info.allowedMinutes()), this))->show();
}

void ExamPaperForm::on_btnSave_clicked()
{
    int unanswered = 0;
    if (pickAnswer(unanswered))
        (new MessageTips(QStringLiteral("保存成功。"), this))->show();
}

void ExamPaperForm::on_btnCommit_clicked()
{
    if (m_handingIn || m_handedIn)
        return;
    // Once time is up, the minimum time no longer holds the hand-in back.
    if (!m_timeUp && !m_info.handInAllowed(ui->timer->usedSeconds())) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("交卷时间未到，请至少超过 %1 分钟。").arg(m_info.minimumMinutes()));
        return;
    }
    int unanswered = 0;
    // The paper is saved before the question, so the copy and the unanswered count are current
    // even if the examinee declines.
    pickAnswer(unanswered);
    const QString question = unanswered > 0
                                 ? QStringLiteral("您还有 %1 道题目未做，确定就交卷吗？").arg(unanswered)
                                 : QStringLiteral("您确定现在交卷吗？");
    if (Prompt::question(this, QStringLiteral("请确认"), question) != QMessageBox::Yes)
        return;
    commitExam();
}

void ExamPaperForm::commitExam()
{
    // The countdown may end while a question box is open; one hand-in is enough.
    if (!m_loaded || m_handingIn || m_handedIn)
        return;
    // Set before handIn runs, so that a second commitExam or an autosave arriving meanwhile
    // returns at once.
    m_handingIn = true;
    ui->btnCommit->setEnabled(false);
    ui->btnSave->setEnabled(false);
    ui->timer->stop();
    // This runs while m_handedIn is still false, so the final used time is recorded.
    recordUsedTime();
    // Only the DOM is updated here; PaperHandIn receives it directly.
    writeAnswers(currentAnswers(nullptr));

    const PaperHandIn::Outcome outcome = PaperHandIn::handIn(m_paper, m_examId, m_examneeId, m_stamp, m_practice);
    // Cleared on success and failure alike, so a failed hand-in can be retried.
    m_handingIn = false;
    if (!outcome.done) {
        showHandInFailure();
        return;
    }
    m_handedIn = true;
    m_autosave->stop();
    m_examTime->stop();
    // The journal is removed only after a successful hand-in; a failure keeps it for replay.
    m_journal->remove();

    if (!m_info.showsScore()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("考试完成。"));
        emit commit();
    } else {
        Prompt::information(this, QStringLiteral("考试完成"),
                            QStringLiteral("您本次考试得分为：") + QString::number(outcome.score, 'g', 6));
        emit commit();
        const PaperAccess access = PaperAccess::afterHandIn(m_info, m_practice);
        if (access.mayOpen()) {
            auto* view = new PaperViewFrm;
            view->bindPaper(access.shown(outcome.marked));
            view->showMaximized();
        }
    }
    // Because m_handedIn is set, closeEvent skips saving, and WA_DeleteOnClose deletes the form.
    close();
}

void ExamPaperForm::showHandInFailure()
{
    showMessage(QStringLiteral("交卷未成功，请重新交卷"), true);
    Prompt::warning(this, QStringLiteral("交卷失败"),
                    QStringLiteral("试卷未能提交到考试服务，您的答案仍然保留。\n"
                                   "请确认网络和考试服务正常后，再次点击“交卷”。"));
    ui->btnCommit->setEnabled(true);
    // After time is up, only the hand-in button comes back, and the countdown stays stopped.
    if (!m_timeUp) {
        ui->btnSave->setEnabled(true);
        ui->timer->start();
    }
}

void ExamPaperForm::endOfTime()
{
    // Minutes the office added since the last reading are not lost to the countdown.
    if (!m_practice && m_examTime->check() && ui->timer->secondsLeft() > 0) {
        ui->timer->start();
        return;
    }
    lockAnswers();
    // Tips are direct children of the form and would outlive the lock otherwise.
    for (MessageTips* tip : findChildren<MessageTips*>(Qt::FindDirectChildrenOnly))
        tip->close();
    // The time may run out under a box of this form (the confirmation, a refusal): the box
    // runs its own event loop, and the hand-in closes and deletes the form. The box is
    // closed first and the hand-in follows once it has returned.
    Prompt::dismissOpen(this);
    Prompt::whenNoneOpen(this, [this] { commitExam(); });
}

void ExamPaperForm::lockAnswers()
{
    m_timeUp = true;
    for (QuestionPanel* panel : std::as_const(m_panels))
        panel->setEnabled(false);
    ui->btnSave->setEnabled(false);
    ui->btnCommit->setEnabled(false);
}

void ExamPaperForm::enlargeText()
{
    if (m_textSize.grow())
        applyTextSize();
}

void ExamPaperForm::reduceText()
{
    if (m_textSize.shrink())
        applyTextSize();
}

void ExamPaperForm::applyTextSize()
{
    const int extra = m_textSize.extraPoints();
    QFont paperFont = font();
    // The size is based on the form's own font rather than the contents' font, so the extra points
    // are added only once.
    paperFont.setPointSize(font().pointSize() + extra);
    ui->scrollAreaWidgetContents->setFont(paperFont);
    for (const auto& [label, points] : std::as_const(m_paperLabels)) {
        QFont labelFont = label->font();
        labelFont.setPointSize(points + extra);
        label->setFont(labelFont);
    }
    ui->btnTextLarger->setEnabled(m_textSize.canGrow());
    ui->btnTextSmaller->setEnabled(m_textSize.canShrink());
}

void ExamPaperForm::timeWaring(int m)
{
    (new MessageTips(QStringLiteral("考试还剩不到 %1 分钟，请抓紧时间交卷。").arg(m + 1), this))->show();
}

void ExamPaperForm::showAnswered(QTreeWidgetItem* entry)
{
    entry->setBackground(0, QBrush(Qt::green));
}

void ExamPaperForm::on_subject_done(int order)
{
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* section = ui->treeWidget->topLevelItem(i);
        for (int j = 0; j < section->childCount(); ++j) {
            QTreeWidgetItem* entry = section->child(j);
            // This is a linear search through every section's entries for the matching number.
            if (entry->data(0, Qt::UserRole).toInt() == order) {
                showAnswered(entry);
                return;
            }
        }
    }
}

void ExamPaperForm::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // Section captions are not question entries and do not move the paper.
    if (!current || current->type() != PaperIndex::QuestionEntry)
        return;
    const int number = current->data(0, Qt::UserRole).toInt();
    for (QuestionPanel* panel : std::as_const(m_panels)) {
        if (!panel->isHeading() && panel->number() == number) {
            // The panel is reached through m_rows first, because layoutPaper showed only the first
            // screen's rows.
            m_rows->reach(panel);
            ui->scrollArea->ensureWidgetVisible(panel, 50, 50);
            return;
        }
    }
}

void ExamPaperForm::closeEvent(QCloseEvent* event)
{
    // Closed without a hand-in: keep what was answered since the last save.
    if (m_loaded && !m_handedIn) {
        // The journal is flushed first, and the working copy is written only if the answers
        // changed since the last save.
        m_journal->flush();
        if (currentAnswers(nullptr) != m_savedAnswers) {
            int unanswered = 0;
            pickAnswer(unanswered);
        }
        recordUsedTime();
    }
    QMainWindow::closeEvent(event);
}

} // namespace Terminal
