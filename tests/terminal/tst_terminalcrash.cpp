// A terminal killed in the middle of an exam (terminal-sitter, SIGKILL) and the exam
// continued: the time used and the answers given are not lost, even when the service
// was away when they were given.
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using namespace Terminal;

namespace {

// Returns the first value the query yields, as a string.
QString scalar(const QString& sql)
{
    return DataPipe::execScalar(sql).toString();
}

// Builds the examinee's main window and takes the exam from the first card inside groupBox, or an
// empty entity when none is listed.
ExamInfoEntity listedExam(const QString& examneeId)
{
    MainWindow window(examneeId);
    const QList<ExamInfoWidget*> cards = window.findChild<QGroupBox*>("groupBox")->findChildren<ExamInfoWidget*>();
    return cards.isEmpty() ? ExamInfoEntity() : cards.first()->examInfo();
}

// Collects each panel's pickAnswer from the scroll area's content widget, including the # that
// headings return.
QStringList answersOf(ExamPaperForm* form)
{
    QStringList answers;
    for (QuestionPanel* panel : form->findChild<QScrollArea*>("scrollArea")->widget()->findChildren<QuestionPanel*>())
        answers.append(panel->pickAnswer());
    return answers;
}

// Reads the encrypted paper at exampaper/<exam>/<examinee>/paper_<examinee>.ep, one entry per
// child of the root; a missing answer attribute gives an empty string.
QStringList savedAnswers(const QString& examId, const QString& examneeId)
{
    QStringList answers;
    const QDomDocument paper = DataPipe::cryptReadXml(QString("./exampaper/%1/%2/paper_%2.ep").arg(examId, examneeId));
    for (QDomElement item = paper.documentElement().firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        answers.append(item.attribute("answer"));
    return answers;
}

// The sitter's last line starting with prefix, waited for; empty when none came in time.
QString waitForLine(QProcess& sitter, const QString& prefix, int timeoutMs = 20000)
{
    // Drains every buffered line and keeps the last one that matches, so a stream of USED lines
    // yields the newest. The wait ends early when 500 ms pass without data and the process has
    // exited. A matching line with nothing after the prefix counts as not found.
    QElapsedTimer clock;
    clock.start();
    QString found;
    while (clock.elapsed() < timeoutMs) {
        while (sitter.canReadLine()) {
            const QString line = QString::fromUtf8(sitter.readLine()).trimmed();
            if (line.startsWith(prefix))
                found = line.mid(prefix.size());
        }
        if (!found.isEmpty())
            return found;
        if (!sitter.waitForReadyRead(500) && sitter.state() == QProcess::NotRunning)
            break;
    }
    return QString();
}

} // namespace

class TestTerminalCrash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void killedTerminalLosesLittleTime();
    void answersSurviveServiceAndTerminalFailingTogether();

private:
    void startSitter(const QString& examneeId);
    void killSitter();

    ServiceFixture m_service;
    QTemporaryDir m_workDir;
    ScriptedPrompt m_prompt;
    QProcess m_sitter;
    QString m_examId;
};

void TestTerminalCrash::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

void TestTerminalCrash::init()
{
    // Every test gets a freshly started service and reads the id of the one exam in exam_list.
    QVERIFY(m_service.start(true));
    m_examId = scalar("select examId from exam_list");
    // Each test starts with no replies queued in the prompt.
    m_prompt.clear();
}

void TestTerminalCrash::cleanup()
{
    // The sitter is killed before windows are torn down, and the service is stopped last.
    killSitter();
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ExamPaperForm*>(widget) || qobject_cast<PaperViewFrm*>(widget)
            || qobject_cast<MessageTips*>(widget))
            windows.append(widget);
    }
    // Deleting through QPointer skips windows already destroyed while earlier ones were deleted.
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    m_service.stop();
}

void TestTerminalCrash::startSitter(const QString& examneeId)
{
    // The sitter runs offscreen in the temporary folder. Its stderr is forwarded and its stdout is
    // read line by line by waitForLine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    m_sitter.setProcessEnvironment(env);
    m_sitter.setWorkingDirectory(m_workDir.path());
    m_sitter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The sitter receives the service port and the examinee id.
    m_sitter.start(QCoreApplication::applicationDirPath() + "/terminal-sitter",
                   {QString::number(m_service.port()), examneeId});
    // Ready only once it has printed a STARTED line.
    QVERIFY(m_sitter.waitForStarted(5000));
    QVERIFY(!waitForLine(m_sitter, "STARTED ").isEmpty());
}

void TestTerminalCrash::killSitter()
{
    // kill gives the terminal no chance to save; waitForFinished waits until the process has
    // ended.
    if (m_sitter.state() == QProcess::NotRunning)
        return;
    m_sitter.kill();
    m_sitter.waitForFinished(5000);
}

void TestTerminalCrash::killedTerminalLosesLittleTime()
{
    startSitter("1002");
    // A QVERIFY failing inside startSitter returns only from the helper, so the test checks for
    // failure itself.
    if (QTest::currentTestFailed())
        return;
    // A quarter of a minute into the attempt, between two minute marks.
    int used = 0;
    // USED lines are read until the attempt reports at least 15 seconds.
    while (used < 15) {
        const QString line = waitForLine(m_sitter, "USED ");
        QVERIFY(!line.isEmpty());
        used = line.toInt();
    }
    killSitter();

    // The stored time may lag by up to 10 seconds or lead by 1; for used 15 it must lie between 5
    // and 16.
    const int recorded = scalar("select usedTime from exam_examnee where examneeId='1002'").toInt();
    QVERIFY2(recorded >= used - 10 && recorded <= used + 1,
             qPrintable(QString("used %1 s, recorded %2 s").arg(used).arg(recorded)));

    QPointer<ExamPaperForm> form = new ExamPaperForm;
    QVERIFY(form->setExamPaper(listedExam("1002"), -1));
    // This assumes a 30-minute exam. With used 15, at most 1800 − 5 = 1795 seconds may remain, so
    // the continued attempt does not restart the clock.
    const int left = 30 * 60 - form->findChild<ZevanoTimer*>("timer")->usedSeconds();
    QVERIFY2(left <= 30 * 60 - (used - 10), qPrintable(QString("%1 s left after %2 s used").arg(left).arg(used)));
    delete form;
}

void TestTerminalCrash::answersSurviveServiceAndTerminalFailingTogether()
{
    startSitter("1001");
    if (QTest::currentTestFailed())
        return;
    // The service goes away, the examinee answers every question, then the terminal dies.
    m_service.pause();
    // The command goes to the sitter's stdin, and the sitter replies with its answers as a JSON
    // array.
    m_sitter.write("answer\n");
    QStringList answers;
    for (const QJsonValue& answer : QJsonDocument::fromJson(waitForLine(m_sitter, "ANSWERS ").toUtf8()).array())
        answers.append(answer.toString());
    QCOMPARE(answers.size(), 7);
    QVERIFY(!answers.contains(QString()));
    // The answers must reach the on-disk journal within 5 seconds, before the kill, while the
    // service is paused.
    QTRY_COMPARE_WITH_TIMEOUT(AnswerJournal::read(m_examId, "1001").answers, answers, 5000);
    killSitter();

    // Both come back; the continued attempt has every answer and sends them with its next save.
    QVERIFY(m_service.resume());
    // With the service paused, the stored paper still holds seven empty answers.
    QCOMPARE(savedAnswers(m_examId, "1001"), QStringList(7, QString()));
    QPointer<ExamPaperForm> form = new ExamPaperForm;
    QVERIFY(form->setExamPaper(listedExam("1001"), -1));
    form->show();
    // The answers on screen come from the journal, since the service never received them.
    QCOMPARE(answersOf(form), answers);
    QTRY_COMPARE_WITH_TIMEOUT(savedAnswers(m_examId, "1001"), answers, 15000);

    // Handed in, the journal has served its purpose.
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
    QTRY_VERIFY(form.isNull());
    // State 9 is what this test expects in onlineState after the hand-in.
    QCOMPARE(scalar("select onlineState from exam_examnee where examneeId='1001'"), QString("9"));
    // After the hand-in the journal file no longer exists.
    QVERIFY(!QFile::exists(AnswerJournal::path(m_examId, "1001")));
}

QTEST_MAIN(TestTerminalCrash)
#include "tst_terminalcrash.moc"

