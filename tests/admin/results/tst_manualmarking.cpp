/*
 * Checks manual marking on two papers handed in before each test: 1001 scores 10 and 1002 scores
 * 14. loadResults fills a ReplyTableModel from the exam's result rows, and the proxy sorts them by
 * examinee id. PaperMarkingView gets the proxy and one row through setModle, and shows that row's
 * paper as a tree of question types with one QuestionPanel per question. Tests change points
 * through the panels' spin boxes, then save or step with Prev and Next. resultRow then checks the
 * mark_list row, and DataPipe::cryptReadXml checks the stored paper file. Other tests bind a
 * QuestionPanel to hand-built q elements, pause the service, or script the close prompt.
 */
#include "answeredpaper.h"
#include "consoletestmain.h"
#include "customsortfilterproxy.h"
#include "datapipe.h"
#include "globaldata.h"
#include "onscreen.h"
#include "papermarkingview.h"
#include "questionpanel.h"
#include "replytablemodel.h"
#include "resultseed.h"
#include "resultsql.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// Manual marking: points set by hand reach the paper file and the result row.
class TestManualMarking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsThePaperOfTheRow();
    void viewFitsTheSmallestScreen();
    void raisedFillInPointsReachRowAndFile();
    void aTotalOfZeroIsSavedToo();
    void nextSavesAndMovesButNotBeyondTheEnds();
    void rowWithoutPaperShowsNothing();
    void panelOffersPointsOnlyForJudgedTypes_data();
    void panelOffersPointsOnlyForJudgedTypes();
    void typedTextShowsAsTyped_data();
    void typedTextShowsAsTyped();
    void longAnswerIsWhollyVisible();
    void failedSaveSaysSoAndKeepsTheMarks();
    void closingWithUnsavedMarksAsksFirst_data();
    void closingWithUnsavedMarksAsksFirst();
    void movingOntoARowWithoutPaperClearsTheHeader();

private:
    // The exam's result rows in examinee order, as the result page hands them over.
    void loadResults();
    // Returns the first spin box, in findChildren order, whose panel has its judge frame showing
    // and whose maximum equals score; it returns nullptr when none matches. In the seed, 4 picks
    // the fill-in question, because the 4-point multiple choice hides its frame, and 10 picks the
    // open question.
    QDoubleSpinBox* pointsOf(PaperMarkingView& view, double score) const;
    // single, calking, apply and totalScore of the examinee's row; empty texts for nulls.
    QStringList resultRow(const QString& examneeId) const;

    ServiceFixture m_service;
    QString m_examId;
    // Model and proxy outlive the single tests; the proxy is wired once in initTestCase and
    // refilled by loadResults in every init.
    ReplyTableModel m_model;
    CustomSortFilterProxy m_proxy;
};

// Hand-in times; AnsweredPaper::path is built from them, so a paper file is read back with the
// same stamp it was handed in with.
const QString kStamp1 = QStringLiteral("2026-06-24 09:00:00");
const QString kStamp2 = QStringLiteral("2026-06-24 09:30:00");

void TestManualMarking::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_proxy.setSourceModel(&m_model);
}

void TestManualMarking::init()
{
    QVERIFY(m_service.start(true));
    m_examId = ResultSeed::demoExamId();
    // 1001: one single choice right, fill-in half right (2 of 4), open unanswered: 10 points.
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1001", "张三", kStamp1,
                                                 {"B", "A", "AB", "对", "助燃物|错", ""})));
    // 1002: all choices right, fill-in right: 14 points.
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1002", "李四", kStamp2,
                                                 {"B", "C", "AB", "对", "助燃物|着火源", ""})));
    // Loaded only after both hand-ins, so the model holds both rows.
    loadResults();
}

void TestManualMarking::cleanup()
{
    m_service.stop();
}

void TestManualMarking::loadResults()
{
    TableHeader header;
    // Each field name serves as both the column title and the field.
    for (const char* field : {"examneeId", "name", "groupName", "timestamp", "totalScore", "paperFile"})
        header.AddColumn(field, field);
    m_model.setHeaderLabels(header.headerList());
    ResultSql::loadAll(m_examId, header, &m_model);
    // Sorting on column 0 orders rows by examinee id, so row 0 is 1001, row 1 is 1002, and papers
    // added later (1003, 1004) sort after them.
    m_proxy.sort(0, Qt::AscendingOrder);
}

QDoubleSpinBox* TestManualMarking::pointsOf(PaperMarkingView& view, double score) const
{
    for (auto* panel : view.findChildren<QuestionPanel*>()) {
        auto* spin = panel->findChild<QDoubleSpinBox*>("doubleSpinBox");
        // isHidden is used rather than isVisible, so the lookup also works before the view is
        // shown.
        if (!panel->findChild<QFrame*>("Judgeframe")->isHidden() && spin->maximum() == score)
            return spin;
    }
    return nullptr;
}

QStringList TestManualMarking::resultRow(const QString& examneeId) const
{
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(
        DataPipe::execQuery("select single,calking,apply,totalScore from mark_list where examneeId=?", {examneeId}));
    if (rows.size() != 1)
        return {};
    const QJsonObject row = rows.first().toObject();
    QStringList values;
    for (const char* column : {"single", "calking", "apply", "totalScore"}) {
        const QJsonValue value = row.value(column);
        // A null or missing column becomes an empty text, and numbers go through QString::number,
        // so a stored 12.0 reads "12".
        values << (value.isNull() || value.isUndefined() ? QString() : QString::number(value.toDouble()));
    }
    return values;
}

void TestManualMarking::viewFitsTheSmallestScreen()
{
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString outside = OnScreen::outside(view);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void TestManualMarking::loadsThePaperOfTheRow()
{
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    QCOMPARE(view.windowTitle(), QString("试卷评分"));
    QCOMPARE(view.findChild<QLabel*>("labExamneeId")->text(), QString("1001"));
    QCOMPARE(view.findChild<QLabel*>("labExamneeName")->text(), QString("张三"));
    QCOMPARE(view.findChild<QLabel*>("labExamName")->text(), QString("2026年度安全知识考试"));
    // 1001's total from the automatic marking.
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("10"));
    // Save stays disabled until a mark changes.
    QVERIFY(!view.findChild<QPushButton*>("btnSave")->isEnabled());

    // Sections by question type, one entry per question, numbered through the paper.
    auto* tree = view.findChild<QTreeWidget*>("treeWidget");
    // Five sections (single, multiple, true/false, fill-in, open) for six questions, because the
    // two single choices share a section.
    QCOMPARE(tree->topLevelItemCount(), 5);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("一、单选题 (共2题)"));
    // Section items carry type 1001 and question items type 1002.
    QCOMPARE(tree->topLevelItem(0)->type(), 1001);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(tree->topLevelItem(4)->child(0)->text(0), QString("第6题"));
    QCOMPARE(tree->topLevelItem(4)->child(0)->type(), 1002);
    // UserRole holds the zero-based question index, so the sixth question stores 5.
    QCOMPARE(tree->topLevelItem(4)->child(0)->data(0, Qt::UserRole).toInt(), 5);
    QCOMPARE(view.findChildren<QuestionPanel*>().size(), 6);

    const QList<QLabel*> labels = view.findChild<QWidget*>("scrollAreaWidgetContents")->findChildren<QLabel*>(
        QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.first()->text(), QString("第 一 部分：基础知识 （24分）"));

    const QString shown = view.findChildren<QuestionPanel*>().first()->findChild<QTextBrowser*>()->toPlainText();
    QVERIFY2(shown.contains("1、火警电话是？") && shown.contains("正确答案：B") && shown.contains("考生答案:B")
                 && shown.contains("(2分 得2分)"),
             qPrintable(shown));
    // The options are a list, one per line, not run into the question.
    QVERIFY2(!shown.contains("110119120"), qPrintable(shown));
    QStringList lines;
    for (const QString& line : shown.split('\n'))
        lines << line.simplified();
    for (const char* option : {"A、110", "B、119", "C、120"})
        QVERIFY2(lines.contains(option), qPrintable(shown));
}

void TestManualMarking::raisedFillInPointsReachRowAndFile()
{
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    QDoubleSpinBox* fillIn = pointsOf(view, 4);
    QVERIFY(fillIn);
    // The automatic marking gave half of the 4 points.
    QCOMPARE(fillIn->value(), 2.0);
    fillIn->setValue(4);
    // The total follows the spin box at once: 10 − 2 + 4 = 12.
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("12"));
    auto* save = view.findChild<QPushButton*>("btnSave");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    // A successful save disables Save again.
    QVERIFY(!save->isEnabled());

    // calking carries the fill-in points; multiple choice and true/false count only in the total.
    QCOMPARE(resultRow("1001"), (QStringList{"2", "4", "0", "12"}));
    // 1002 was never saved by hand, so its calking column is still null.
    QCOMPARE(resultRow("1002").value(1), QString());

    const QDomDocument stored = DataPipe::cryptReadXml(AnsweredPaper::path(m_examId, "1001", kStamp1));
    QCOMPARE(stored.documentElement().attribute("mark"), QString("12"));
    QDomElement q = stored.documentElement().firstChildElement("q");
    // Walks the q elements to the first fill-in question, type 4.
    while (!q.isNull() && q.attribute("type") != "4")
        q = q.nextSiblingElement("q");
    QCOMPARE(q.attribute("mark"), QString("4"));
}

void TestManualMarking::aTotalOfZeroIsSavedToo()
{
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1003", "王五", kStamp1,
                                                 {"A", "A", "C", "错", "助燃物|错", ""})));
    loadResults();
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(2, 0), m_examId);
    // Only the fill-in earns points: A and A miss both single choices (keys B and C), C misses the
    // multiple choice, and 错 misses the true/false, so 2 is the fill-in's half credit.
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("2"));
    // Setting the only points to zero makes the new total 0.
    pointsOf(view, 4)->setValue(0);
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("0"));
    QTest::mouseClick(view.findChild<QPushButton*>("btnSave"), Qt::LeftButton);

    // A total of 0 is written as a number in every column, not left null as if nothing had been
    // marked.
    QCOMPARE(resultRow("1003"), (QStringList{"0", "0", "0", "0"}));
    const QDomDocument stored = DataPipe::cryptReadXml(AnsweredPaper::path(m_examId, "1003", kStamp1));
    QCOMPARE(stored.documentElement().attribute("mark"), QString("0"));
}

void TestManualMarking::nextSavesAndMovesButNotBeyondTheEnds()
{
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    auto* examnee = view.findChild<QLabel*>("labExamneeId");
    auto* save = view.findChild<QPushButton*>("btnSave");

    // The open question gets 5, so 1001's unsaved total is 15.
    pointsOf(view, 10)->setValue(5);
    QTest::mouseClick(view.findChild<QPushButton*>("btnPrev"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1001"));
    // Prev on the first row neither moves nor saves, so the apply column is still null.
    QVERIFY2(save->isEnabled(), "Prev on the first row must not save");
    QCOMPARE(resultRow("1001").value(2), QString());

    QTest::mouseClick(view.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1002"));
    // Next saves 1001 before it moves: single 2, fill-in 2, open 5, total 15.
    QCOMPARE(resultRow("1001"), (QStringList{"2", "2", "5", "15"}));

    // 1002's open question gets 10, so its unsaved total is 14 + 10 = 24.
    pointsOf(view, 10)->setValue(10);
    QTest::mouseClick(view.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1002"));
    QVERIFY2(save->isEnabled(), "Next on the last row must not save");
    // Next on the last row kept the stored total at 14.
    QCOMPARE(resultRow("1002").value(3), QString("14"));

    QTest::mouseClick(view.findChild<QPushButton*>("btnPrev"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1001"));
    // Prev from the last row saves before it moves, storing 24.
    QCOMPARE(resultRow("1002").value(3), QString("24"));
}

void TestManualMarking::rowWithoutPaperShowsNothing()
{
    // A result row with a total of 50 but no handed-in paper file.
    QVERIFY(ResultSeed::addResult(m_examId, "1004", kStamp1, 50));
    loadResults();
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(3, 0), m_examId);
    // No tree, no panels and an empty header for this row.
    QCOMPARE(view.findChild<QTreeWidget*>("treeWidget")->topLevelItemCount(), 0);
    QVERIFY(view.findChildren<QuestionPanel*>().isEmpty());
    QVERIFY(view.findChild<QLabel*>("labExamneeId")->text().isEmpty());
}

void TestManualMarking::panelOffersPointsOnlyForJudgedTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("judged");
    // Types 1 to 3 are marked automatically and show no judge frame; 4 and 6 are judged by hand.
    QTest::newRow("single") << "1" << false;
    QTest::newRow("multiple") << "2" << false;
    QTest::newRow("true/false") << "3" << false;
    QTest::newRow("fill-in") << "4" << true;
    QTest::newRow("open") << "6" << true;
}

void TestManualMarking::panelOffersPointsOnlyForJudgedTypes()
{
    QFETCH(QString, type);
    QFETCH(bool, judged);
    QDomDocument doc;
    QDomElement q = doc.createElement("q");
    q.setAttribute("type", type);
    q.setAttribute("score", "6");
    q.setAttribute("mark", "1.5");
    q.appendChild(doc.createElement("text")).appendChild(doc.createTextNode("题目"));
    doc.appendChild(q);

    QuestionPanel panel;
    QSignalSpy changed(&panel, &QuestionPanel::markChanged);
    // Binding fills the spin box from the mark attribute without emitting markChanged, as the zero
    // count shows.
    panel.bindSubject(q, 3);
    QCOMPARE(changed.count(), 0);
    // The frame depends on the type, but the spin box range and value are set for every type.
    QCOMPARE(!panel.findChild<QFrame*>("Judgeframe")->isHidden(), judged);
    auto* spin = panel.findChild<QDoubleSpinBox*>("doubleSpinBox");
    QCOMPARE(spin->maximum(), 6.0);
    QCOMPARE(spin->value(), 1.5);

    // The full-points button gives the question's whole score.
    QTest::mouseClick(panel.findChild<QToolButton*>("btnOk"), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    // The panel writes the whole score into the bound element itself; QDomElement copies share one
    // node, so the test's q sees the change.
    QCOMPARE(q.attribute("mark"), QString("6"));
}

void TestManualMarking::typedTextShowsAsTyped_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    // The answer and the key must appear with their markup characters as literal text, not
    // rendered as HTML.
    QTest::newRow("open answer") << "6" << "先断电" << "<b>bold</b> & x<y 答案" << QString()
                                 << "考生答案:<b>bold</b> & x<y 答案";
    QTest::newRow("fill-in key") << "4" << "a<b|c&d" << "a" << QString() << "正确答案：a<b|c&d";
    QTest::newRow("option") << "1" << "A" << "A" << "<i>甲</i> & <乙>" << "A、<i>甲</i> & <乙>";
}

void TestManualMarking::typedTextShowsAsTyped()
{
    QFETCH(QString, type);
    QFETCH(QString, key);
    QFETCH(QString, answer);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QDomDocument doc;
    QDomElement q = doc.createElement("q");
    q.setAttribute("type", type);
    q.setAttribute("score", "4");
    q.setAttribute("key", key);
    q.setAttribute("answer", answer);
    // Question texts are rich text and stay so.
    q.appendChild(doc.createElement("text")).appendChild(doc.createTextNode("<b>加粗</b>的题目"));
    if (!option.isEmpty())
        q.appendChild(doc.createElement("option")).appendChild(doc.createTextNode(option));
    doc.appendChild(q);

    QuestionPanel panel;
    panel.bindSubject(q, 1);
    const QString shown = panel.findChild<QTextBrowser*>("textBrowser")->toPlainText();
    // toPlainText keeps the literal tags only if the typed text was escaped, and drops them from
    // the question text only if it was rendered, so the two checks together cover both.
    QVERIFY2(shown.contains(expected), qPrintable(shown));
    QVERIFY2(shown.contains("1、加粗的题目"), qPrintable(shown));
}

void TestManualMarking::longAnswerIsWhollyVisible()
{
    QDomDocument doc;
    QDomElement q = doc.createElement("q");
    q.setAttribute("type", "6");
    q.setAttribute("score", "10");
    q.setAttribute("key", "先断电再救护");
    q.setAttribute("answer", QString("发现有人触电，首先切断电源，再进行现场救护并拨打急救电话。").repeated(11) + "完");
    q.appendChild(doc.createElement("text")).appendChild(doc.createTextNode("简述触电处置步骤。"));
    doc.appendChild(q);
    // The sentence has 29 characters; repeated 11 times plus one more it gives 320.
    QCOMPARE(q.attribute("answer").size(), 320);

    QuestionPanel panel;
    panel.bindSubject(q, 1);
    // Height from sizeHint at a width of 700, the size the panel asks for itself.
    panel.resize(700, panel.sizeHint().height());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* browser = panel.findChild<QTextBrowser*>("textBrowser");
    // Either the whole answer fits, or the marker gets a scroll bar to reach the rest.
    QTRY_VERIFY2(browser->verticalScrollBar()->maximum() == 0 || browser->verticalScrollBar()->isVisible(),
                 qPrintable(QString("document %1 px in a %2 px view")
                                .arg(browser->document()->size().height())
                                .arg(browser->viewport()->height())));
    QVERIFY(browser->toPlainText().contains(q.attribute("answer")));
}

void TestManualMarking::failedSaveSaysSoAndKeepsTheMarks()
{
    // A local ScriptedPrompt, since this class keeps no shared one.
    ScriptedPrompt prompt;
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    pointsOf(view, 4)->setValue(4);
    auto* save = view.findChild<QPushButton*>("btnSave");

    // The service is paused so the save fails.
    m_service.pause();
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    // After a failed save the view keeps the changed marks and leaves Save enabled.
    QVERIFY2(save->isEnabled(), "the marks must stay to be saved again");
    // Moving on would drop the marks: the view stays on the paper.
    QTest::mouseClick(view.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    QCOMPARE(view.findChild<QLabel*>("labExamneeId")->text(), QString("1001"));
    // Next adds one prompt of its own after the save alert, and the examinee does not change.
    QCOMPARE(prompt.asked().size(), 2);

    QVERIFY(m_service.resume());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    // The successful save asks nothing further.
    QCOMPARE(prompt.asked().size(), 2);
    QCOMPARE(resultRow("1001"), (QStringList{"2", "4", "0", "12"}));
    QCOMPARE(DataPipe::cryptReadXml(AnsweredPaper::path(m_examId, "1001", kStamp1)).documentElement().attribute("mark"),
             QString("12"));
}

void TestManualMarking::closingWithUnsavedMarksAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("storedTotal");
    // Yes saves and closes, No closes without saving, and Cancel keeps the view open with nothing
    // stored; 12 and 10 are the totals with and without the raised fill-in.
    QTest::newRow("save") << int(QMessageBox::Yes) << true << "12";
    QTest::newRow("discard") << int(QMessageBox::No) << true << "10";
    QTest::newRow("stay") << int(QMessageBox::Cancel) << false << "10";
}

void TestManualMarking::closingWithUnsavedMarksAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, storedTotal);
    ScriptedPrompt prompt;
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    // The view must be visible for close() to go through the window's close handling and for
    // isVisible to mean anything.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    pointsOf(view, 4)->setValue(4);

    // The reply given to the question that close() asks.
    prompt.push(static_cast<QMessageBox::StandardButton>(answer));
    view.close();
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().title, QString("询问"));
    QCOMPARE(view.isVisible(), !closed);
    QCOMPARE(resultRow("1001").value(3), storedTotal);

    // Nothing left unsaved: closing asks nothing.
    if (!closed) {
        QTest::mouseClick(view.findChild<QPushButton*>("btnSave"), Qt::LeftButton);
        view.close();
        QVERIFY(!view.isVisible());
        QCOMPARE(prompt.asked().size(), 1);
    }
}

void TestManualMarking::movingOntoARowWithoutPaperClearsTheHeader()
{
    QVERIFY(ResultSeed::addResult(m_examId, "1004", kStamp1, 50));
    loadResults();
    PaperMarkingView view;
    // Row 1 is 1002, and 1004, which has no paper, sorts after it.
    view.setModle(&m_proxy, m_proxy.index(1, 0), m_examId);
    QCOMPARE(view.findChild<QLabel*>("labExamneeId")->text(), QString("1002"));
    // Next lands on 1004; with no paper there, every header label is cleared and the panels are
    // removed.
    QTest::mouseClick(view.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    for (const char* label : {"labExamneeId", "labExamneeName", "labExamName", "labMark"})
        QVERIFY2(view.findChild<QLabel*>(label)->text().isEmpty(), label);
    QVERIFY(view.findChildren<QuestionPanel*>().isEmpty());
}

CONSOLE_TEST_MAIN(TestManualMarking)
#include "tst_manualmarking.moc"
