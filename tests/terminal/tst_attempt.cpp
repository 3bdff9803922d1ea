// What one exam attempt records and shows, against the real service: the hand-in's
// proof on the enrolment row, the minimum time, the marked paper after the hand-in,
// which of the terminal's journal and the service's working copy a continued attempt
// takes.
#include "answerjournal.h"
#include "datapipe.h"
#include "examinfowidget.h"
#include "exampaperform.h"
#include "mainwindow.h"
#include "messagetips.h"
#include "paperviewfrm.h"
#include "questionpanel.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "zevanotimer.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QtTest>

using namespace Terminal;

namespace {

// Reads one value through DataPipe::execScalar, as text.
QString scalar(const QString& sql)
{
    return DataPipe::execScalar(sql).toString();
}

void exec(const QString& sql)
{
    // Fails the test and names the statement when it reports no affected row, so a setup statement
    // that matches nothing cannot pass unnoticed.
    QVERIFY2(DataPipe::execCommand(sql) >= 1, qPrintable(sql));
}

ExamInfoEntity listedExam(const QString& examneeId)
{
    // The home window exists only long enough to read its first exam card. An examinee with no
    // listed exam gets a default ExamInfoEntity, which start() then fails to open.
    MainWindow window(examneeId);
    const QList<ExamInfoWidget*> cards = window.findChild<QGroupBox*>("groupBox")->findChildren<ExamInfoWidget*>();
    return cards.isEmpty() ? ExamInfoEntity() : cards.first()->examInfo();
}

QuestionPanel* firstPanel(ExamPaperForm* form)
{
    // value(0) yields nullptr when the paper has no question panels.
    return form->findChild<QScrollArea*>("scrollArea")->widget()->findChildren<QuestionPanel*>().value(0);
}

// Answers the first question (single choice) with the option at that position.
void choose(ExamPaperForm* form, const QString& letter)
{
    // Clicks the radio button whose status tip is the option letter, so the form's own click
    // handling records the answer.
    for (QRadioButton* button : firstPanel(form)->findChildren<QRadioButton*>()) {
        if (button->statusTip() == letter)
            button->click();
    }
}

QList<PaperViewFrm*> viewers()
{
    QList<PaperViewFrm*> found;
    // Only visible viewers count, so a viewer that was created but hidden does not satisfy a
    // "shown" expectation.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<PaperViewFrm*>(widget); viewer && viewer->isVisible())
            found.append(viewer);
    }
    return found;
}

} // namespace

class TestAttempt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void handInNeedsTheEnrolmentRow_data();
    void handInNeedsTheEnrolmentRow();
    void minimumTimeIsFullMinutesUsed_data();
    void minimumTimeIsFullMinutesUsed();
    void paperAfterHandInHidesKeysWhileAttemptsAreLeft_data();
    void paperAfterHandInHidesKeysWhileAttemptsAreLeft();
    void workingCopySavedElsewhereBeatsAnOlderJournal();
    void journalOfAnEarlierAttemptIsDropped();

private:
    QPointer<ExamPaperForm> start(const QString& examneeId);
    void handIn(ExamPaperForm* form);

    ServiceFixture m_service;
    QTemporaryDir m_workDir;
    ScriptedPrompt m_prompt;
    QString m_examId;
};

void TestAttempt::initTestCase()
{
    // The temporary directory becomes the current directory, and the journal tests switch away
    // from it and back to stand for two terminals.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

void TestAttempt::init()
{
    // Each test function gets a new service with demo data. Clearing the prompt record means
    // asked() counts only this test's dialogs.
    QVERIFY(m_service.start(true));
    m_examId = scalar("select examId from exam_list");
    m_prompt.clear();
}

void TestAttempt::cleanup()
{
    // Windows are collected as QPointers before deleting, because deleting one can delete another;
    // that pointer then reads null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ExamPaperForm*>(widget) || qobject_cast<PaperViewFrm*>(widget)
            || qobject_cast<MessageTips*>(widget))
            windows.append(widget);
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    m_service.stop();
}

QPointer<ExamPaperForm> TestAttempt::start(const QString& examneeId)
{
    // A QPointer lets callers see the form delete itself after a hand-in or a close.
    QPointer<ExamPaperForm> form = new ExamPaperForm;
    if (!form->setExamPaper(listedExam(examneeId), -1)) {
        delete form;
        return nullptr;
    }
    form->show();
    return form;
}

void TestAttempt::handIn(ExamPaperForm* form)
{
    // The commit button asks for confirmation first; the queued Yes answers it.
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
}

void TestAttempt::handInNeedsTheEnrolmentRow_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QString>("repair");
    // Each row removes examinee 1003's enrolment row, by deleting it or renumbering it, and the
    // second column puts it back.
    QTest::newRow("enrolment deleted")
        << "delete from exam_examnee where examneeId='1003'"
        << "insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState) select '1003',examId,0,1,'1' from exam_list";
    QTest::newRow("examinee number changed") << "update exam_examnee set examneeId='1003x' where examneeId='1003'"
                                             << "update exam_examnee set examneeId='1003' where examneeId='1003x'";
}

void TestAttempt::handInNeedsTheEnrolmentRow()
{
    QFETCH(QString, loss);
    QFETCH(QString, repair);
    QPointer<ExamPaperForm> form = start("1003");
    QVERIFY(form);
    exec(loss);

    // Nothing records the end of the attempt: the examinee is told and may try again.
    handIn(form);
    // With no row to record the hand-in, the form stays open with the commit button enabled, and
    // no marked paper opens.
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("交卷失败"));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(form->findChild<QPushButton*>("btnCommit")->isEnabled());
    QVERIFY(viewers().isEmpty());

    exec(repair);
    handIn(form);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("考试完成"));
    QTRY_VERIFY(form.isNull());
    // After the repaired hand-in the form deletes itself, and the enrolment row's onlineState is
    // set to 9.
    QCOMPARE(scalar("select onlineState from exam_examnee where examneeId='1003'"), QString("9"));
}

void TestAttempt::minimumTimeIsFullMinutesUsed_data()
{
    QTest::addColumn<int>("minimum");
    // The sixth option field is the minimum in minutes, which the refusal text repeats.
    QTest::addColumn<int>("usedBefore");  // seconds used before the attempt was continued
    QTest::newRow("one minute") << 1 << 0;
    QTest::newRow("thirty minutes") << 30 << 0;
    QTest::newRow("continued attempt") << 30 << 1000;
}

void TestAttempt::minimumTimeIsFullMinutesUsed()
{
    QFETCH(int, minimum);
    QFETCH(int, usedBefore);
    exec(QString("update exam_list set option='0|0|0|0|0|%1', timeSpan=60").arg(minimum));
    QPointer<ExamPaperForm> form = start("1003");
    QVERIFY(form);
    if (usedBefore > 0) {
        form->close();
        QTRY_VERIFY(form.isNull());
        exec(QString("update exam_examnee set usedTime=%1 where examneeId='1003'").arg(usedBefore));
        form = start("1003");
        QVERIFY(form);
    }
    auto* timer = form->findChild<ZevanoTimer*>("timer");
    const QString refusal = QString::fromUtf8("交卷时间未到，请至少超过 %1 分钟。").arg(minimum);

    // Ticks until one second short of the minimum. For example, minimum 30 with usedBefore 1000
    // gives 799 ticks, reaching 1799 of 1800 seconds, because the continued attempt counts on from
    // usedTime.
    for (int second = usedBefore; second < minimum * 60 - 1; ++second)
        timer->tick();
    form->findChild<QPushButton*>("btnCommit")->click();
    // A commit that comes too early shows only the refusal, not the confirmation.
    QCOMPARE(m_prompt.asked().size(), 1);
    QCOMPARE(m_prompt.last().text, refusal);

    // The last second of the minimum.
    timer->tick();
    m_prompt.clear();
    handIn(form);
    // The two prompts are the queued confirmation and the completion message.
    QCOMPARE(m_prompt.asked().size(), 2);
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("考试完成。"));
    QTRY_VERIFY(form.isNull());
}

void TestAttempt::paperAfterHandInHidesKeysWhileAttemptsAreLeft_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("retryTimes");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("keys");
    // Keys are shown only on the last attempt, so remaining retries cannot profit from seeing the
    // answers; with the second option field at 0 no viewer opens at all.
    QTest::newRow("second attempt left") << "1|1|0|0|0|0" << 2 << true << false;
    QTest::newRow("last attempt") << "1|1|0|0|0|0" << 1 << true << true;
    QTest::newRow("papers not shown") << "1|0|0|0|0|0" << 1 << false << false;
}

void TestAttempt::paperAfterHandInHidesKeysWhileAttemptsAreLeft()
{
    QFETCH(QString, option);
    QFETCH(int, retryTimes);
    QFETCH(bool, shown);
    QFETCH(bool, keys);
    exec(QString("update exam_list set option='%1'").arg(option));
    exec(QString("update exam_examnee set retryTimes=%1 where examneeId='1001'").arg(retryTimes));
    QPointer<ExamPaperForm> form = start("1001");
    QVERIFY(form);
    handIn(form);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("考试完成"));
    QTRY_VERIFY(form.isNull());

    const QList<PaperViewFrm*> opened = viewers();
    QCOMPARE(opened.size(), shown ? 1 : 0);
    if (!shown)
        return;
    const QString text = opened.first()->findChild<QTextBrowser*>("textBrowser")->toPlainText();
    QVERIFY(text.contains(QString::fromUtf8("得分：")));
    QVERIFY(text.contains(QString::fromUtf8("考生答案：")));
    QCOMPARE(text.contains(QString::fromUtf8("正确答案")), keys);
}

void TestAttempt::workingCopySavedElsewhereBeatsAnOlderJournal()
{
    QPointer<ExamPaperForm> form = start("1001");
    QVERIFY(form);
    choose(form, "A");
    // QTRY_COMPARE waits for the journal to record "A" before the form closes.
    QTRY_COMPARE(AnswerJournal::read(m_examId, "1001").answers.value(0), QString("A"));
    form->close();
    QTRY_VERIFY(form.isNull());

    // Continued at another terminal, with another answer saved there.
    QTemporaryDir otherTerminal;
    // A fresh current directory stands for another terminal with no journal of its own. The "A"
    // that is shown there comes from the service's working copy.
    QVERIFY(QDir::setCurrent(otherTerminal.path()));
    form = start("1001");
    QVERIFY(form);
    QCOMPARE(firstPanel(form)->pickAnswer(), QString("A"));
    choose(form, "B");
    form->close();
    QTRY_VERIFY(form.isNull());

    // Back at the first terminal, whose journal still says "A".
    QVERIFY(QDir::setCurrent(m_workDir.path()));
    // This terminal's journal still holds the older "A", yet the continued attempt shows "B", so
    // the service's working copy wins.
    QCOMPARE(AnswerJournal::read(m_examId, "1001").answers.value(0), QString("A"));
    form = start("1001");
    QVERIFY(form);
    QCOMPARE(firstPanel(form)->pickAnswer(), QString("B"));
}

void TestAttempt::journalOfAnEarlierAttemptIsDropped()
{
    QPointer<ExamPaperForm> form = start("1001");
    QVERIFY(form);
    choose(form, "A");
    QTRY_COMPARE(AnswerJournal::read(m_examId, "1001").answers.value(0), QString("A"));
    // The terminal dies; the office hands the paper in on the examinee's behalf.
    delete form;
    exec("update exam_examnee set onlineState='9' where examneeId='1001'");

    form = start("1001");
    QVERIFY(form);
    // Once the attempt is marked handed in, the new attempt removes the old journal rather than
    // restoring its "A".
    QVERIFY(!QFile::exists(AnswerJournal::path(m_examId, "1001")));
    QVERIFY(firstPanel(form)->pickAnswer().isEmpty());
    form->close();
    QTRY_VERIFY(form.isNull());
    // A second reopening confirms that the dropped answer does not return from the service's copy
    // either.
    form = start("1001");
    QVERIFY(form);
    QVERIFY(firstPanel(form)->pickAnswer().isEmpty());
}

// QTEST_MAIN creates a QApplication, which the widgets under test need; the worker pool test runs
// without one.
QTEST_MAIN(TestAttempt)
#include "tst_attempt.moc"
