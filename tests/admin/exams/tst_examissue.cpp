/*
 * Tests the dialog that publishes a new exam or edits an existing one, running it against a live
 * service and checking the exam_list rows it writes. For a new exam, the dialog is built from a
 * template id, a bank id and a template name. To edit, it is default-built and then loaded with
 * setExamInfo. Each test presses Ok through clickOk and reads the stored columns back through
 * rowOf. ScriptedPrompt, created anew in init, holds the answers queued with push and records
 * every prompt through last() and asked(). storeExam seeds an editable exam set to draw from fixed
 * papers, so it first gives both ids it names a fixed paper.
 */
#include "../modaldriver.h"
#include "consoletestmain.h"
#include "examissue.h"
#include "examtestkit.h"
#include "modeselectdlg.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>
#include <memory>

using namespace Console;

using namespace ExamTestKit;

// Publishing and editing exams.
class TestExamIssue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newExamProposesNameWindowAndDefaults();
    void optionStringRoundTrip_data();
    void optionStringRoundTrip();
    void editingStoresChangedValues();
    void savingWithTheServiceAwayIsTold_data();
    void savingWithTheServiceAwayIsTold();
    void shorteningAnExamBeingSatAsksFirst_data();
    void shorteningAnExamBeingSatAsksFirst();
    void endNotAfterStartIsRefused();
    void emptyNameDisablesOk();
    void choosingTemplateWhileEditing();
    void drawingFromFixedPapersNeedsSome_data();
    void drawingFromFixedPapersNeedsSome();

private:
    QString storeExam(const QString& option);
    QString rowOf(const QString& examId, const QString& columns);
    static bool addFixedPaper(const QString& modeId);
    void clickOk(ExamIssue& dialog);

    ServiceFixture m_service;
    ScriptedPrompt* m_prompt = nullptr;
};

void TestExamIssue::initTestCase()
{
    // Makes QStandardPaths use its test locations, so nothing the dialog saves reaches the user's
    // real directories.
    QStandardPaths::setTestModeEnabled(true);
}

void TestExamIssue::init()
{
    // The tests expect exam_list to hold only the demo exam at the start: emptyNameDisablesOk
    // counts 1 and editingStoresChangedValues counts 2. So the service is started anew before
    // every test function and data row, and cleanup stops it.
    QVERIFY(m_service.start(true));
    // A fresh prompt per test, so last() and asked() see only this test's prompts.
    m_prompt = new ScriptedPrompt;
}

void TestExamIssue::cleanup()
{
    delete m_prompt;
    m_prompt = nullptr;
    m_service.stop();
}

// Returns the new exam's id, or an empty string if either fixed paper or the exam row fails to
// insert. Callers check for that with isEmpty.
QString TestExamIssue::storeExam(const QString& option)
{
    const QString examId = "e0e1e2e3e4e5";
    // The exam draws from fixed papers: both templates it may use have one.
    if (!addFixedPaper(demoTemplateId()) || !addFixedPaper(demoBankId()))
        return QString();
    // paperGiveType '1' and trainMode '1' are what editingStoresChangedValues later sees as
    // rdbChoose and rdbTrainMode checked. The option text is passed through unchanged, so each
    // optionStringRoundTrip row decides what the dialog parses.
    const int stored = DataPipe::execCommand(
        QString("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,"
                "option,notice) values('%1','月考','2026-03-01 08:00:00','2026-03-01 10:00:00',90,'%2','%3','1','1','%4','带好证件')")
            .arg(examId, demoTemplateId(), demoBankId(), option));
    // execCommand's result is compared with 1, so the id is returned only when exactly one row
    // went in.
    return stored == 1 ? examId : QString();
}

bool TestExamIssue::addFixedPaper(const QString& modeId)
{
    // The paper id is the template id prefixed with p, so each template gets its own mode_paper
    // row. The paper always belongs to the demo bank.
    return DataPipe::execCommand(QString("insert into mode_paper(paperId,paperName,modeId,storeId,score) "
                                         "values('p%1','卷','%1','%2',20)")
                                     .arg(modeId, demoBankId()))
           == 1;
}

QString TestExamIssue::rowOf(const QString& examId, const QString& columns)
{
    // columns is spliced into the select list as given, so callers can join several fields with ||
    // and '|' and check them in one comparison.
    return scalar(QString("select %1 from exam_list where examId='%2'").arg(columns, examId));
}

void TestExamIssue::clickOk(ExamIssue& dialog)
{
    // Clicking the real Ok button takes the same path as a user's click. That is also why a
    // disabled button makes the click do nothing, which emptyNameDisablesOk works around by
    // invoking the slot directly.
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}

void TestExamIssue::newExamProposesNameWindowAndDefaults()
{
    const QString modeId = demoTemplateId();
    ExamIssue dialog(modeId, demoBankId(), "期中试卷");
    // The proposed exam name comes from the template name passed in, 期中试卷 giving 期中考试.
    QCOMPARE(dialog.findChild<QLineEdit*>("txtExamName")->text(), QString("期中考试"));
    QCOMPARE(dialog.findChild<QLineEdit*>("txtModeName")->text(), QString("期中试卷"));
    const QDate today = QDate::currentDate();
    QCOMPARE(dialog.findChild<QDateTimeEdit*>("dtStart")->dateTime(), QDateTime(today, QTime(0, 0)));
    // The default window runs from today at midnight to midnight two days later, with a 60-minute
    // length.
    QCOMPARE(dialog.findChild<QDateTimeEdit*>("dtEnd")->dateTime(), QDateTime(today.addDays(2), QTime(0, 0)));
    QCOMPARE(dialog.findChild<QSpinBox*>("spnSpan")->value(), 60);
    QVERIFY(dialog.findChild<QRadioButton*>("rdbExamMode")->isChecked());
    QVERIFY(dialog.findChild<QRadioButton*>("rdbRandom")->isChecked());
    QVERIFY(dialog.findChild<QPushButton*>("btnSelectPaper")->isHidden());
    QVERIFY(dialog.findChild<QCheckBox*>("chkSingleMode")->isHidden());
    QCOMPARE(dialog.getOptionString(), QString("1|1|0|0|0|0"));

    // Single quotes in the name and notice check that saving escapes them. The lookup below
    // doubles the quote, as SQL needs, to find the row.
    dialog.findChild<QLineEdit*>("txtExamName")->setText("期中'考试");
    dialog.findChild<QTextEdit*>("textEdit")->setPlainText("不得携带'资料'");
    clickOk(dialog);

    QCOMPARE(m_prompt->last().text, QString("考试发布成功! 请到考务管理模块添加考试人员，进行考务安排。"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString examId = scalar("select examId from exam_list where examName='期中''考试'");
    // The dialog makes its own exam id, and it must be 12 characters long.
    QCOMPARE(examId.size(), 12);
    QCOMPARE(rowOf(examId, "startDate||'|'||endDate||'|'||timeSpan"),
             QString("%1 00:00:00|%2 00:00:00|60").arg(today.toString("yyyy-MM-dd"), today.addDays(2).toString("yyyy-MM-dd")));
    // paperGiveType and trainMode are joined without a separator, so 00 means random drawing in
    // exam mode, matching the default radio buttons.
    QCOMPARE(rowOf(examId, "modeId||'|'||storeId||'|'||paperGiveType||trainMode"),
             QString("%1|%2|00").arg(modeId, demoBankId()));
    QCOMPARE(rowOf(examId, "option"), QString("1|1|0|0|0|0"));
    QCOMPARE(rowOf(examId, "notice"), QString("不得携带'资料'"));
}

void TestExamIssue::optionStringRoundTrip_data()
{
    // stored is the option text put in the row; boxes are the five expected check states in the
    // order of names in the test; minutes is spnMinTime; saved is the option text after Ok.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<bool>>("boxes");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("saved");
    // A well-formed six-part string maps part by part: 0|1|1|0|1|15 checks boxes two, three and
    // five and sets 15 minutes, then saves unchanged.
    QTest::newRow("all five flags") << "0|1|1|0|1|15" << QList<bool>{false, true, true, false, true} << 15 << "0|1|1|0|1|15";
    // Empty text and a five-part string both leave the defaults, which save back as 1|1|0|0|0|0
    // and replace what was stored.
    QTest::newRow("empty keeps defaults") << "" << QList<bool>{true, true, false, false, false} << 0 << "1|1|0|0|0|0";
    QTest::newRow("five parts keep defaults") << "0|0|1|1|1" << QList<bool>{true, true, false, false, false} << 0 << "1|1|0|0|0|0";
    // A stored 250 minutes shows as 99 in the spin box, and 99 is what gets saved.
    QTest::newRow("minutes clamped") << "1|0|0|1|0|250" << QList<bool>{true, false, false, true, false} << 99 << "1|0|0|1|0|99";
}

void TestExamIssue::optionStringRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(QList<bool>, boxes);
    QFETCH(int, minutes);
    QFETCH(QString, saved);
    const QString examId = storeExam(stored);
    QVERIFY(!examId.isEmpty());
    ExamIssue dialog;
    dialog.setExamInfo(examId);
    const QStringList names{"chkSeeGrade", "chkSeePaper", "chkDisrupt", "chkScanCard", "chkSingleMode"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(dialog.findChild<QCheckBox*>(names[i])->isChecked(), boxes[i]);
    QCOMPARE(dialog.findChild<QSpinBox*>("spnMinTime")->value(), minutes);
    // chkSingleMode stays hidden even when its stored flag is set and checked. The first row shows
    // that flag is still saved back.
    QVERIFY(dialog.findChild<QCheckBox*>("chkSingleMode")->isHidden());

    clickOk(dialog);
    QCOMPARE(m_prompt->last().text, QString("考试信息修改成功! "));
    QCOMPARE(rowOf(examId, "option"), saved);
}

// The stored row is loaded into every field, then changed and saved. The final count of 2 (the
// demo exam plus this one) shows an edit updates the row rather than adding one.
void TestExamIssue::editingStoresChangedValues()
{
    const QString examId = storeExam("1|1|0|0|0|0");
    ExamIssue dialog;
    dialog.setExamInfo(examId);
    QCOMPARE(dialog.findChild<QLineEdit*>("txtExamName")->text(), QString("月考"));
    // The template's name is looked up from the stored modeId, not taken from the exam row.
    QCOMPARE(dialog.findChild<QLineEdit*>("txtModeName")->text(), QString("安全知识测验卷"));
    QCOMPARE(dialog.findChild<QDateTimeEdit*>("dtStart")->dateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    QCOMPARE(dialog.findChild<QSpinBox*>("spnSpan")->value(), 90);
    QVERIFY(dialog.findChild<QRadioButton*>("rdbTrainMode")->isChecked());
    QVERIFY(dialog.findChild<QRadioButton*>("rdbChoose")->isChecked());
    QVERIFY(!dialog.findChild<QPushButton*>("btnSelectPaper")->isHidden());
    QCOMPARE(dialog.findChild<QTextEdit*>("textEdit")->toPlainText(), QString("带好证件"));

    dialog.findChild<QLineEdit*>("txtExamName")->setText("三月'月考");
    dialog.findChild<QRadioButton*>("rdbExamMode")->setChecked(true);
    dialog.findChild<QRadioButton*>("rdbRandom")->setChecked(true);
    dialog.findChild<QSpinBox*>("spnSpan")->setValue(45);
    dialog.findChild<QDateTimeEdit*>("dtEnd")->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(18, 30)));
    clickOk(dialog);

    QCOMPARE(rowOf(examId, "examName||'|'||endDate||'|'||timeSpan||'|'||paperGiveType||trainMode"),
             QString("三月'月考|2026-03-02 18:30:00|45|00"));
    QCOMPARE(count("select count(*) from exam_list"), 2);
}

void TestExamIssue::savingWithTheServiceAwayIsTold_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("new exam") << false;
    QTest::newRow("edited exam") << true;
}

void TestExamIssue::savingWithTheServiceAwayIsTold()
{
    QFETCH(bool, editing);
    const QString examId = storeExam("1|1|0|0|0|0");
    // Both kinds of dialog are created the same way, so one body covers publishing and editing.
    auto dialog = editing ? std::make_unique<ExamIssue>()
                          : std::make_unique<ExamIssue>(demoTemplateId(), demoBankId(), "期中试卷");
    if (editing)
        dialog->setExamInfo(examId);
    dialog->findChild<QLineEdit*>("txtExamName")->setText("补考");
    const int exams = count("select count(*) from exam_list");
    // whileAway runs the click while the service cannot be reached and returns whether that setup
    // succeeded.
    QVERIFY(m_service.whileAway([&] { clickOk(*dialog); }));
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    // Nothing was added and the stored exam keeps its name. This holds in the new-exam row too,
    // where the stored exam only serves as a witness.
    QCOMPARE(count("select count(*) from exam_list"), exams);
    QCOMPARE(rowOf(examId, "examName"), QString("月考"));
}

void TestExamIssue::shorteningAnExamBeingSatAsksFirst_data()
{
    QTest::addColumn<QString>("sitting"); // onlineState of the one enrolled examinee
    QTest::addColumn<int>("span");        // the new length; the stored one is 90
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("stored");
    // Trace of the first row: one examinee with onlineState 1, length cut from 90 to 9, the
    // question answered No. timeSpan stays 90 and the dialog is rejected.
    QTest::newRow("shorter, refused") << "1" << 9 << true << QMessageBox::No << 90;
    QTest::newRow("shorter, confirmed") << "1" << 60 << true << QMessageBox::Yes << 60;
    QTest::newRow("longer") << "1" << 99 << false << QMessageBox::NoButton << 99;
    // onlineState 9 is not counted as sitting, so cutting to 60 is saved without a question.
    QTest::newRow("shorter, nobody sitting") << "9" << 60 << false << QMessageBox::NoButton << 60;
}

// The terminals of those sitting an exam follow its length: a slip of the keys (90 to 9)
// would end their exams at once.
void TestExamIssue::shorteningAnExamBeingSatAsksFirst()
{
    QFETCH(QString, sitting);
    QFETCH(int, span);
    QFETCH(bool, asked);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, stored);
    const QString examId = storeExam("1|1|0|0|0|0");
    // Enrols a single examinee so the question names exactly one.
    QCOMPARE(DataPipe::execCommand(QString("insert into exam_examnee(examneeId,examId,onlineState) values('1001','%1','%2')")
                                       .arg(examId, sitting)),
             1);
    ExamIssue dialog;
    dialog.setExamInfo(examId);
    dialog.findChild<QSpinBox*>("spnSpan")->setValue(span);
    // Only rows that expect the question queue an answer.
    if (asked)
        m_prompt->push(answer);
    clickOk(dialog);

    // A length counts as saved when the stored value equals the one typed. For the refused row, 90
    // != 9 gives one prompt. For the confirmed row, 60 == 60 gives two: the question and the
    // success message.
    const bool saved = stored == span;
    // The question, if any, then the saved exam's confirmation.
    QCOMPARE(m_prompt->asked().size(), int(asked) + int(saved));
    if (asked) {
        QCOMPARE(m_prompt->asked().first().text,
                 QString("有 1 名考生正在考试。缩短考试时量后，他们的考试随之缩短，时间已经用完的考生将立即交卷。\n确定保存吗？"));
    }
    QCOMPARE(rowOf(examId, "timeSpan").toInt(), stored);
    // A refused save leaves the dialog Rejected rather than accepting it.
    QCOMPARE(dialog.result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
}

void TestExamIssue::endNotAfterStartIsRefused()
{
    ExamIssue dialog(demoTemplateId(), demoBankId(), "期中试卷");
    const QDateTime start(QDate(2026, 5, 1), QTime(9, 0));
    dialog.findChild<QDateTimeEdit*>("dtStart")->setDateTime(start);
    // The end is set equal to the start: equal times also count as not after.
    dialog.findChild<QDateTimeEdit*>("dtEnd")->setDateTime(start);
    clickOk(dialog);

    QCOMPARE(m_prompt->last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(m_prompt->last().text, QString("考试结束时间必须晚于开始时间。"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // No row under the proposed name shows the warning stopped the save.
    QCOMPARE(count("select count(*) from exam_list where examName='期中考试'"), 0);
}

void TestExamIssue::emptyNameDisablesOk()
{
    ExamIssue dialog(demoTemplateId(), demoBankId(), "期中试卷");
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    auto* name = dialog.findChild<QLineEdit*>("txtExamName");
    // Clearing the name must disable Ok at once.
    name->clear();
    QVERIFY(!ok->isEnabled());
    // Calling the slot directly skips the disabled button. It must still store nothing and raise
    // no prompt; the count of 1 is the demo exam alone.
    QMetaObject::invokeMethod(&dialog, "on_buttonBox_accepted");
    QCOMPARE(count("select count(*) from exam_list"), 1);
    QVERIFY(m_prompt->asked().isEmpty());
    name->setText("补考");
    QVERIFY(ok->isEnabled());
}

void TestExamIssue::choosingTemplateWhileEditing()
{
    const QString examId = storeExam("1|1|0|0|0|0");
    const QString defaultId = demoBankId();
    ExamIssue dialog;
    dialog.setExamInfo(examId);

    {
        // Nothing ticked: the template stays.
        ModalAnswer<ModeSelectDlg> none([](ModeSelectDlg* chooser) { chooser->findChild<QPushButton*>("btnOK")->click(); });
        dialog.findChild<QPushButton*>("btnSelectPaper")->click();
        QVERIFY(none.given());
    }
    QCOMPARE(dialog.findChild<QLineEdit*>("txtModeName")->text(), QString("安全知识测验卷"));
    {
        ModalAnswer<ModeSelectDlg> pick([](ModeSelectDlg* chooser) {
            auto* list = chooser->findChild<QListWidget*>("listWidget");
            // Ticks the entry by its exact text; first() expects the list to contain it.
            list->findItems("安全生产知识", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
            chooser->findChild<QPushButton*>("btnOK")->click();
        });
        dialog.findChild<QPushButton*>("btnSelectPaper")->click();
        QVERIFY(pick.given());
    }
    QCOMPARE(dialog.findChild<QLineEdit*>("txtModeName")->text(), QString("安全生产知识"));
    clickOk(dialog);
    // Picking that entry sets modeId to the demo bank's id, the same as storeId.
    QCOMPARE(rowOf(examId, "modeId||'|'||storeId"), QString("%1|%1").arg(defaultId));
}

void TestExamIssue::drawingFromFixedPapersNeedsSome_data()
{
    QTest::addColumn<bool>("editing");
    // Only a new template with no fixed paper is used, so fixed decides whether drawing from fixed
    // papers is possible.
    QTest::addColumn<bool>("fixed");      // the template has a fixed paper
    QTest::addColumn<bool>("choose");     // 从固化试卷抽取
    QTest::addColumn<bool>("stored");
    QTest::newRow("new, no fixed paper") << false << false << true << false;
    QTest::newRow("new, one fixed paper") << false << true << true << true;
    QTest::newRow("new, random needs none") << false << false << false << true;
    // Trace of the last row: the edited exam was stored with paperGiveType 0. Choosing rdbChoose
    // is refused with a warning, and the row keeps 0.
    QTest::newRow("edited, no fixed paper") << true << false << true << false;
}

void TestExamIssue::drawingFromFixedPapersNeedsSome()
{
    QFETCH(bool, editing);
    QFETCH(bool, fixed);
    QFETCH(bool, choose);
    QFETCH(bool, stored);
    const QString modeId = "f0f1f2f3f4f5";
    // A template of the demo bank with no mode_paper row yet.
    QCOMPARE(DataPipe::execCommand(QString("insert into mode_list(modeId,modeName,storeId,totalScore) "
                                           "values('%1','无固化卷','%2',10)").arg(modeId, demoBankId())),
             1);
    if (fixed)
        QVERIFY(addFixedPaper(modeId));
    const QString examId = "e9e8e7e6e5e4";
    if (editing)
        QCOMPARE(DataPipe::execCommand(QString("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,"
                                               "storeId,paperGiveType,trainMode,option,notice) values('%1','周考',"
                                               "'2026-03-01 08:00:00','2026-03-01 10:00:00',90,'%2','%3','0','0',"
                                               "'1|1|0|0|0|0','')").arg(examId, modeId, demoBankId())),
                 1);
    std::unique_ptr<ExamIssue> dialog = editing ? std::make_unique<ExamIssue>()
                                                : std::make_unique<ExamIssue>(modeId, demoBankId(), "无固化卷");
    if (editing)
        dialog->setExamInfo(examId);
    dialog->findChild<QRadioButton*>(choose ? "rdbChoose" : "rdbRandom")->setChecked(true);
    clickOk(*dialog);

    // A new exam is found by its template id. Where none was stored, the test expects scalar to
    // give -1.
    const QString given = editing ? rowOf(examId, "paperGiveType")
                                  : scalar(QString("select paperGiveType from exam_list where modeId='%1'").arg(modeId));
    if (stored) {
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(given, QString(choose ? "1" : "0"));
        return;
    }
    QCOMPARE(m_prompt->last().kind, PromptRequest::Kind::Warning);
    // QVERIFY2 prints the whole warning if it lacks the expected phrase.
    QVERIFY2(m_prompt->last().text.contains("还没有固化试卷"), qPrintable(m_prompt->last().text));
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(given, QString(editing ? "0" : "-1"));
}

CONSOLE_TEST_MAIN(TestExamIssue)
#include "tst_examissue.moc"
