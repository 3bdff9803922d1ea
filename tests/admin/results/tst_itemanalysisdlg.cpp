/*
 * Checks the item analysis dialog over three papers handed in to a running service. init starts
 * the service and hands in the same three papers before every test, so each test sees the totals
 * 10, 14 and 4; cleanup stops the service again. Each test calls analyse() before it reads the
 * question table, the statistics label or the chart. cell() finds a column by its header title, so
 * the assertions do not depend on column order. The export test reads the workbook back through
 * KitSet::importExcel and loads the PNG, and the cancel test stops the progress dialog from a
 * zero-delay timer.
 */
#include "consoletestmain.h"
#include "itemanalysisdlg.h"
#include "kitset.h"
#include "onscreen.h"
#include "resultmanage.h"
#include "resultseed.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "tableheader.h"

#include <QAction>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Console;

// The item analysis page over handed-in papers read from a real service.
//
// Three papers of the seed's six questions (single B 2, single C 2, multiple AB 4,
// true/false 2, fill-in 4, open 10; 24 points):
//   1001  B  A  AB  对  助燃物|错      -   10
//   1002  B  C  AB  对  助燃物|着火源  -   14
//   1003  A  C  A   错  -              x    4
class TestItemAnalysisDlg : public QObject
{
    Q_OBJECT
private slots:
    // Test mode sends QStandardPaths writable locations to test-only folders, so the runs do not
    // write into the user's real settings or data.
    void initTestCase();
    void init();
    void cleanup();

    void tableOfQuestions();
    void distributionOfTotals();
    void exportsTableAndChart();
    void cancelShowsNothing();
    void asksForAnExamFirst();
    void dialogFitsTheSmallestScreen();

private:
    QString cell(const QTableView* view, int row, const QString& title) const;

    ServiceFixture m_service;
    // Shared by every test and cleared in init, so scripted replies and recorded prompts from one
    // test never reach the next.
    ScriptedPrompt m_prompt;
    // The seed's demo exam, set again in init; every dialog below is built for it.
    QString m_examId;
};

void TestItemAnalysisDlg::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestItemAnalysisDlg::init()
{
    m_prompt.clear();
    // The service must be running before any paper can be handed in, and a failed start ends the
    // test here.
    QVERIFY(m_service.start(true));
    m_examId = ResultSeed::demoExamId();
    // Answers are in the seed's question order; paper 1001 leaves the sixth, the open question,
    // empty, which the class comment shows as "-".
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1001", "张三", "2026-06-24 09:00:00",
                                                 {"B", "A", "AB", "对", "助燃物|错", ""})));
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1002", "李四", "2026-06-24 09:10:00",
                                                 {"B", "C", "AB", "对", "助燃物|着火源", ""})));
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1003", "王五", "2026-06-24 09:20:00",
                                                 {"A", "C", "A", "错", "", "x"})));
}

void TestItemAnalysisDlg::cleanup()
{
    m_service.stop();
}

// Scans the header titles from left to right and returns the text at the given row under the first
// match; the row itself is not range-checked.
QString TestItemAnalysisDlg::cell(const QTableView* view, int row, const QString& title) const
{
    const QAbstractItemModel* model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == title)
            return model->index(row, column).data().toString();
    }
    // An unknown title gives a marker text instead of an empty string, so a failing QCOMPARE shows
    // which column was missing rather than passing on an expected empty cell.
    return QStringLiteral("<no column %1>").arg(title);
}

void TestItemAnalysisDlg::dialogFitsTheSmallestScreen()
{
    ItemAnalysisDlg dialog(m_examId, QStringLiteral("2026年度安全知识考试"));
    // The table has to be filled before the window is measured, so the dialog is at its real
    // content size.
    QVERIFY(dialog.analyse());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // OnScreen::outside returns an empty text when the dialog fits, and otherwise a description
    // that becomes the failure message.
    const QString outside = OnScreen::outside(dialog);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void TestItemAnalysisDlg::tableOfQuestions()
{
    ItemAnalysisDlg dialog(m_examId, QStringLiteral("2026年度安全知识考试"));
    QVERIFY(dialog.analyse());
    const auto* table = dialog.findChild<QTableView*>("tableView");
    // One row per question of the seed's six.
    QCOMPARE(table->model()->rowCount(), 6);

    // Question 1: right in two papers of three; chosen A once, B twice.
    QCOMPARE(cell(table, 0, "题型"), QString("单选题"));
    QCOMPARE(cell(table, 0, "试题"), QString("火警电话是？"));
    QCOMPARE(cell(table, 0, "作答人数"), QString("3"));
    QCOMPARE(cell(table, 0, "得分率"), QString("0.67"));
    QCOMPARE(cell(table, 0, "选A"), QString("0.33"));
    QCOMPARE(cell(table, 0, "选B"), QString("0.67"));
    QCOMPARE(cell(table, 0, "选C"), QString("0"));
    // Question 1's marks 2, 2, 0 against rests 8, 12, 4: r = 8 / sqrt(2.667 x 32) = 0.87.
    // Upper paper 1002 (2) minus lower paper 1003 (0), over 2 points.
    QCOMPARE(cell(table, 0, "区分度(相关)"), QString("0.87"));
    QCOMPARE(cell(table, 0, "区分度(27%)"), QString("1"));
    QCOMPARE(cell(table, 0, "提示"), QString());
    // Question 2 is right in 1002 (14) and 1003 (4) but wrong in 1001 (10): marks 0, 2, 2
    // against rests 10, 12, 2 run against each other (r = -4 / sqrt(2.667 x 56) = -0.33),
    // and the upper and lower papers both have it right.
    QCOMPARE(cell(table, 1, "区分度(相关)"), QString("-0.33"));
    QCOMPARE(cell(table, 1, "区分度(27%)"), QString("0"));
    QCOMPARE(cell(table, 1, "提示"), QString("区分度低"));
    // Multiple choice, A in every answer, B in two: half points for 1003.
    QCOMPARE(cell(table, 2, "得分率"), QString("0.83"));
    QCOMPARE(cell(table, 2, "选A"), QString("1"));
    QCOMPARE(cell(table, 2, "选B"), QString("0.67"));
    // Fill-in: 2 + 4 + 0 of 12, one paper blank; no option shares.
    QCOMPARE(cell(table, 4, "得分率"), QString("0.5"));
    QCOMPARE(cell(table, 4, "未答人数"), QString("1"));
    // Fill-in questions have no options, so their option-share cells stay empty rather than
    // showing 0.
    QCOMPARE(cell(table, 4, "选A"), QString());
    // Open question, nothing given yet: flagged.
    QCOMPARE(cell(table, 5, "得分率"), QString("0"));
    // All three marks are 0, so the item's variance is zero and no correlation can be formed; the
    // cell shows "-" instead of a number.
    QCOMPARE(cell(table, 5, "区分度(相关)"), QString("-"));
    // Papers 1001 and 1002 left the open question empty, and only 1003 typed "x".
    QCOMPARE(cell(table, 5, "未答人数"), QString("2"));
    QCOMPARE(cell(table, 5, "提示"), QString("过难、区分度低"));
    // The two flagged rows are question 2 (low discrimination) and question 6 (too hard and low
    // discrimination).
    QCOMPARE(dialog.findChild<QLabel*>("labSummary")->text(),
             QString("共分析 3 份试卷、6 道试题；2 道试题需要复查（得分率低于 0.2 或高于 0.95，或区分度低于 0.2），已标红。"));
}

void TestItemAnalysisDlg::distributionOfTotals()
{
    ItemAnalysisDlg dialog(m_examId, QStringLiteral("2026年度安全知识考试"));
    QVERIFY(dialog.analyse());
    // Totals 10, 14, 4: mean 9.33, median 10; squares 0.444 + 21.778 + 28.444 over 3 is
    // 16.889, whose root is 4.11; pass line 60 % of 24.
    QCOMPARE(dialog.findChild<QLabel*>("labStatistics")->text(),
             QString("平均分：9.33　　中位数：10　　标准差：4.11　　及格线：14.4（满分 24 的 60%）　　及格：0 / 3 份"));
    const QChart* chart = dialog.findChild<QChartView*>("chartView")->chart();
    QCOMPARE(chart->series().size(), 4);  // the bars, the pass line, mean and median
    QStringList names;
    for (const QAbstractSeries* series : chart->series())
        names << series->name();
    // Each line's name carries its value, formatted the same way as in the statistics label.
    QCOMPARE(names, QStringList({"人数", "及格线 14.4", "平均分 9.33", "中位数 10"}));
}

void TestItemAnalysisDlg::exportsTableAndChart()
{
    // The temporary folder and both files are removed when it goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const QString workbook = dir.filePath("analysis.xlsx");
    const QString picture = dir.filePath("chart.png");
    ItemAnalysisDlg dialog(m_examId, QStringLiteral("2026年度安全知识考试"));
    QVERIFY(dialog.analyse());
    dialog.resize(1100, 680);
    dialog.show();

    // The scripted reply gives the save dialog the workbook path and confirms it with Ok.
    m_prompt.push(QMessageBox::Ok, workbook);
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnExportTable"), Qt::LeftButton);
    // The first prompt offers a default name made from the exam title plus a fixed suffix, in the
    // current folder.
    QCOMPARE(m_prompt.asked().first().value, QString("./2026年度安全知识考试试题分析.xlsx"));
    QCOMPARE(m_prompt.last().text, QString("导出完成."));
    // Maps the workbook's column titles to the model columns; the field names are only keys for
    // the read-back model.
    TableHeader header;
    header.AddColumn("试题", "text");
    header.AddColumn("得分率", "facility");
    header.AddColumn("提示", "flags");
    // Reads sheet 0 back, and the unique_ptr owns the returned model.
    const std::unique_ptr<QStandardItemModel> back(KitSet::importExcel(workbook, 0, header));
    QCOMPARE(back->rowCount(), 6);
    // Row 0, column 1 is question 1's score rate, the same 0.67 the table shows.
    QCOMPARE(back->index(0, 1).data().toString(), QString("0.67"));
    QCOMPARE(back->index(5, 2).data().toString(), QString("过难、区分度低"));

    // Cleared so that asked() holds only the prompts of the chart export.
    m_prompt.clear();
    m_prompt.push(QMessageBox::Ok, picture);
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnExportChart"), Qt::LeftButton);
    QCOMPARE(m_prompt.asked().first().filter, QString("PNG图片(*.png)"));
    QCOMPARE(m_prompt.last().text, QString("导出完成."));
    const QImage image(picture);
    QVERIFY(!image.isNull());
    // The picture must be at least 600 by 360 pixels, whatever size the on-screen chart has.
    QVERIFY(image.width() >= 600 && image.height() >= 360);

    // Cancelling the file dialog writes nothing.
    m_prompt.clear();
    // No reply is scripted, so the file dialog gets no name; the single prompt asked shows that no
    // completion message followed.
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnExportChart"), Qt::LeftButton);
    QCOMPARE(m_prompt.asked().size(), 1);
}

void TestItemAnalysisDlg::cancelShowsNothing()
{
    ItemAnalysisDlg dialog(m_examId, QStringLiteral("2026年度安全知识考试"));
    bool cancelled = false;
    // The zero-delay timer can only fire while analyse() processes events; if the progress dialog
    // never appeared, cancelled stays false and the test fails.
    QTimer::singleShot(0, &dialog, [&] {
        if (auto* progress = dialog.findChild<QProgressDialog*>()) {
            progress->cancel();
            cancelled = true;
        }
    });
    // A cancelled analysis reports failure.
    QVERIFY(!dialog.analyse());
    QVERIFY(cancelled);
    // Nothing partial is shown: the table stays empty.
    QCOMPARE(dialog.findChild<QTableView*>("tableView")->model()->rowCount(), 0);
    // The progress dialog is gone from the dialog's children, not merely hidden.
    QVERIFY(!dialog.findChild<QProgressDialog*>());
}

void TestItemAnalysisDlg::asksForAnExamFirst()
{
    // A fresh result page with no exam chosen; each action must refuse with a prompt of its own.
    ResultManage page;
    page.findChild<QAction*>("actionAnalysis")->trigger();
    page.findChild<QAction*>("actionRegrade")->trigger();
    QCOMPARE(m_prompt.asked().size(), 2);
    QCOMPARE(m_prompt.asked().at(0).text, QString("请先选择一场考试。"));
    QCOMPARE(m_prompt.asked().at(1).text, QString("请先选择一场考试。"));
}

CONSOLE_TEST_MAIN(TestItemAnalysisDlg)
#include "tst_itemanalysisdlg.moc"
