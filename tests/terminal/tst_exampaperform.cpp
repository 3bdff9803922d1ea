// A paper from start to hand-in against the real service: what an attempt writes,
// what a continued attempt finds, the clock, the validity period, and a service that
// goes away in the middle of the exam.
#include "autosaveschedule.h"
#include "datapipe.h"
#include "examinfowidget.h"
#include "examtimewatch.h"
#include "facecheck.h"
#include "exampaperform.h"
#include "kitset.h"
#include "mainwindow.h"
#include "messagetips.h"
#include "offscreenscreens.h"
#include "paperviewfrm.h"
#include "elidedlabel.h"
#include "questionpanel.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "terminalappearance.h"
#include "zevanotimer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTranslator>
#include <QWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QShortcut>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

using namespace Terminal;

namespace {

// Runs the query on the service and gives its single result as text. On a query returning several
// rows this depends on DataPipe::execScalar picking one; callers here ask for one value.
QString scalar(const QString& sql)
{
    return DataPipe::execScalar(sql).toString();
}

void exec(const QString& sql)
{
    // QVERIFY2 returns from this helper only. The failure is still recorded for the running test
    // and names the SQL that was refused.
    QVERIFY2(DataPipe::execCommand(sql) >= 0, qPrintable(sql));
}

// Reads the examinee's enrolment joined with its exam, restricted to exams with trainMode '0', and
// returns the first row as a JSON object. Tests read columns such as onlineState, retryTimes and
// usedTime from it after each step.
QJsonObject enrolment(const QString& examneeId)
{
    return KitSet::byteArrayToJsonAraay(
               DataPipe::execQuery(QString("select * from exam_examnee a join exam_list b on a.examId=b.examId"
                                           " where a.examneeId='%1' and b.trainMode='0'").arg(examneeId)))
        .first()
        .toObject();
}

// The exam as the examinee's home screen lists it.
ExamInfoEntity listedExam(const QString& examneeId)
{
    // A whole home screen is built for the examinee just to read the first exam card. The entity
    // is returned by value, so it outlives the window destroyed at the end of this function.
    MainWindow window(examneeId);
    const QList<ExamInfoWidget*> cards = window.findChild<QGroupBox*>("groupBox")->findChildren<ExamInfoWidget*>();
    return cards.isEmpty() ? ExamInfoEntity() : cards.first()->examInfo();
}

// Relative to the current directory, which initTestCase sets to the temporary work directory. For
// exam 7 and examinee 1001 the result is ./exampaper/7/1001/paper_1001.ep.
QString workingCopyPath(const QString& examId, const QString& examneeId)
{
    return QString("./exampaper/%1/%2/paper_%2.ep").arg(examId, examneeId);
}

QList<QDomElement> items(const QDomDocument& paper)
{
    // Every direct child element of the paper root, in document order. Part headings are included
    // too, so an index here is a position in the paper, not a question number.
    QList<QDomElement> list;
    for (QDomElement e = paper.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        list.append(e);
    return list;
}

QList<QuestionPanel*> panels(ExamPaperForm* form)
{
    // Panels are searched recursively under the scroll area's content widget. Tests use positions
    // in this list as positions in the paper.
    return form->findChild<QScrollArea*>("scrollArea")->widget()->findChildren<QuestionPanel*>();
}

QAbstractButton* optionOf(QuestionPanel* panel, const QString& letter)
{
    // An option matches by its status tip or its visible text; the first match wins, and nullptr
    // is returned when none matches.
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        if (button->statusTip() == letter || button->text() == letter)
            return button;
    }
    return nullptr;
}

QStringList greenEntries(ExamPaperForm* form)
{
    // Collects the question entries, the children of the index's section items, whose background
    // is green. These are the entries the form marks as answered.
    QStringList texts;
    auto* tree = form->findChild<QTreeWidget*>("treeWidget");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem* entry = tree->topLevelItem(i)->child(j);
            if (entry->background(0).color() == QColor(Qt::green))
                texts.append(entry->text(0));
        }
    }
    return texts;
}

QString labMsg(ExamPaperForm* form)
{
    // labMsg is the form's status line for save and hand-in results.
    return form->findChild<QLabel*>("labMsg")->text();
}

// A trouble is told in red.
bool messageInRed(ExamPaperForm* form)
{
    // Compares against this exact dark red; any other colour, including the palette's normal text
    // colour, counts as not red.
    return form->findChild<QLabel*>("labMsg")->palette().color(QPalette::WindowText) == QColor(0xc0, 0x00, 0x00);
}

template <typename T>
QList<T*> visibleTopLevels()
{
    // Only visible windows count, so a window that is hidden but not yet deleted is left out.
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget); typed && typed->isVisible())
            found.append(typed);
    }
    return found;
}

// Forms own their tips: deleting one may delete others of the list.
void closeWindows()
{
    // Windows are held through QPointer: when deleting a form also deletes a tip collected later,
    // that pointer becomes null. The later delete then acts on nullptr and does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ExamPaperForm*>(widget) || qobject_cast<PaperViewFrm*>(widget)
            || qobject_cast<MessageTips*>(widget))
            windows.append(widget);
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

// A working copy made by hand, question by question.
struct HandPaper
{
    // The root carries a fixed stamp and the given title, in the same attribute names as the
    // working copies the form writes.
    explicit HandPaper(const QString& title)
    {
        QDomElement root = doc.createElement("paper");
        root.setAttribute("stamp", "2024-06-24 09:00:00");
        root.setAttribute("examname", title);
        doc.appendChild(root);
    }

    // Each question is a "q" element in bank b1 worth 2 points, with its text first and then its
    // options in order. The tests address those options by the letters A, B, C in the order given.
    void add(const QString& type, const QString& text, const QString& key, const QString& answer,
             const QStringList& options = {})
    {
        QDomElement item = doc.createElement("q");
        item.setAttribute("type", type);
        item.setAttribute("store", "b1");
        item.setAttribute("score", "2");
        item.setAttribute("key", key);
        item.setAttribute("answer", answer);
        auto append = [&](const QString& name, const QString& content) {
            QDomElement element = doc.createElement(name);
            element.appendChild(doc.createTextNode(content));
            item.appendChild(element);
        };
        append("text", text);
        for (const QString& option : options)
            append("option", option);
        doc.documentElement().appendChild(item);
    }

    // Written out with DataPipe::cryptWriteXml as the examinee's working copy. The enrolment is
    // then set to a running attempt, so the form continues from this paper.
    QDomDocument doc;
};

} // namespace

// Each test gets a running service from init, and cleanup deletes what the test left open before
// stopping the service. m_prompt answers the form's message boxes from a queue: push() gives the
// next answer, and asked() and last() record what was shown.
class TestExamPaperForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startRecordsTheAttempt();
    void saveWritesTheWorkingCopy();
    void continuedAttemptFindsItsAnswers();
    void usedTimeIsNotGivenAgain();
    void handInRecordsTheResult();
    void handInWaitsForTheMinimumTime();
    void extraMinutesLengthenTheCountdown_data();
    void extraMinutesLengthenTheCountdown();
    void timeGivenDuringTheAttemptReachesTheCountdown_data();
    void timeGivenDuringTheAttemptReachesTheCountdown();
    void timeGivenAtTheLastMomentIsNotLost();
    void timeUpWarnsThenHandsIn();
    void timeUpClosesTheOpenBox_data();
    void timeUpClosesTheOpenBox();
    void answersAreSavedWithoutTheButton();
    void autosaveDoesNotWaitForTypingToStop();
    void cardStartsTheExam();
    void cardReportsAPaperThatCannotBeHad();
    void newAttemptOnlyWithinThePeriod_data();
    void newAttemptOnlyWithinThePeriod();
    void runningAttemptOutlivesThePeriod();
    void sectionsFollowTheQuestionTypes();
    void unrecordedResultIsNoHandIn();
    void serviceRestartedInTheMiddleOfTheExam();
    void topBarStaysOnEveryScreen_data();
    void topBarStaysOnEveryScreen();
    void tipsKeepClearOfBoxes();
    void textSizeIsKeptForTheAttempt();
    void viewShowsMadeRowsOnly();
    void typedNamesAreShownAsTyped();
    void longOptionsAreShownWhole_data();
    void longOptionsAreShownWhole();
    void picturesFitThePaper();

private:
    // Opens a paper the way a test needs it, returning null when the form refuses the paper.
    QPointer<ExamPaperForm> start(const ExamInfoEntity& info);

    // Started anew by init before every test and stopped by cleanup after it.
    ServiceFixture m_service;
    QTemporaryDir m_workDir;
    // Stands in for the form's message boxes; cleared in init so each test sees only its own
    // prompts.
    ScriptedPrompt m_prompt;
    // The exam id, read in init; the working-copy paths are built from it.
    QString m_examId;
};

void TestExamPaperForm::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    // Every relative path the form and the tests use, ./exampaper and attach among them, lands in
    // this temporary directory.
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

void TestExamPaperForm::init()
{
    QVERIFY(m_service.start(true));
    // Assumes the service holds a single exam; scalar gives the one value the query returns.
    m_examId = scalar("select examId from exam_list");
    m_prompt.clear();
}

void TestExamPaperForm::cleanup()
{
    // Forms, viewers and tips a test left open are deleted first, and only then is the service
    // stopped.
    closeWindows();
    m_service.stop();
}

QPointer<ExamPaperForm> TestExamPaperForm::start(const ExamInfoEntity& info)
{
    // The form is deleted when setExamPaper refuses the paper, so a failed start leaves no window
    // behind.
    QPointer<ExamPaperForm> form = new ExamPaperForm;
    if (!form->setExamPaper(info, -1)) {
        delete form;
        return nullptr;
    }
    form->showFullScreen();
    return form;
}

// Opening a new paper marks the attempt in the enrolment: onlineState 1, one attempt counted, the
// login time and the terminal's address. The encrypted working copy must also exist, with one
// panel per element of the paper.
void TestExamPaperForm::startRecordsTheAttempt()
{
    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString::fromUtf8("考试窗口"));

    const QJsonObject row = enrolment("1001");
    QCOMPARE(row["onlineState"].toString(), QString("1"));
    QCOMPARE(row["retryTimes"].toInt(), 1);
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(row["loginTime"].toString()).hasMatch());
    QCOMPARE(row["clientIp"].toString(), KitSet::getLocalIp());

    const QDomDocument paper = DataPipe::cryptReadXml(workingCopyPath(m_examId, "1001"));
    QVERIFY(!paper.isNull());
    QCOMPARE(panels(form).size(), items(paper).size());
    QCOMPARE(form->findChild<QLabel*>("labExamneeId")->text(), QString("1001"));
    QCOMPARE(form->findChild<QLabel*>("labExamneeName")->text(), QString::fromUtf8("张三"));
    QCOMPARE(form->findChild<QLabel*>("labExamName")->text(), QString::fromUtf8("2026年度安全知识考试"));
    // This enrolment's exam lasts 30 minutes, and the countdown starts running as soon as the
    // paper opens.
    QCOMPARE(form->findChild<ZevanoTimer*>("timer")->timeText(), QString("00:30:00"));
    QVERIFY(form->findChild<ZevanoTimer*>("timer")->isRunning());

    // One index section per run of a question type, its count from the paper.
    auto* tree = form->findChild<QTreeWidget*>("treeWidget");
    QStringList expected;
    QString previous;
    int section = 0;
    // A new heading starts each time the type differs from the previous element's. Two runs of the
    // same type with another type between them would give two sections. The count in a heading is
    // taken from the run's first item and its bank.
    for (const QDomElement& item : items(paper)) {
        const QString type = item.attribute("type");
        if (type != previous)
            expected << QString("%1、%2 (共%3题)")
                            .arg(KitSet::getUpperNum(++section), KitSet::getQuesTypeName(type))
                            .arg(KitSet::getQuestionCount(paper, item.attribute("store"), type));
        previous = type;
    }
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        shown << tree->topLevelItem(i)->text(0);
        QVERIFY(tree->topLevelItem(i)->isExpanded());
    }
    QCOMPARE(shown, expected);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("第1题"));

    // Choosing the last question brings its panel into view.
    auto* bar = form->findChild<QScrollArea*>("scrollArea")->verticalScrollBar();
    // Layout happens only once show events are processed, so the scroll range is waited for before
    // the index is used.
    QTRY_VERIFY(bar->maximum() > 0);
    QTreeWidgetItem* lastSection = tree->topLevelItem(tree->topLevelItemCount() - 1);
    // Picking the last entry of the last section must scroll the panel area down.
    tree->setCurrentItem(lastSection->child(lastSection->childCount() - 1));
    QVERIFY(bar->value() > 0);
}

void TestExamPaperForm::saveWritesTheWorkingCopy()
{
    // What an earlier attempt left is not this attempt's save.
    exec("update exam_examnee set lastSaveTime='2020-01-01 08:00:00',answeredCount=9 where examneeId='1001'");
    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    // Starting a new attempt clears the save time and answered count left by the earlier one.
    QVERIFY(enrolment("1001")["lastSaveTime"].isNull());
    QVERIFY(enrolment("1001")["answeredCount"].isNull());
    const QString path = workingCopyPath(m_examId, "1001");
    const QDomElement first = items(DataPipe::cryptReadXml(path)).first();
    QCOMPARE(first.attribute("type"), QString("1"));
    QVERIFY(greenEntries(form).isEmpty());

    // Answering marks the index entry green at once, before anything is saved.
    optionOf(panels(form).first(), "C")->click();
    QCOMPARE(greenEntries(form), QStringList{QString::fromUtf8("第1题")});
    form->findChild<QPushButton*>("btnSave")->click();

    // The save writes the chosen letter into the working copy, and puts the time of the save
    // followed by a fixed word into the enrolment's roomName column.
    QCOMPARE(items(DataPipe::cryptReadXml(path)).first().attribute("answer"), QString("C"));
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d保存$").match(enrolment("1001")["roomName"].toString()).hasMatch());
    QVERIFY(labMsg(form).contains(QString::fromUtf8("已保存")));
    // Exactly one tip is shown for the save.
    const QList<MessageTips*> tips = visibleTopLevels<MessageTips>();
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first()->text(), QString::fromUtf8("保存成功。"));

    // The save's time by the service's clock and the questions answered, with the save.
    const QJsonObject saved = enrolment("1001");
    QCOMPARE(saved["answeredCount"].toInt(), 1);
    const QDateTime savedAt = QDateTime::fromString(saved["lastSaveTime"].toString(), "yyyy-MM-dd HH:mm:ss");
    const QDateTime serviceNow =
        QDateTime::fromString(scalar("select datetime('now','localtime')"), "yyyy-MM-dd HH:mm:ss");
    // The save time is taken from the service, so it must lie between 0 and 4 seconds before the
    // service's own clock, read through SQLite's datetime('now','localtime').
    QVERIFY2(savedAt.isValid() && savedAt.secsTo(serviceNow) >= 0 && savedAt.secsTo(serviceNow) < 5,
             qPrintable(saved["lastSaveTime"].toString()));
    optionOf(panels(form).at(1), "A")->click();
    form->findChild<QPushButton*>("btnSave")->click();
    // A second answered question raises the count stored with the save to 2.
    QCOMPARE(enrolment("1001")["answeredCount"].toInt(), 2);
}

// A form closed without handing in deletes itself, and opening the exam again continues the same
// attempt. The answer, the green index entry, the attempt count, the login time and the working
// copy's stamp all stay the same.
void TestExamPaperForm::continuedAttemptFindsItsAnswers()
{
    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    const QString path = workingCopyPath(m_examId, "1001");
    const QString stamp = DataPipe::cryptReadXml(path).documentElement().attribute("stamp");
    const QString loginTime = enrolment("1001")["loginTime"].toString();
    optionOf(panels(form).first(), "B")->click();
    // Closed by the window manager, not handed in: what was answered is kept.
    form->close();
    QTRY_VERIFY(form.isNull());

    const ExamInfoEntity info = listedExam("1001");
    // onlineState 1 on the listed card is what makes the next start a continuation rather than a
    // new attempt.
    QCOMPARE(info.onlineState, QString("1"));
    form = start(info);
    QVERIFY(form);
    QVERIFY(optionOf(panels(form).first(), "B")->isChecked());
    // The index shows what was answered before, as it did then.
    QCOMPARE(greenEntries(form), QStringList{QString::fromUtf8("第1题")});
    const QJsonObject row = enrolment("1001");
    QCOMPARE(row["retryTimes"].toInt(), 1);
    QCOMPARE(row["onlineState"].toString(), QString("1"));
    QCOMPARE(row["loginTime"].toString(), loginTime);
    QCOMPARE(DataPipe::cryptReadXml(path).documentElement().attribute("stamp"), stamp);

    // Its hand-in carries the stamp the attempt began with.
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(scalar(QString("select timestamp from mark_list where examneeId='1001'")), stamp);
}

// With 61 ticks, the countdown reaches a new minute at 60 seconds used and records 60. With
// usedTime set to 1510, a 30-minute exam has 1800 - 1510 = 290 seconds left, shown as 04:50.
// Seventy more ticks pass the 04:00 minute, recording 1560, and closing writes the exact 1580. The
// next opening then shows 1800 - 1580 = 220 seconds, 03:40.
void TestExamPaperForm::usedTimeIsNotGivenAgain()
{
    QPointer<ExamPaperForm> form = start(listedExam("1002"));
    QVERIFY(form);
    auto* timer = form->findChild<ZevanoTimer*>("timer");
    // Every new minute of the countdown records the time used so far.
    for (int second = 0; second < 61; ++second)
        timer->tick();
    QCOMPARE(enrolment("1002")["usedTime"].toInt(), 60);
    form->close();
    QTRY_VERIFY(form.isNull());

    exec("update exam_examnee set usedTime=1510 where examneeId='1002'");
    form = start(listedExam("1002"));
    QVERIFY(form);
    timer = form->findChild<ZevanoTimer*>("timer");
    QCOMPARE(timer->timeText(), QString("00:04:50"));
    for (int second = 0; second < 70; ++second)
        timer->tick();
    form->close();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(enrolment("1002")["usedTime"].toInt(), 1580);

    form = start(listedExam("1002"));
    QVERIFY(form);
    QCOMPARE(form->findChild<ZevanoTimer*>("timer")->timeText(), QString("00:03:40"));
    // Continuing never counts another attempt.
    QCOMPARE(enrolment("1002")["retryTimes"].toInt(), 1);
}

// The first question is answered with its key, so the score equals that question's score. Handing
// in shows two boxes: the confirmation, counting every other element of the paper as unanswered,
// then the score.
void TestExamPaperForm::handInRecordsTheResult()
{
    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    const QString path = workingCopyPath(m_examId, "1001");
    const QDomDocument paper = DataPipe::cryptReadXml(path);
    const QString stamp = paper.documentElement().attribute("stamp");
    const QString key = items(paper).first().attribute("key");
    optionOf(panels(form).first(), key)->click();
    // The form's commit signal must be emitted exactly once for one hand-in.
    QSignalSpy committed(form.data(), &ExamPaperForm::commit);

    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();

    QCOMPARE(m_prompt.asked().size(), 2);
    QCOMPARE(m_prompt.asked().at(0).title, QString::fromUtf8("请确认"));
    QCOMPARE(m_prompt.asked().at(0).text,
             QString::fromUtf8("您还有 %1 道题目未做，确定就交卷吗？").arg(items(paper).size() - 1));
    QCOMPARE(m_prompt.asked().at(1).title, QString::fromUtf8("考试完成"));
    QCOMPARE(m_prompt.asked().at(1).text, QString::fromUtf8("您本次考试得分为：%1").arg(items(paper).first().attribute("score")));
    QCOMPARE(committed.count(), 1);
    QTRY_VERIFY(form.isNull());

    const QJsonObject row = enrolment("1001");
    // onlineState 9 marks a finished attempt; one result row is written, carrying the working
    // copy's stamp and the score.
    QCOMPARE(row["onlineState"].toString(), QString("9"));
    QVERIFY(!row["leaveTime"].toString().isEmpty());
    QCOMPARE(scalar("select count(*) from mark_list where examneeId='1001'"), QString("1"));
    QCOMPARE(scalar("select timestamp from mark_list where examneeId='1001'"), stamp);
    QCOMPARE(DataPipe::execScalar("select totalScore from mark_list where examneeId='1001'").toDouble(),
             items(paper).first().attribute("score").toDouble());

    // The handed-in copy is named after the stamp with colons turned into dashes. For example
    // 2024-06-24 09:00:00 gives paper_1001(2024-06-24 09-00-00).ep, and the working copy is kept
    // beside it.
    QString fileStamp = stamp;
    fileStamp.replace(':', '-');
    const QDomDocument handedIn = DataPipe::cryptReadXml(QString("./exampaper/%1/1001/paper_1001(%2).ep").arg(m_examId, fileStamp));
    QCOMPARE(items(handedIn).first().attribute("answer"), key);
    QCOMPARE(items(handedIn).first().attribute("mark").toDouble(), items(paper).first().attribute("score").toDouble());
    QVERIFY(!DataPipe::cryptReadXml(path).isNull());

    // The exam lets the examinee see the paper.
    const QList<PaperViewFrm*> viewers = visibleTopLevels<PaperViewFrm>();
    QCOMPARE(viewers.size(), 1);
    QVERIFY(viewers.first()->isMaximized());
}

void TestExamPaperForm::handInWaitsForTheMinimumTime()
{
    // With this option string, the refusal checked below asks for at least 30 minutes before
    // handing in. timeSpan 60 gives a one-hour exam.
    exec("update exam_list set option='0|0|0|0|0|30', timeSpan=60");
    QPointer<ExamPaperForm> form = start(listedExam("1003"));
    QVERIFY(form);
    auto* commit = form->findChild<QPushButton*>("btnCommit");
    auto* timer = form->findChild<ZevanoTimer*>("timer");
    const QString refusal = QString::fromUtf8("交卷时间未到，请至少超过 30 分钟。");

    commit->click();
    QCOMPARE(m_prompt.last().text, refusal);
    // 1799 ticks are one second short of 30 minutes: the hand-in is refused again, with the
    // refusal as the only box.
    for (int second = 0; second < 30 * 60 - 1; ++second)
        timer->tick();
    m_prompt.clear();
    commit->click();
    QCOMPARE(m_prompt.asked().size(), 1);
    QCOMPARE(m_prompt.last().text, refusal);

    // Thirty full minutes have been used.
    timer->tick();
    m_prompt.clear();
    m_prompt.push(QMessageBox::Yes);
    commit->click();
    QCOMPARE(m_prompt.asked().size(), 2);
    // With this option string, the hand-in ends with a plain completion box instead of the score,
    // and no viewer is opened.
    QCOMPARE(m_prompt.asked().at(1).title, QString::fromUtf8("提示"));
    QCOMPARE(m_prompt.asked().at(1).text, QString::fromUtf8("考试完成。"));
    QTRY_VERIFY(form.isNull());
    QVERIFY(visibleTopLevels<PaperViewFrm>().isEmpty());
    QCOMPARE(enrolment("1003")["onlineState"].toString(), QString("9"));
}

// Extra minutes that are null, zero or negative give the bare 60 minutes, and the card lists them
// as 0. Fifteen give 75 minutes, and the card lists 15. Continued after 1700 seconds, 4500 - 1700
// = 2800 seconds are left, shown as 00:46:40.
void TestExamPaperForm::extraMinutesLengthenTheCountdown_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("usedBefore"); // seconds of a continued attempt
    QTest::addColumn<QString>("countdown");
    QTest::newRow("none") << "null" << 0 << 0 << "01:00:00";
    QTest::newRow("zero") << "0" << 0 << 0 << "01:00:00";
    QTest::newRow("fifteen") << "15" << 15 << 0 << "01:15:00";
    QTest::newRow("negative is none") << "-5" << 0 << 0 << "01:00:00";
    QTest::newRow("fifteen, continued") << "15" << 15 << 1700 << "00:46:40";
}

void TestExamPaperForm::extraMinutesLengthenTheCountdown()
{
    QFETCH(QString, extra);
    QFETCH(int, listed);
    QFETCH(int, usedBefore);
    QFETCH(QString, countdown);
    exec("update exam_list set option='0|0|0|0|0|30', timeSpan=60");
    exec(QString("update exam_examnee set extraMinutes=%1 where examneeId='1003'").arg(extra));
    // A first opening makes the attempt exist, so the second start continues it with the usedTime
    // written here.
    if (usedBefore > 0) {
        // Begun, then the terminal closed with the time used recorded.
        QPointer<ExamPaperForm> first = start(listedExam("1003"));
        QVERIFY(first);
        first->close();
        QTRY_VERIFY(first.isNull());
        exec(QString("update exam_examnee set usedTime=%1 where examneeId='1003'").arg(usedBefore));
    }
    const ExamInfoEntity info = listedExam("1003");
    QCOMPARE(info.extraMinutes, listed);
    QPointer<ExamPaperForm> form = start(info);
    QVERIFY(form);
    auto* timer = form->findChild<ZevanoTimer*>("timer");
    QCOMPARE(timer->timeText(), countdown);

    // The minimum time counts the minutes used of the whole allowed time, also those
    // used before the attempt was continued.
    auto* commit = form->findChild<QPushButton*>("btnCommit");
    // The loop starts at the seconds already used, so the attempt always stands one second short
    // of the 30-minute minimum when the first hand-in is tried. With 1700 used, 99 ticks bring it
    // to 1799.
    for (int second = usedBefore; second < 30 * 60 - 1; ++second)
        timer->tick();
    commit->click();
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("交卷时间未到，请至少超过 30 分钟。"));
    timer->tick();
    m_prompt.clear();
    m_prompt.push(QMessageBox::Yes);
    commit->click();
    QCOMPARE(m_prompt.asked().size(), 2);
    QCOMPARE(m_prompt.asked().at(1).text, QString::fromUtf8("考试完成。"));
    QTRY_VERIFY(form.isNull());
    QCOMPARE(enrolment("1003")["onlineState"].toString(), QString("9"));
}

// Each row starts from ten minutes used (600 seconds). Fifteen extra minutes make 75: 4500 - 600 =
// 3900 seconds, 01:05:00. Twenty make 80: 4200 seconds, 01:10:00. Extra minutes taken back to 0
// leave 60: 3000 seconds, 00:50:00. A 90-minute exam plus 5 makes 95: 5100 seconds, 01:25:00.
void TestExamPaperForm::timeGivenDuringTheAttemptReachesTheCountdown_data()
{
    QTest::addColumn<QString>("before"); // the enrolment's extra minutes when the paper opens
    QTest::addColumn<QString>("change"); // what the office does after ten minutes
    QTest::addColumn<QString>("countdown");
    QTest::addColumn<QString>("tip");
    const QString extra("update exam_examnee set extraMinutes=%1 where examneeId='1003'");
    QTest::newRow("given") << "null" << extra.arg(15) << "01:05:00" << "考试时间已调整为 75 分钟。";
    QTest::newRow("more") << "5" << extra.arg(20) << "01:10:00" << "考试时间已调整为 80 分钟。";
    QTest::newRow("taken back") << "15" << extra.arg(0) << "00:50:00" << "考试时间已调整为 60 分钟。";
    QTest::newRow("exam lengthened") << "5" << "update exam_list set timeSpan=90" << "01:25:00"
                                     << "考试时间已调整为 95 分钟。";
}

// Time given from the hall monitor, or the exam's length edited, while the examinee sits
// the exam: the terminal's countdown ends when the monitor says it does, the time already
// used kept.
void TestExamPaperForm::timeGivenDuringTheAttemptReachesTheCountdown()
{
    QFETCH(QString, before);
    QFETCH(QString, change);
    QFETCH(QString, countdown);
    QFETCH(QString, tip);
    // An empty minimum time, so nothing in the option string gets in the way here.
    exec("update exam_list set option='0|0|0|0|0|0', timeSpan=60");
    exec(QString("update exam_examnee set extraMinutes=%1 where examneeId='1003'").arg(before));
    QPointer<ExamPaperForm> form = start(listedExam("1003"));
    QVERIFY(form);
    auto* timer = form->findChild<ZevanoTimer*>("timer");
    // The real ticker is stopped, so only the 600 explicit ticks count and the expected countdown
    // is exact.
    timer->stop();
    for (int second = 0; second < 600; ++second)
        timer->tick();
    const int used = timer->usedSeconds();

    exec(change);
    // The watch that reads the service is made to poll every 50 ms, so the change arrives within
    // QTRY_COMPARE's wait.
    form->findChild<ExamTimeWatch*>()->setInterval(50);
    QTRY_COMPARE(timer->timeText(), countdown);
    // A new total changes only what is left; the seconds already used stay as they were.
    QCOMPARE(timer->usedSeconds(), used);
    QStringList tips;
    for (MessageTips* shown : visibleTopLevels<MessageTips>())
        tips << shown->text();
    // One tip announces the new total in minutes.
    QCOMPARE(tips, QStringList{tip});
}

// Time given in the last seconds, before the terminal's next reading: the countdown
// goes on instead of handing the paper in.
void TestExamPaperForm::timeGivenAtTheLastMomentIsNotLost()
{
    // A one-minute exam: 60 ticks bring it to 00:00:00 without ending it, as the countdown only
    // ends on the tick after zero.
    exec("update exam_list set option='0|0|0|0|0|0', timeSpan=1");
    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    auto* timer = form->findChild<ZevanoTimer*>("timer");
    for (int second = 0; second < 60; ++second)
        timer->tick();
    // Two extra minutes are written to the service after zero is reached and before the ending
    // tick.
    exec("update exam_examnee set extraMinutes=2 where examneeId='1001'");
    // The ending tick reads the new total first: 3 minutes less the 60 seconds used leaves 120
    // seconds, 00:02:00. No second was counted by this tick, no box was shown and the attempt is
    // still running.
    timer->tick();
    QVERIFY(form);
    QVERIFY(m_prompt.asked().isEmpty());
    QVERIFY(timer->isRunning());
    QCOMPARE(timer->timeText(), QString("00:02:00"));
    QCOMPARE(enrolment("1001")["onlineState"].toString(), QString("1"));
    QVERIFY(form->findChild<QPushButton*>("btnCommit")->isEnabled());

    // The added minutes run out too: then the paper is handed in.
    for (int second = 0; second <= 120; ++second)
        timer->tick();
    QCOMPARE(m_prompt.asked().size(), 1);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(enrolment("1001")["onlineState"].toString(), QString("9"));
    QCOMPARE(enrolment("1001")["usedTime"].toInt(), 180);
}

void TestExamPaperForm::timeUpWarnsThenHandsIn()
{
    // A two-minute exam is under the warning threshold from the start, so the first tick already
    // shows a warning tip.
    exec("update exam_list set timeSpan=2");
    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    auto* timer = form->findChild<ZevanoTimer*>("timer");
    timer->tick();
    QStringList tips;
    for (MessageTips* tip : visibleTopLevels<MessageTips>())
        tips << tip->text();
    QCOMPARE(tips, QStringList{QString::fromUtf8("考试还剩不到 2 分钟，请抓紧时间交卷。")});

    // 119 more ticks bring it to zero without any box; the next tick hands the paper in.
    for (int second = 0; second < 119; ++second)
        timer->tick();
    QVERIFY(form);
    QVERIFY(m_prompt.asked().isEmpty());
    timer->tick();
    // Time is up: handed in without a question, the score and the paper shown.
    QCOMPARE(m_prompt.asked().size(), 1);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("考试完成"));
    QTRY_VERIFY(form.isNull());
    QCOMPARE(enrolment("1001")["onlineState"].toString(), QString("9"));
    QCOMPARE(enrolment("1001")["usedTime"].toInt(), 120);
    QCOMPARE(visibleTopLevels<PaperViewFrm>().size(), 1);
}

// The option string decides which box is open when time runs out: the confirmation, or the
// minimum-time refusal. It also decides the title of the result box and whether a viewer follows.
void TestExamPaperForm::timeUpClosesTheOpenBox_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("openBox");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("viewer");
    QTest::newRow("confirmation") << "1|1|0|0|0|0" << "请确认" << "考试完成" << true;
    QTest::newRow("minimum-time refusal") << "0|0|0|0|0|30" << "提示" << "提示" << false;
}

void TestExamPaperForm::timeUpClosesTheOpenBox()
{
    QFETCH(QString, option);
    QFETCH(QString, openBox);
    QFETCH(QString, result);
    QFETCH(bool, viewer);
    // An empty notice means no notice box, so the one pushed Yes answers the start confirmation.
    exec(QString("update exam_list set notice='', timeSpan=1, option='%1'").arg(option));
    MainWindow window("1001");
    window.show();
    m_prompt.push(QMessageBox::Yes);
    window.findChild<QGroupBox*>("groupBox")->findChild<ExamInfoWidget*>()->findChild<QPushButton*>("btnOk")->click();
    QCOMPARE(visibleTopLevels<ExamPaperForm>().size(), 1);
    QPointer<ExamPaperForm> form = visibleTopLevels<ExamPaperForm>().first();
    // The tip is a child of the form, so it must disappear with the form.
    auto* tip = new MessageTips("tip", form);
    tip->show();
    QPointer<MessageTips> openTip = tip;
    // Two seconds left on the real ticker, which runs out while the box below is held open.
    form->findChild<ZevanoTimer*>("timer")->setTimeLeft(2);
    m_prompt.clear();

    // The box stays open while the countdown runs out beneath it.
    m_prompt.holdNext();
    form->findChild<QPushButton*>("btnCommit")->click();
    QCOMPARE(m_prompt.dismissed(), 1);
    QCOMPARE(m_prompt.asked().first().title, openBox);
    QTRY_VERIFY(form.isNull());
    QVERIFY(openTip.isNull());

    // Handed in once, the result told only after the box had closed, the home screen back.
    QCOMPARE(m_prompt.asked().size(), 2);
    QCOMPARE(m_prompt.last().title, result);
    QVERIFY(!m_prompt.askedWhileHeld(1));
    QVERIFY(window.isVisible());
    QCOMPARE(scalar("select count(*) from mark_list where examneeId='1001'"), QString("1"));
    QCOMPARE(enrolment("1001")["onlineState"].toString(), QString("9"));
    QCOMPARE(visibleTopLevels<PaperViewFrm>().size(), viewer ? 1 : 0);
}

void TestExamPaperForm::answersAreSavedWithoutTheButton()
{
    QPointer<ExamPaperForm> form = start(listedExam("1004"));
    QVERIFY(form);
    // Short delays let the automatic save happen within QTRY_COMPARE's wait after a single click.
    form->findChild<AutosaveSchedule*>()->setDelays(50, 2000, 100);
    const QString path = workingCopyPath(m_examId, "1004");
    optionOf(panels(form).first(), "D")->click();
    QTRY_COMPARE(items(DataPipe::cryptReadXml(path)).first().attribute("answer"), QString("D"));
    QVERIFY(labMsg(form).contains(QString::fromUtf8("已保存")));
    // An automatic save leaves the same traces as the button: the working copy, the status line
    // and the roomName text.
    QVERIFY(enrolment("1004")["roomName"].toString().endsWith(QString::fromUtf8("保存")));
}

void TestExamPaperForm::autosaveDoesNotWaitForTypingToStop()
{
    // The typing timer reports a change every 20 ms, more often than the 100 ms first delay. A
    // save that came only after a quiet spell would never be due. saveDue still arrives while
    // typing goes on, so the schedule also limits how long changes can delay it.
    AutosaveSchedule schedule;
    schedule.setDelays(100, 400, 100);
    QTimer typing;
    typing.setInterval(20);
    connect(&typing, &QTimer::timeout, &schedule, &AutosaveSchedule::answersChanged);
    QSignalSpy due(&schedule, &AutosaveSchedule::saveDue);
    schedule.answersChanged();
    typing.start();
    QVERIFY(due.wait(3000));
    QVERIFY(typing.isActive());

    // A failed save is tried again without another change.
    typing.stop();
    // A failed save makes another save due without any new change; a successful one leaves nothing
    // due within 600 ms.
    schedule.saveFinished(false);
    QVERIFY(due.wait(3000));
    QCOMPARE(due.count(), 2);
    schedule.saveFinished(true);
    QVERIFY(!due.wait(600));
}

void TestExamPaperForm::cardStartsTheExam()
{
    // With no notice, the only box is the start confirmation.
    exec("update exam_list set notice=''");
    MainWindow window("1002");
    window.show();
    auto* card = window.findChild<QGroupBox*>("groupBox")->findChild<ExamInfoWidget*>();
    auto* button = card->findChild<QPushButton*>("btnOk");
    QSignalSpy started(card, &ExamInfoWidget::startExam);

    // No answer is pushed, so the confirmation is not accepted: no form opens, and retryTimes
    // stays 2.
    button->click();  // not confirmed
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("请确认"));
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("确定开始考试吗？"));
    QVERIFY(visibleTopLevels<ExamPaperForm>().isEmpty());
    QCOMPARE(enrolment("1002")["retryTimes"].toInt(), 2);

    m_prompt.clear();
    m_prompt.push(QMessageBox::Yes);
    button->click();
    QCOMPARE(m_prompt.asked().size(), 1);  // no notice to show
    QCOMPARE(started.count(), 1);
    // Starting hides the home screen and opens the form full screen.
    QVERIFY(!window.isVisible());
    const QList<ExamPaperForm*> forms = visibleTopLevels<ExamPaperForm>();
    QCOMPARE(forms.size(), 1);
    QVERIFY(forms.first()->isFullScreen());

    // Handing in brings the home screen back, with the attempt used up.
    m_prompt.push(QMessageBox::Yes);
    forms.first()->findChild<QPushButton*>("btnCommit")->click();
    // The home screen is visible again as soon as the hand-in is made, before the form has been
    // deleted, and its record shows the attempt used up.
    QVERIFY(window.isVisible());
    QTRY_VERIFY(visibleTopLevels<ExamPaperForm>().isEmpty());
    QVERIFY(window.findChild<QLabel*>("labothInfo")->text().contains(QString::fromUtf8("考试机会:1次  状态:上次已完成")));
}

void TestExamPaperForm::cardReportsAPaperThatCannotBeHad()
{
    // An attempt marked as running whose working copy is gone.
    exec("update exam_examnee set onlineState='1' where examneeId='1003'");
    MainWindow window("1003");
    auto* card = window.findChild<QGroupBox*>("groupBox")->findChild<ExamInfoWidget*>();
    m_prompt.push(QMessageBox::Yes);
    card->findChild<QPushButton*>("btnOk")->click();
    QCOMPARE(m_prompt.asked().size(), 3);
    QCOMPARE(m_prompt.asked().at(1).title, QString::fromUtf8("考试须知"));
    QCOMPARE(m_prompt.asked().at(1).text, QString::fromUtf8("请独立完成答题，交卷后可查看成绩。"));
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("抱歉，试卷发放失败。"));
    QVERIFY(visibleTopLevels<ExamPaperForm>().isEmpty());
    QCOMPARE(enrolment("1003")["retryTimes"].toInt(), 2);

    // The service away: told as such, not as a paper that failed.
    m_prompt.push(QMessageBox::Yes);
    // whileAway runs the click while the service cannot be reached. The warning then names the
    // connection, not the paper.
    QVERIFY(m_service.whileAway([&] { card->findChild<QPushButton*>("btnOk")->click(); }));
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(m_prompt.last().text.startsWith(QString::fromUtf8("无法连接考试服务")), qPrintable(m_prompt.last().text));
    QVERIFY(visibleTopLevels<ExamPaperForm>().isEmpty());
}

void TestExamPaperForm::newAttemptOnlyWithinThePeriod_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("message");
    // Bounds are moved with SQLite's datetime relative to the service's local time: start one hour
    // ahead, or end one minute ago.
    QTest::newRow("not started") << "startDate=datetime('now','localtime','+1 hour')" << "startDate"
                                 << "考试尚未开始，开始时间为 %1";
    QTest::newRow("ended") << "endDate=datetime('now','localtime','-1 minute')" << "endDate"
                           << "考试已经结束（结束时间为 %1）";
}

void TestExamPaperForm::newAttemptOnlyWithinThePeriod()
{
    QFETCH(QString, period);
    QFETCH(QString, bound);
    QFETCH(QString, message);
    // The period ends or moves after the card was listed: the start itself refuses.
    MainWindow window("1004");
    exec("update exam_list set " + period);
    auto* card = window.findChild<QGroupBox*>("groupBox")->findChild<ExamInfoWidget*>();
    m_prompt.push(QMessageBox::Yes);
    card->findChild<QPushButton*>("btnOk")->click();

    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    // The message names the bound as the service holds it.
    QVERIFY2(m_prompt.last().text.startsWith(message.arg(scalar("select " + bound + " from exam_list"))),
             qPrintable(m_prompt.last().text));
    QVERIFY(visibleTopLevels<ExamPaperForm>().isEmpty());
    const QJsonObject row = enrolment("1004");
    // A refused start uses no attempt, keeps state 0 and writes no working copy.
    QCOMPARE(row["retryTimes"].toInt(), 2);
    QCOMPARE(row["onlineState"].toString(), QString("0"));
    QVERIFY(DataPipe::cryptReadXml(workingCopyPath(m_examId, "1004")).isNull());
}

// An attempt begun within the period may be continued and handed in after the period has ended.
void TestExamPaperForm::runningAttemptOutlivesThePeriod()
{
    QPointer<ExamPaperForm> form = start(listedExam("1004"));
    QVERIFY(form);
    form->close();
    QTRY_VERIFY(form.isNull());
    exec("update exam_list set endDate=datetime('now','localtime','-1 minute')");

    form = start(listedExam("1004"));
    QVERIFY(form);
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(enrolment("1004")["onlineState"].toString(), QString("9"));
}

void TestExamPaperForm::sectionsFollowTheQuestionTypes()
{
    // A paper of headings and questions of one type from two banks, continued from its
    // working copy.
    QDomDocument paper;
    QDomElement root = paper.createElement("paper");
    root.setAttribute("stamp", "2024-06-24 09:00:00");
    root.setAttribute("examname", "混合卷");
    paper.appendChild(root);
    auto add = [&](const QString& type, const QString& store, const QString& text) {
        // Elements of type "p" become "part" headings, and every other type a "q" question.
        QDomElement item = paper.createElement(type == "p" ? "part" : "q");
        item.setAttribute("type", type);
        item.setAttribute("store", store);
        item.setAttribute("score", "2");
        item.setAttribute("key", "A|B");
        QDomElement child = paper.createElement("text");
        child.appendChild(paper.createTextNode(text));
        item.appendChild(child);
        root.appendChild(item);
    };
    add("p", "", "选择");
    add("4", "b1", "甲库填空");
    add("4", "b2", "乙库填空");
    add("4", "b2", "乙库填空二");
    add("p", "", "问答");
    add("6", "b1", "问答题");
    // State 1 with retryTimes 0 makes the next start continue this hand-written paper as the
    // working copy.
    QVERIFY(DataPipe::cryptWriteXml(paper, workingCopyPath(m_examId, "1001")));
    exec("update exam_examnee set onlineState='1', retryTimes=0 where examneeId='1001'");

    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    auto* tree = form->findChild<QTreeWidget*>("treeWidget");
    // Headings open no section of their own, so the three fill-ins from two banks form one section
    // and the essay another. The first heading's count is taken from bank b1, which holds one
    // fill-in; bank b2 holds the other two.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString::fromUtf8("一、填空题 (共1题)"));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 3);
    QCOMPARE(tree->topLevelItem(1)->text(0), QString::fromUtf8("二、问答题 (共1题)"));
    // Question numbers skip headings: the three fill-ins are 1 to 3, so the essay is question 4.
    QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QString::fromUtf8("第4题"));
    QVERIFY(!tree->topLevelItem(1)->icon(0).pixmap(16).isNull());
    QVERIFY(!tree->topLevelItem(1)->child(0)->icon(0).pixmap(16).isNull());
    QVERIFY(!form->windowIcon().isNull());
    const QList<QuestionPanel*> list = panels(form);
    // Headings get panels too, so six elements give six panels; the second heading's panel is
    // index 4.
    QCOMPARE(list.size(), 6);
    QCOMPARE(list.at(4)->findChild<QTextBrowser*>("textBrowser")->toPlainText(), QString::fromUtf8("第二部分 问答(2分)"));

    int unanswered = -1;
    // With nothing answered, all four questions count as unanswered. Saving writes "#" as a
    // heading's answer and an empty answer for each question.
    QVERIFY(form->pickAnswer(unanswered));
    QCOMPARE(unanswered, 4);
    const QList<QDomElement> saved = items(DataPipe::cryptReadXml(workingCopyPath(m_examId, "1001")));
    QCOMPARE(saved.at(0).attribute("answer"), QString("#"));
    QCOMPARE(saved.at(1).attribute("answer"), QString());
    QCOMPARE(form->getQuestionCount(paper, "b2", "4"), 2);
}

void TestExamPaperForm::unrecordedResultIsNoHandIn()
{
    QPointer<ExamPaperForm> form = start(listedExam("1003"));
    QVERIFY(form);
    // A SQLite trigger makes every result insert fail, so the hand-in fails on the service side.
    exec("create trigger refuse_results before insert on mark_list begin select raise(abort, 'full'); end");
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("交卷失败"));
    // A failed hand-in leaves the form open and the attempt running; once the trigger is dropped
    // the same form can hand in, and exactly one result row exists.
    QVERIFY(form);
    QCOMPARE(enrolment("1003")["onlineState"].toString(), QString("1"));

    exec("drop trigger refuse_results");
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(scalar("select count(*) from mark_list where examneeId='1003'"), QString("1"));
    QCOMPARE(enrolment("1003")["onlineState"].toString(), QString("9"));
}

void TestExamPaperForm::serviceRestartedInTheMiddleOfTheExam()
{
    QVERIFY(m_service.start(true));
    const QString examId = scalar("select examId from exam_list");
    QPointer<ExamPaperForm> form = start(listedExam("1002"));
    QVERIFY(form);
    form->findChild<AutosaveSchedule*>()->setDelays(50, 2000, 200);
    const QString path = workingCopyPath(examId, "1002");

    // With the service paused, the automatic save after the click fails and the status line turns
    // red.
    m_service.pause();
    optionOf(panels(form).first(), "A")->click();
    QTRY_VERIFY(labMsg(form).contains(QString::fromUtf8("未能保存")));
    QVERIFY(messageInRed(form));

    // Handing in while the service is away: told, nothing closed, the hand-in can be repeated.
    m_prompt.push(QMessageBox::Yes);
    // A hand-in while the service is away fails with a warning. The form stays visible, can hand
    // in again and keeps counting down.
    form->findChild<QPushButton*>("btnCommit")->click();
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("交卷失败"));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(form->findChild<QPushButton*>("btnCommit")->isEnabled());
    QVERIFY(form->findChild<ZevanoTimer*>("timer")->isRunning());

    // After resume, the automatic save is tried again without a new click. The status line goes
    // back to the form's own text colour.
    QVERIFY(m_service.resume());
    QTRY_VERIFY(labMsg(form).contains(QString::fromUtf8("已保存")));
    QVERIFY(!messageInRed(form));
    QCOMPARE(form->findChild<QLabel*>("labMsg")->palette().color(QPalette::WindowText),
             form->palette().color(QPalette::WindowText));
    QCOMPARE(items(DataPipe::cryptReadXml(path)).first().attribute("answer"), QString("A"));
    QCOMPARE(enrolment("1002")["onlineState"].toString(), QString("1"));

    m_prompt.clear();
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("考试完成"));
    QTRY_VERIFY(form.isNull());
    QCOMPARE(enrolment("1002")["onlineState"].toString(), QString("9"));
    QCOMPARE(scalar("select count(*) from mark_list where examneeId='1002'"), QString("1"));
    closeWindows();
    // Left paused so that cleanup stops a paused service.
    m_service.pause();
}

// Shows form full-screen on screen and waits until it has taken the screen.
bool showOn(ExamPaperForm* form, QScreen* screen)
{
    // Hidden first so that the window's screen and geometry are set before it is shown full screen
    // again. qWaitFor polls for up to 5 seconds and returns false if the form never takes the
    // screen's geometry.
    form->hide();
    form->windowHandle()->setScreen(screen);
    form->setGeometry(screen->geometry());
    form->showFullScreen();
    return QTest::qWaitFor([&] { return form->geometry() == screen->geometry(); }, 5000);
}

QRect globalRect(const QWidget* widget)
{
    // The widget's rectangle in global coordinates, to compare with screen and viewport
    // rectangles.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void TestExamPaperForm::topBarStaysOnEveryScreen_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("message");
    // Four name lengths times three status messages give twelve rows.
    for (int length : {13, 25, 35, 50}) {
        for (const char* message : {"saved", "save failed", "hand-in failed"})
            QTest::addRow("%d characters, %s", length, message) << length << QString(message);
    }
}

void TestExamPaperForm::topBarStaysOnEveryScreen()
{
    QFETCH(int, nameLength);
    QFETCH(QString, message);
    // The base title has 19 characters, so three copies give 57, enough for the longest cut of 50.
    const QString examName = QString::fromUtf8("安全生产知识年度考试第一场补考复习测验").repeated(3).left(nameLength);
    exec(QString("update exam_list set examName='%1'").arg(examName));
    exec("update examnee_info set name='欧阳长名字考生甲乙丙' where examneeId='1002'");
    QPointer<ExamPaperForm> form = start(listedExam("1002"));
    QVERIFY(form);
    if (message == "saved") {
        form->findChild<QPushButton*>("btnSave")->click();
    } else if (message == "save failed") {
        m_service.pause();
        // pickAnswer saves the answers; with the service paused it returns false and the status
        // line shows the failure.
        int unanswered = 0;
        QVERIFY(!form->pickAnswer(unanswered));
    } else {
        m_service.pause();
        m_prompt.push(QMessageBox::Yes);
        form->findChild<QPushButton*>("btnCommit")->click();
        QCOMPARE(m_prompt.last().title, QString::fromUtf8("交卷失败"));
    }
    auto* msg = form->findChild<QLabel*>("labMsg");
    QCOMPARE(messageInRed(form), message != "saved");
    auto* name = form->findChild<ElidedLabel*>("labExamName");
    QCOMPARE(name->text(), examName);
    // Who sits at the terminal is read at a glance: the id whole, the name's first four
    // characters at least (a Chinese name whole).
    auto* examineeId = form->findChild<ElidedLabel*>("labExamneeId");
    auto* examineeName = form->findChild<ElidedLabel*>("labExamneeName");
    // The room the name needs is its first four characters followed by an ellipsis (U+2026).
    const int nameRoom = examineeName->fontMetrics().horizontalAdvance(examineeName->text().left(4) + QChar(0x2026));

    const QList<QScreen*> screens = QGuiApplication::screens();
    // main sets up exactly three screens.
    QCOMPARE(screens.size(), 3);
    for (QScreen* screen : screens) {
        const QByteArray where = screen->name().toUtf8();
        QVERIFY2(showOn(form, screen), where);
        // On each screen the whole top bar fits: each listed control is visible, not narrower than
        // its minimum size hint, and inside the screen.
        QVERIFY2(form->minimumSizeHint().width() <= screen->geometry().width(), where);
        for (const char* control : {"btnSave", "btnCommit", "timer", "labMsg", "btnTextLarger", "btnTextSmaller"}) {
            auto* widget = form->findChild<QWidget*>(control);
            QVERIFY2(widget->isVisible() && widget->width() >= widget->minimumSizeHint().width(), control);
            QVERIFY2(screen->geometry().contains(globalRect(widget)), where + " " + control);
        }
        QVERIFY2(!examineeId->isElided(), where);
        QVERIFY2(examineeName->contentsRect().width() >= nameRoom, where);
        // The countdown keeps its box; the message is shown whole, on two lines if need be.
        QCOMPARE(form->findChild<ZevanoTimer*>("timer")->width(), 140);
        QVERIFY2(msg->heightForWidth(msg->width()) <= msg->height(), where + " " + msg->text().toUtf8());
        // A shortened name has its whole text as the tooltip.
        if (screen == screens.first() && nameLength >= 25)
            QVERIFY(name->isElided());
        if (name->isElided()) {
            // A tooltip help event is sent by hand, at a point inside the label, and must bring up
            // the whole title.
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), name->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(name, &help);
            QTRY_COMPARE(QToolTip::text(), examName);
            QToolTip::hideText();
        }
    }
}

void TestExamPaperForm::tipsKeepClearOfBoxes()
{
    QPointer<ExamPaperForm> form = start(listedExam("1003"));
    QVERIFY(form);
    for (QScreen* screen : QGuiApplication::screens()) {
        QVERIFY(showOn(form, screen));
        // A box over the form, as Prompt opens them, and the tip of the last minutes.
        QMessageBox box(QMessageBox::Question, QString::fromUtf8("请确认"),
                        QString::fromUtf8("您还有 9 道题目未做，确定就交卷吗？"), QMessageBox::Yes | QMessageBox::No,
                        form);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // timeWaring creates a MessageTips child of the form; the newest child is taken as the tip
        // just shown.
        form->timeWaring(1);
        const QList<MessageTips*> tips = form->findChildren<MessageTips*>();
        QVERIFY(!tips.isEmpty());
        MessageTips* tip = tips.last();
        QVERIFY(tip->isVisible());
        // Its text in one face, as every text of the terminal.
        const QLabel* text = tip->findChild<QLabel*>("label");
        // The tip's text plus Latin letters and digits must be drawn with a single font face.
        QCOMPARE(FaceCheck::facesFor(text->text() + "ABC 12", text->font()), 1);
        const QRect buttons = globalRect(box.findChild<QDialogButtonBox*>());
        QVERIFY2(!tip->geometry().intersects(buttons), screen->name().toUtf8());
        QVERIFY(screen->geometry().contains(tip->geometry()));
        box.close();
        // Deleted here so that on the next screen the last child found is the new tip.
        delete tip;
    }
}

void TestExamPaperForm::textSizeIsKeptForTheAttempt()
{
    // A paper with a long question text, a long fill-in and an open question.
    HandPaper paper("字号卷");
    // The three panels are a long question text, a fill-in with a long answer and an open question
    // with forty lines.
    paper.add("3", QString::fromUtf8("长题干").repeated(80), "甲", QString());
    paper.add("4", QString::fromUtf8("填空"), "甲", QString::fromUtf8("很长的填空答案").repeated(20));
    paper.add("6", QString::fromUtf8("问答"), "甲", QString::fromUtf8("一段很长的回答。\n").repeated(40));
    QVERIFY(DataPipe::cryptWriteXml(paper.doc, workingCopyPath(m_examId, "1001")));
    exec("update exam_examnee set onlineState='1', retryTimes=0 where examneeId='1001'");

    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    QVERIFY(showOn(form, QGuiApplication::primaryScreen()));
    auto* larger = form->findChild<QToolButton*>("btnTextLarger");
    auto* smaller = form->findChild<QToolButton*>("btnTextSmaller");
    auto* blank = panels(form).at(1)->findChild<QLineEdit*>();
    const int normal = blank->font().pointSize();
    // At normal size the text cannot be made smaller.
    QVERIFY(!smaller->isEnabled());

    // Ctrl + / Ctrl - (the offscreen platform delivers no shortcuts: their bindings are
    // checked and triggered) and the button, up to the largest step.
    auto shortcut = [&](QKeySequence::StandardKey key) -> QShortcut* {
        for (QShortcut* candidate : form->findChildren<QShortcut*>()) {
            if (candidate->keys().contains(QKeySequence(key)))
                return candidate;
        }
        return nullptr;
    };
    QVERIFY(shortcut(QKeySequence::ZoomIn) && shortcut(QKeySequence::ZoomOut));
    emit shortcut(QKeySequence::ZoomIn)->activated();
    // Each step changes the size by 2 points.
    QCOMPARE(blank->font().pointSize(), normal + 2);
    emit shortcut(QKeySequence::ZoomOut)->activated();
    QCOMPARE(blank->font().pointSize(), normal);
    // Ten clicks go past the last step, so the button ends disabled at the largest size, more than
    // three steps above normal.
    for (int i = 0; i < 10; ++i)
        larger->click();
    const int largest = blank->font().pointSize();
    QVERIFY(largest > normal + 6);
    QVERIFY(!larger->isEnabled());
    QVERIFY(smaller->isEnabled());

    // At the largest size nothing is cut: question texts are as high as their text, the
    // paper needs no sideways scrolling, a long answer scrolls in its box.
    auto* area = form->findChild<QScrollArea*>("scrollArea");
    for (QuestionPanel* panel : panels(form)) {
        auto* text = panel->findChild<QTextBrowser*>("textBrowser");
        // QTRY because panels resize after layout: each question text must be at least as high as
        // its document.
        QTRY_VERIFY(text->height() >= qCeil(text->document()->size().height()));
        QCOMPARE(text->font().pointSize(), largest);
        // The number, the text and the score in one face, whatever the machine's language.
        QCOMPARE(FaceCheck::facesFor(text->toPlainText(), text->font()), 1);
    }
    // No sideways scrolling at the largest size; the long answer scrolls in its own box, and the
    // fill-in stays wide but inside the viewport.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    auto* essay = panels(form).at(2)->findChild<QPlainTextEdit*>();
    QTRY_VERIFY(essay->verticalScrollBar()->maximum() > 0);
    QVERIFY(essay->verticalScrollBar()->isVisible());
    QVERIFY(blank->width() > 480);
    QVERIFY(globalRect(blank).right() <= globalRect(area->viewport()).right());

    // Continued, the attempt finds its text size again.
    form->close();
    QTRY_VERIFY(form.isNull());
    // Reopening the attempt brings back the largest size, with the larger button still disabled.
    form = start(listedExam("1001"));
    QVERIFY(form);
    QCOMPARE(panels(form).at(1)->findChild<QLineEdit*>()->font().pointSize(), largest);
    QVERIFY(!form->findChild<QToolButton*>("btnTextLarger")->isEnabled());
}

// The rows in view are made: the lowest shown question reaches the bottom of the view,
// or every question is shown.
bool viewIsFilled(ExamPaperForm* form)
{
    // Panel geometry is in the content widget's coordinates, the same ones the scroll bar's value
    // uses. The first hidden panel ends the check: the bottoms of the visible panels before it
    // must reach the lower edge of the view.
    auto* area = form->findChild<QScrollArea*>("scrollArea");
    int lowest = 0;
    for (QuestionPanel* panel : panels(form)) {
        if (!panel->isVisible())
            return lowest >= area->verticalScrollBar()->value() + area->viewport()->height();
        lowest = qMax(lowest, panel->geometry().bottom());
    }
    return true;
}

void TestExamPaperForm::viewShowsMadeRowsOnly()
{
    HandPaper paper("长卷");
    // 80 questions: 40 single choices with four options, then 40 fill-ins, their texts from 2 to
    // 60 characters long.
    for (int i = 0; i < 80; ++i) {
        const QString text = QString::fromUtf8("题干").repeated(1 + i % 30);
        if (i < 40)
            paper.add("1", text, "A", QString(), {"选项0", "选项1", "选项2", "选项3"});
        else
            paper.add("4", text, "甲|乙", QString());
    }
    QVERIFY(DataPipe::cryptWriteXml(paper.doc, workingCopyPath(m_examId, "1001")));
    exec("update exam_examnee set onlineState='1', retryTimes=0 where examneeId='1001'");

    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    QVERIFY(showOn(form, QGuiApplication::primaryScreen()));
    // Panels past the first screens are made only as the view needs them, so the last one starts
    // hidden.
    QTRY_VERIFY(viewIsFilled(form));
    // A long paper opens with its first questions only.
    QVERIFY(!panels(form).last()->isVisible());

    // Down a screen at a time to the end, then back to the middle and to a question
    // picked in the index.
    QScrollBar* bar = form->findChild<QScrollArea*>("scrollArea")->verticalScrollBar();
    // Paging is capped at 200 steps; each step must leave the view filled.
    for (int step = 0; step < 200 && bar->value() < bar->maximum(); ++step) {
        bar->setValue(bar->value() + bar->pageStep());
        QVERIFY2(viewIsFilled(form), qPrintable(QString("at %1 of %2").arg(bar->value()).arg(bar->maximum())));
    }
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(panels(form).last()->isVisible());
    bar->setValue(bar->maximum() / 2);
    QVERIFY(viewIsFilled(form));
    closeWindows();

    // Opened again, the index leads to a question far down.
    form = start(listedExam("1001"));
    QVERIFY(form);
    QVERIFY(showOn(form, QGuiApplication::primaryScreen()));
    auto* tree = form->findChild<QTreeWidget*>("treeWidget");
    // Child 30 of the fill-in section is the 71st question, panel index 70, which the index must
    // bring into view with its rows made.
    tree->setCurrentItem(tree->topLevelItem(1)->child(30));
    QTRY_VERIFY(viewIsFilled(form));
    QVERIFY(panels(form).at(70)->visibleRegion().boundingRect().height() > 0);
    closeWindows();
}

// Names the office typed are shown as typed, also where they look like markup: the
// home screen's record, greeting and exam card, the paper's top bar and title.
void TestExamPaperForm::typedNamesAreShownAsTyped()
{
    // Names, unit, post and title that contain tags or angle brackets.
    const QString name = QString::fromUtf8("王<b>五</b>");
    const QString unit = QString::fromUtf8("A<B>组");
    const QString exam = QString::fromUtf8("考核<u>一</u>");
    exec(QString("update examnee_info set name='%1', groupname='%2', post='<i>员</i>' where examneeId='1001'")
             .arg(name, unit));
    exec(QString("update exam_list set examName='%1'").arg(exam));
    // Laid out as the same text taken as plain text: markup taken as such would lose
    // its tags' characters.
    const auto shownAsTyped = [](QLabel* label, const QString& text) {
        if (!label || !label->text().contains(text))
            return false;
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(label->wordWrap());
        plain.setFont(label->font());
        plain.setText(label->text());
        return label->sizeHint() == plain.sizeHint();
    };

    MainWindow window("1001");
    QVERIFY(shownAsTyped(window.findChild<QLabel*>("labName"), name));
    QVERIFY(shownAsTyped(window.findChild<QLabel*>("labUnit"), unit));
    QVERIFY(shownAsTyped(window.findChild<QLabel*>("labPost"), "<i>员</i>"));
    QVERIFY(shownAsTyped(window.findChild<QLabel*>("labNotice"), name));
    const QList<ExamInfoWidget*> cards = window.findChild<QGroupBox*>("groupBox")->findChildren<ExamInfoWidget*>();
    QVERIFY(!cards.isEmpty());
    QVERIFY(shownAsTyped(cards.first()->findChild<QLabel*>("labExamName"), exam));

    HandPaper paper(exam);
    paper.add("3", QString::fromUtf8("判断"), QString::fromUtf8("对"), QString());
    QVERIFY(DataPipe::cryptWriteXml(paper.doc, workingCopyPath(m_examId, "1001")));
    exec("update exam_examnee set onlineState='1', retryTimes=0 where examneeId='1001'");
    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    QVERIFY(shownAsTyped(form->findChild<QLabel*>("labExamneeName"), name));
    QVERIFY(shownAsTyped(form->findChild<QLabel*>("labExamName"), exam));
    // The paper's title is found in the scroll area's content as a label whose text is exactly the
    // exam name; with no such label, title stays null and the check fails.
    QLabel* title = nullptr;
    for (QLabel* label : form->findChild<QScrollArea*>("scrollArea")->widget()->findChildren<QLabel*>()) {
        if (label->text() == exam)
            title = label;
    }
    QVERIFY(shownAsTyped(title, exam));
}

void TestExamPaperForm::longOptionsAreShownWhole_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("option");
    const QString sentence = QString::fromUtf8("根据安全生产法的规定，生产经营单位的主要负责人对本单位安全生产工作全面负责。");
    // Rows cover wrapping sentences, one unbroken word of over 300 characters, line breaks inside
    // an option, and ampersands that must not become shortcut keys.
    QTest::newRow("single choice, long sentence") << "1" << sentence.repeated(4);
    QTest::newRow("multiple choice, long sentence") << "2" << sentence.repeated(4);
    QTest::newRow("single choice, one long word") << "1" << QString("https://example.org/").append(QString("abcdefghij").repeated(30));
    QTest::newRow("multiple choice, lines of its own") << "2" << QString::fromUtf8("第一行\n第二行\n第三行");
    QTest::newRow("single choice, ampersands") << "1" << QString::fromUtf8("R&D 部门与 A&&B 的职责，").repeated(8);
}

void TestExamPaperForm::longOptionsAreShownWhole()
{
    QFETCH(QString, type);
    QFETCH(QString, option);
    HandPaper paper("长选项卷");
    for (int i = 0; i < 2; ++i)
        paper.add(type, QString::fromUtf8("题干"), "A", QString(), {option, QString::fromUtf8("短"), option});
    QVERIFY(DataPipe::cryptWriteXml(paper.doc, workingCopyPath(m_examId, "1001")));
    exec("update exam_examnee set onlineState='1', retryTimes=0 where examneeId='1001'");

    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    auto* area = form->findChild<QScrollArea*>("scrollArea");
    for (QScreen* screen : QGuiApplication::screens()) {
        const QByteArray where = screen->name().toUtf8();
        QVERIFY2(showOn(form, screen), where);
        // No sideways scrolling: every option is as wide as the paper at most and as
        // high as its text needs.
        QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
        const QRect view = globalRect(area->viewport());
        for (const char* letter : {"A", "B", "C"}) {
            QAbstractButton* button = optionOf(panels(form).first(), letter);
            QVERIFY2(button && button->isVisible(), where);
            // An empty shortcut shows the ampersands were kept as text, not made into a mnemonic.
            QVERIFY2(button->shortcut().isEmpty(), where);
            QVERIFY2(globalRect(button).right() <= view.right(), where);
            QVERIFY2(button->hasHeightForWidth(), where);
            // Each option must be at least as high as its text needs at its width.
            QVERIFY2(button->height() >= button->heightForWidth(button->width()), where);
        }
    }

    // Larger text takes more lines, still without sideways scrolling.
    QVERIFY(showOn(form, QGuiApplication::primaryScreen()));
    QAbstractButton* first = optionOf(panels(form).first(), "A");
    QTRY_VERIFY(first->height() >= first->heightForWidth(first->width()));
    const int normalHeight = first->height();
    // Three steps larger must make the first option taller while still fitting the width.
    for (int i = 0; i < 3; ++i)
        form->findChild<QToolButton*>("btnTextLarger")->click();
    QTRY_VERIFY(first->height() > normalHeight);
    QTRY_VERIFY(first->height() >= first->heightForWidth(first->width()));
    QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
    QVERIFY(globalRect(first).right() <= globalRect(area->viewport()).right());

    // Every line is painted, down to the last one.
    QAbstractButton* third = optionOf(panels(form).first(), "C");
    QVERIFY(third);
    QVERIFY(third->height() > 2 * third->fontMetrics().height());
    // The grabbed option is searched for its lowest dark pixel (lightness below 100). That pixel
    // must lie within one line height plus 4 pixels of the bottom, so the last line was painted.
    const QImage picture = third->grab().toImage();
    int lowestInk = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).lightness() < 100)
                lowestInk = y;
        }
    }
    QVERIFY2(lowestInk >= third->height() - third->fontMetrics().height() - 4, qPrintable(QString::number(lowestInk)));

    // A click on the last line, inside its first character, picks the option; one in the
    // empty row beside a short option does not.
    const int textStart = third->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                          + third->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 4
                          + third->fontMetrics().horizontalAdvance(QChar(0x5b57)) / 2;
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(textStart, third->height() - 6));
    QVERIFY(third->isChecked());
    QAbstractButton* shortOne = optionOf(panels(form).first(), "B");
    // A click in the empty space at the right end of the short option must not pick it.
    QTest::mouseClick(shortOne, Qt::LeftButton, {}, QPoint(shortOne->width() - 10, shortOne->height() / 2));
    QVERIFY(!shortOne->isChecked());
    int unanswered = 0;
    // The saved answer is C alone, the only option picked.
    QVERIFY(form->pickAnswer(unanswered));
    QCOMPARE(items(DataPipe::cryptReadXml(workingCopyPath(m_examId, "1001"))).first().attribute("answer"),
             QString("C"));
    closeWindows();
}

void TestExamPaperForm::picturesFitThePaper()
{
    // A photo wider than any screen, attached to a question and inside a question's
    // text, and a small picture.
    QVERIFY(QDir().mkpath("attach"));
    // A 3000 by 600 image has a 5.0 aspect ratio, wider than every screen main sets up; the small
    // one is 120 by 40.
    QImage wide(3000, 600, QImage::Format_RGB32);
    wide.fill(Qt::darkBlue);
    QVERIFY(wide.save("attach/wide.png"));
    QImage small(120, 40, QImage::Format_RGB32);
    small.fill(Qt::darkRed);
    QVERIFY(small.save("attach/small.png"));
    HandPaper paper("图片卷");
    paper.add("1", QString::fromUtf8("看图作答。"), "A", QString(), {"甲", "乙"});
    // The attachment is named without the attach directory; the question text refers to its images
    // by their path under attach.
    paper.doc.documentElement().lastChildElement().setAttribute("file", "wide.png");
    paper.add("1", QString::fromUtf8("小图：<img src=\"attach/small.png\"/>"), "A", QString(), {"甲", "乙"});
    paper.add("1", QString::fromUtf8("题干中的图：<img src=\"attach/wide.png\"/>"), "A", QString(), {"甲", "乙"});
    QVERIFY(DataPipe::cryptWriteXml(paper.doc, workingCopyPath(m_examId, "1001")));
    exec("update exam_examnee set onlineState='1', retryTimes=0 where examneeId='1001'");

    QPointer<ExamPaperForm> form = start(listedExam("1001"));
    QVERIFY(form);
    auto* area = form->findChild<QScrollArea*>("scrollArea");
    // Returns the width and height set on the first image in the text's document, or an empty size
    // when no image, or none with a size, is found.
    const auto pictureSize = [](QTextBrowser* text) {
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                if (format.isImageFormat())
                    return QSizeF(format.toImageFormat().width(), format.toImageFormat().height());
            }
        }
        return QSizeF();
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        const QByteArray where = screen->name().toUtf8();
        QVERIFY2(showOn(form, screen), where);
        QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
        // The whole photo is in the text's width, at its own proportions, and the text
        // is as high as the photo needs.
        for (int wide : {0, 2}) {
            auto* wideText = panels(form).at(wide)->findChild<QTextBrowser*>("textBrowser");
            QTRY_VERIFY2(wideText->document()->size().width() <= wideText->viewport()->width(), where);
            const QSizeF shown = pictureSize(wideText);
            QVERIFY2(shown.width() > 0 && shown.width() < 3000, where);
            QVERIFY2(qAbs(shown.width() / shown.height() - 5.0) < 0.05, where);
            QTRY_VERIFY2(wideText->height() >= qCeil(wideText->document()->size().height()), where);
        }
        // A small picture keeps its size.
        auto* smallText = panels(form).at(1)->findChild<QTextBrowser*>("textBrowser");
        const QSizeF smallShown = pictureSize(smallText);
        // The small picture either has no size set, keeping its own, or is set to exactly 120 by
        // 40.
        QVERIFY2(smallShown.isEmpty() || smallShown == QSizeF(120, 40), where);
    }
    closeWindows();
}

// The terminal's look (12-point text) on three screens side by side, of the sizes
// examination rooms have; the first one is the smallest.
int main(int argc, char* argv[])
{
    QTemporaryDir configDir;
    // The screens must be set up before QApplication is built, since the platform reads its
    // screens then; main gives up with 1 if they cannot be set up.
    if (!OffscreenScreens::use(configDir, {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}))
        return 1;
    QApplication app(argc, argv);
    QTranslator translator;
    // The terminal's translations and look are applied before any test builds a window.
    TerminalAppearance::apply(translator);
    TestExamPaperForm test;
    // Sets the source directory QFINDTESTDATA searches, which the test macros would otherwise set.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exampaperform.moc"
