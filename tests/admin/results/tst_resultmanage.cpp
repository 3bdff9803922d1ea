/*
 * Tests the ResultManage page of the seeded demo exam: best and raw lists, extra time, clean-up
 * and deletion, the context menu, opening and marking papers, and the exports and print jobs.
 * Helpers pick an exam by the id stored in the tree, read the table as sorted text rows, count the
 * rows stored in mark_list and select a table row by examinee id. Questions are answered through
 * ScriptedPrompt, modal dialogs through ModalAnswer and progress dialogs through CancelWhen.
 * m_service.whileAway runs an action with the service away, so that failures have to be reported.
 */
#include "../modaldriver.h"
#include "../progresscancel.h"
#include "consoletestmain.h"
#include "datapipe.h"
#include "documentcheck.h"
#include "documentoutput.h"
#include "papermarkingview.h"
#include "paperview.h"
#include "questionpanel.h"
#include "resultexport.h"
#include "resultmanage.h"
#include "resultseed.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// The results of one exam: best results, raw rows, clean-up, papers and exports.
class TestResultManage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void examsAreFiledByTheirEnd();
    void bestResultsListTiesAndMissingPapers();
    void rawDataListsEveryRow();
    void extraMinutesAreListed_data();
    void extraMinutesAreListed();
    void keepingOnlyTheBestKeepsTies();
    void deletingAsksAndRemovesTheSelectedRows();
    void contextMenuOnlyWithRawData();
    void paperLinkOpensTheAnsweredPaper();
    void markingReloadsTheList();
    void exportsWriteTheirFiles();
    void longListIsExportedAPartAtATime_data();
    void longListIsExportedAPartAtATime();
    void papersAreExportedPerExaminee_data();
    void papersAreExportedPerExaminee();
    void papersArePrintedEachFromANewPage();
    void exportWithoutExamIsRefused();
    void typedAnswersShowAsTypedInPaperAndExport();

private:
    void selectExam(ResultManage& page, const QString& examId) const;
    // "examneeId|timestamp|score|paper" per listed row, sorted.
    QStringList rows(ResultManage& page) const;
    int storedRows() const;
    void selectRow(ResultManage& page, const QString& examneeId) const;

    ServiceFixture m_service;
    QString m_examId;
};

// A stamps 1001's weaker row. B and C stamp its two tied papers, and B also stamps 1002's paper.
const QString kStampA = QStringLiteral("2026-06-24 08:00:00");
const QString kStampB = QStringLiteral("2026-06-24 09:00:00");
const QString kStampC = QStringLiteral("2026-06-24 10:00:00");
// The two answer sets differ only in the second answer and in the fifth, a two-part blank. Handed
// in, they score 10 and 14 in the lists below.
const QStringList kTenPoints = {"B", "A", "AB", "对", "助燃物|错", ""};
const QStringList kFourteenPoints = {"B", "C", "AB", "对", "助燃物|着火源", ""};

void TestResultManage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestResultManage::init()
{
    // Each test gets a newly started service, so stored rows and paper files removed by one test
    // are back for the next.
    QVERIFY(m_service.start(true));
    m_examId = ResultSeed::demoExamId();
    // 1001 ties at 10 with two papers and has a weaker row; 1002 has 14; 1003 and 1004 nothing.
    QVERIFY(ResultSeed::addResult(m_examId, "1001", kStampA, 5));
    // Handing in stores a paper file as well as a result row. Later tests delete these files
    // through AnsweredPaper::path to make a paper unreadable.
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1001", "张三", kStampB, kTenPoints)));
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1001", "张三", kStampC, kTenPoints)));
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1002", "李四", kStampB, kFourteenPoints)));
}

void TestResultManage::cleanup()
{
    // Paper views open as top-level windows that the page does not own. Deleting them here keeps
    // one test's windows out of the next test's count.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<PaperView*>(widget))
            delete widget;
    }
    m_service.stop();
}

// Walks every tree item and compares the exam id held in column 0's UserRole. Making the item
// current loads the exam's results into the table. QFAIL only returns from this helper, so the
// calling test then goes on with no exam selected.
void TestResultManage::selectExam(ResultManage& page, const QString& examId) const
{
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == examId) {
            tree->setCurrentItem(*it);
            return;
        }
    }
    QFAIL(qPrintable("no exam " + examId));
}

// Columns 0, 3, 4 and 5 are the id, timestamp, score and paper link. Sorting makes the comparison
// independent of the model's row order. A row without a result reads like "1003|(缺交)||".
QStringList TestResultManage::rows(ResultManage& page) const
{
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    QStringList list;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column : {0, 3, 4, 5})
            cells << model->index(row, column).data().toString();
        list << cells.join('|');
    }
    list.sort();
    return list;
}

// Counts what is stored rather than what is shown. After init it is 4: the row scored 5 and the
// three handed-in papers.
int TestResultManage::storedRows() const
{
    return DataPipe::execScalar(QString("select count(*) from mark_list where examId='%1'").arg(m_examId)).toInt();
}

// Selects only the first row with that id. For 1001, which has several rows, it takes whichever
// comes first in the model.
void TestResultManage::selectRow(ResultManage& page, const QString& examneeId) const
{
    auto* view = page.findChild<QTableView*>("tableView");
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 0).data().toString() == examneeId) {
            view->selectRow(row);
            return;
        }
    }
    QFAIL(qPrintable("no row " + examneeId));
}

void TestResultManage::examsAreFiledByTheirEnd()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString format = "yyyy-MM-dd HH:mm:ss";
    // One exam ended yesterday and one ends tomorrow, so the split by end date can be checked
    // against the current time.
    DataPipe::execCommand("insert into exam_list(examId,examName,endDate,trainMode) values('past','昨天结束',?,'0'),"
                          "('next','明天结束',?,'0')",
                          {now.addDays(-1).toString(format), now.addDays(1).toString(format)});
    ResultManage page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(tree->headerItem()->text(0), QString("考试列表"));
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* current = tree->topLevelItem(0);
    QTreeWidgetItem* past = tree->topLevelItem(1);
    QCOMPARE(current->text(0), QString("本期考试"));
    QCOMPARE(past->text(0), QString("往期考试"));
    QCOMPARE(past->childCount(), 1);
    QCOMPARE(past->child(0)->text(0), QString("昨天结束"));
    QCOMPARE(past->child(0)->type(), 1002);
    // The current group holds the demo exam as well as the one ending tomorrow, hence two
    // children.
    QCOMPARE(current->childCount(), 2);
    QVERIFY(current->isExpanded() && past->isExpanded());
}

void TestResultManage::bestResultsListTiesAndMissingPapers()
{
    ResultManage page;
    selectExam(page, m_examId);
    // The best list keeps both tied 10s and drops the row scored 5. Examinees with no result still
    // get a row, marked missing and with the other cells blank.
    QCOMPARE(rows(page), (QStringList{"1001|" + kStampB + "|10|查看试卷", "1001|" + kStampC + "|10|查看试卷",
                                      "1002|" + kStampB + "|14|查看试卷", "1003|(缺交)||", "1004|(缺交)||"}));
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    const QStringList titles = {"考号", "姓名", "单位", "时间戳", "考试总分", "试卷"};
    for (int i = 0; i < titles.size(); ++i)
        QCOMPARE(model->headerData(i, Qt::Horizontal).toString(), titles.at(i));

    // The search filters over all columns.
    page.findChild<QLineEdit*>("lineEdit")->setText("缺交");
    QCOMPARE(rows(page), (QStringList{"1003|(缺交)||", "1004|(缺交)||"}));
}

void TestResultManage::rawDataListsEveryRow()
{
    ResultManage page;
    selectExam(page, m_examId);
    // The raw list shows all four stored rows, including the weaker one, and no rows for 1003 and
    // 1004, which have no result.
    page.findChild<QCheckBox*>("chkRawData")->setChecked(true);
    QCOMPARE(rows(page), (QStringList{"1001|" + kStampA + "|5|查看试卷", "1001|" + kStampB + "|10|查看试卷",
                                      "1001|" + kStampC + "|10|查看试卷", "1002|" + kStampB + "|14|查看试卷"}));
}

void TestResultManage::extraMinutesAreListed_data()
{
    QTest::addColumn<bool>("raw");
    QTest::newRow("best results") << false;
    QTest::newRow("raw data") << true;
}

void TestResultManage::extraMinutesAreListed()
{
    QFETCH(bool, raw);
    // 1002 was given 15 minutes; 1001's 0 and a negative value are no extra time.
    const QStringList extra{"update exam_examnee set extraMinutes=15 where examneeId='1002'",
                            "update exam_examnee set extraMinutes=0 where examneeId='1001'",
                            "update exam_examnee set extraMinutes=-5 where examneeId='1003'"};
    // All three updates have to apply, or the expected column would not follow.
    QCOMPARE(DataPipe::execBatCommand(extra), 3);
    ResultManage page;
    selectExam(page, m_examId);
    page.findChild<QCheckBox*>("chkRawData")->setChecked(raw);
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), QString("加时(分钟)"));
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString() + "|" + model->index(row, 6).data().toString();
    // 1001 has several rows, so duplicates are removed before comparing. The raw list has no rows
    // at all for 1003 and 1004.
    shown.removeDuplicates();
    shown.sort();
    QCOMPARE(shown, raw ? QStringList({"1001|", "1002|15"}) : QStringList({"1001|", "1002|15", "1003|", "1004|"}));
    // The paper link stays where it was.
    QVERIFY(rows(page).contains("1002|" + kStampB + "|14|查看试卷"));
}

void TestResultManage::keepingOnlyTheBestKeepsTies()
{
    ScriptedPrompt prompt;
    ResultManage page;
    selectExam(page, m_examId);
    auto* bestOnly = page.findChild<QAction*>("actionBestOnly");
    // No Yes has been pushed, so the confirmation is not accepted and all four stored rows stay.
    bestOnly->trigger();
    QCOMPARE(prompt.last().title, QString("询问"));
    QCOMPARE(prompt.last().text, QString("确认执行数据清理操作吗？有关数据将被清理并不可恢复，请慎重!!"));
    QCOMPARE(storedRows(), 4);

    // A clean-up the service did not make is told, not passed over.
    prompt.push(QMessageBox::Yes);
    QVERIFY(m_service.whileAway([&] { bestOnly->trigger(); }));
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    QCOMPARE(storedRows(), 4);

    // Accepted, the clean-up removes only 1001's row scored 5. That leaves 3 rows, both tied 10s
    // among them.
    prompt.push(QMessageBox::Yes);
    bestOnly->trigger();
    QCOMPARE(storedRows(), 3);
    QCOMPARE(DataPipe::execScalar("select count(*) from mark_list where examneeId='1001' and totalScore=10").toInt(), 2);
}

void TestResultManage::deletingAsksAndRemovesTheSelectedRows()
{
    ScriptedPrompt prompt;
    ResultManage page;
    selectExam(page, m_examId);
    auto* remove = page.findChild<QAction*>("actionDel");
    // With no row selected the page only says so.
    remove->trigger();
    QCOMPARE(prompt.last().text, QString("当前未选择任何记录。"));

    selectRow(page, "1002");
    remove->trigger();
    // Without a pushed Yes the deletion is only asked about, and the store keeps 4 rows.
    QCOMPARE(prompt.last().text, QString("确认要删除所选成绩记录吗？"));
    QCOMPARE(storedRows(), 4);

    prompt.push(QMessageBox::Yes);
    QVERIFY(m_service.whileAway([&] { remove->trigger(); }));
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    QCOMPARE(storedRows(), 4);

    // Picked again, the exam lists its results as stored.
    page.findChild<QTreeWidget*>("treeWidget")->setCurrentItem(nullptr);
    selectExam(page, m_examId);
    selectRow(page, "1002");
    prompt.push(QMessageBox::Yes);
    remove->trigger();
    QCOMPARE(storedRows(), 3);
    // Once its only row is deleted, 1002 falls back to the missing entry in the best list.
    QVERIFY(rows(page).contains("1002|(缺交)||"));
}

void TestResultManage::contextMenuOnlyWithRawData()
{
    ResultManage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    selectExam(page, m_examId);
    auto* view = page.findChild<QTableView*>("tableView");
    const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();

    QStringList offered;
    // Every 10 ms the timer records the actions of any open popup menu, with separators as "-",
    // plus its style sheet, and then closes the menu.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&offered] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                offered << (action->isSeparator() ? QString("-") : action->text());
            offered << menu->styleSheet();
            menu->close();
        }
    });
    closer.start(10);

    // In the best-results list a right click must offer no menu.
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, cell);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, cell);
    // The menu runs its own loop inside the press, so had it opened it would be recorded by now.
    QVERIFY2(offered.isEmpty(), qPrintable(offered.join(',')));

    page.findChild<QCheckBox*>("chkRawData")->setChecked(true);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, cell);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, cell);
    // QTRY_COMPARE gives the timer time to catch the menu in case it opens after the release.
    QTRY_COMPARE(offered, (QStringList{"删除成绩", "-", "只保留最好成绩", "background-color: rgb(218, 218, 218);"}));
}

void TestResultManage::paperLinkOpensTheAnsweredPaper()
{
    ResultManage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    selectExam(page, m_examId);
    auto* view = page.findChild<QTableView*>("tableView");
    auto paperViews = [] {
        QList<PaperView*> list;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* paper = qobject_cast<PaperView*>(widget))
                list << paper;
        }
        return list;
    };
    // Clicks the paper link in column 5 of the first row with that examinee id.
    auto clickPaperOf = [view](const QString& examneeId) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            if (view->model()->index(row, 0).data().toString() == examneeId) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(row, 5)).center());
                return;
            }
        }
    };

    // 1003 has no paper, so clicking its row must open nothing.
    clickPaperOf("1003");
    QVERIFY(paperViews().isEmpty());

    clickPaperOf("1002");
    QCOMPARE(paperViews().size(), 1);
    const QString shown = paperViews().first()->findChild<QTextBrowser*>("textBrowser")->toPlainText();
    // The opened view must show the text of the handed-in paper's questions, 燃烧三要素 among them.
    QVERIFY2(shown.contains("燃烧三要素"), qPrintable(shown));
}

void TestResultManage::markingReloadsTheList()
{
    ResultManage page;
    selectExam(page, m_examId);
    selectRow(page, "1002");
    // Marking works on the table's current index, so the selected row is also made current.
    page.findChild<QTableView*>("tableView")->setCurrentIndex(
        page.findChild<QTableView*>("tableView")->selectionModel()->selectedRows().first());
    // Answers the marking dialog while it runs modally: every question panel whose maximum is 10
    // is set to 6, then the dialog saves and closes.
    ModalAnswer<PaperMarkingView> mark([](PaperMarkingView* dialog) {
        for (auto* panel : dialog->findChildren<QuestionPanel*>()) {
            auto* spin = panel->findChild<QDoubleSpinBox*>("doubleSpinBox");
            if (spin->maximum() == 10)
                spin->setValue(6);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnSave"), Qt::LeftButton);
        dialog->close();
    });
    page.findChild<QAction*>("actionMarking")->trigger();
    QVERIFY(mark.given());
    // After saving, the list is read again and 1002's same row shows 20 instead of 14.
    QVERIFY(rows(page).contains("1002|" + kStampB + "|20|查看试卷"));
}

void TestResultManage::exportsWriteTheirFiles()
{
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultManage page;
    selectExam(page, m_examId);

    const QString sheet = target.filePath("results.xlsx");
    prompt.push(QMessageBox::Ok, sheet);
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.asked().first().title, QString("导出成绩"));
    // The suggested file name is built from the exam name with the xlsx suffix.
    QCOMPARE(prompt.asked().first().value, QString("./2026年度安全知识考试成绩清单.xlsx"));
    QVERIFY(prompt.asked().first().filter.contains("Excel文档(*.xlsx)"));
    QVERIFY(prompt.asked().first().filter.contains("PDF 文件(*.pdf)"));
    QCOMPARE(prompt.last().text, QString("导出完成."));
    // An xlsx file is a zip archive, so its bytes begin with PK.
    QVERIFY(DocumentCheck::bytes(sheet).startsWith("PK"));

    prompt.clear();
    prompt.push(QMessageBox::Ok, target.filePath("missing/dir/results.xlsx"));
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.last().text, QString("导出失败."));

    // The list as a PDF table, chosen by the filter.
    prompt.clear();
    // The path has no suffix. Choosing the PDF filter makes the page write results.pdf.
    prompt.push(QMessageBox::Ok, target.filePath("results"), "PDF 文件(*.pdf)");
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.last().text, QString("导出完成."));
    const QByteArray pdf = DocumentCheck::bytes(target.filePath("results.pdf"));
    QVERIFY(DocumentCheck::isPdf(pdf));
    QVERIFY(DocumentCheck::pageCount(pdf) > 0);
    QVERIFY(DocumentCheck::embedsCjkFont(pdf));

    prompt.clear();
    prompt.push(QMessageBox::Ok, target.filePath("missing/dir/results.pdf"));
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.last().text, QString("导出失败."));
    // Neither failed export may leave the missing folder behind.
    QVERIFY(!QFileInfo::exists(target.filePath("missing")));
}

// A list of three parts (two full, one of a single row) as a PDF: written a part at a
// time under a progress dialog, which can stop it between two parts.
void TestResultManage::longListIsExportedAPartAtATime_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("told");
    QTest::newRow("whole") << false << "导出完成.";
    QTest::newRow("stopped") << true << "导出已取消，未写出文件。";
}

void TestResultManage::longListIsExportedAPartAtATime()
{
    QFETCH(bool, stopped);
    QFETCH(QString, told);
    // 2 * RowsPerPart + 1 rows split into two full parts and one part of a single row, so the
    // progress maximum is 3. Ids are zero-padded to five digits, as in E00007.
    QStandardItemModel list(2 * DocumentOutput::RowsPerPart + 1, 2);
    list.setHorizontalHeaderLabels({"考号", "成绩"});
    for (int row = 0; row < list.rowCount(); ++row) {
        list.setItem(row, 0, new QStandardItem(QString("E%1").arg(row, 5, 10, QChar('0'))));
        list.setItem(row, 1, new QStandardItem(QString::number(row % 100)));
    }
    QTemporaryDir target;
    ScriptedPrompt prompt;
    QWidget page;
    prompt.push(QMessageBox::Ok, target.filePath("list.pdf"));
    // In the stopped row the dialog is cancelled once its value reaches 1, after the first part.
    // In the whole row it is never cancelled.
    CancelWhen stop(&page, [stopped](const QProgressDialog& dialog) { return stopped && dialog.value() >= 1; });
    // The export is called directly with a plain widget and a model, without a ResultManage page.
    exportExamResults(&page, m_examId, "长名单", &list);

    QCOMPARE(stop.maximum(), 3);
    QCOMPARE(stop.cancelled(), stopped);
    QCOMPARE(prompt.last().text, told);
    const QByteArray pdf = DocumentCheck::bytes(target.filePath("list.pdf"));
    // A cancelled export must leave no file, so reading it yields no bytes.
    QCOMPARE(pdf.isEmpty(), stopped);
    if (!stopped)
        QVERIFY(DocumentCheck::pageCount(pdf) >= 3);
}

void TestResultManage::papersAreExportedPerExaminee_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("word documents") << "actionExportWord" << "导出试卷" << "doc";
    QTest::newRow("pdf") << "actionExportPdf" << "导出PDF试卷" << "pdf";
}

void TestResultManage::papersAreExportedPerExaminee()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultManage page;
    selectExam(page, m_examId);
    page.findChild<QAction*>(action)->trigger();
    QCOMPARE(prompt.last().text, QString("当前未选择任何记录。"));

    prompt.clear();
    selectRow(page, "1002");
    // The reply names a directory. Papers go into a subfolder named after the exam, one file per
    // examinee, named id-name.suffix.
    prompt.push(QMessageBox::Ok, target.path());
    page.findChild<QAction*>(action)->trigger();
    QCOMPARE(prompt.asked().first().kind, PromptRequest::Kind::Directory);
    QCOMPARE(prompt.asked().first().title, title);
    QCOMPARE(prompt.last().text, QString("导出完成，共写出1份试卷。"));
    const QString folder = target.path() + "/2026年度安全知识考试/";
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"1002-李四." + suffix});
    const QString file = folder + "1002-李四." + suffix;
    const QByteArray bytes = DocumentCheck::bytes(file);
    if (suffix == "pdf") {
        QVERIFY(DocumentCheck::isPdf(bytes));
        QVERIFY(DocumentCheck::pageCount(bytes) > 0);
        QVERIFY(DocumentCheck::embedsCjkFont(bytes));
    } else {
        QVERIFY(bytes.contains("<html"));
        QVERIFY(DocumentCheck::htmlText(file).contains("燃烧三要素"));
    }

    // A paper that cannot be written is named, and leaves nothing behind.
    prompt.clear();
    QVERIFY(QFile::remove(file));
    // A directory with the paper's file name blocks the write. The warning must name 1002, and no
    // file, hidden ones included, may be left behind.
    QVERIFY(QDir(folder).mkdir("1002-李四." + suffix));
    prompt.push(QMessageBox::Ok, target.path());
    page.findChild<QAction*>(action)->trigger();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(prompt.last().text.startsWith("以下考生的试卷导出失败：1002"), qPrintable(prompt.last().text));
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A paper the service cannot give is a failure too, not an empty document.
    prompt.clear();
    QVERIFY(QDir(folder).rmdir("1002-李四." + suffix));
    // Deleting the stored paper file leaves the service unable to give 1002's paper, which must
    // count as a failed export as well.
    QVERIFY(QFile::remove(m_service.serviceDir() + "/" + AnsweredPaper::path(m_examId, "1002", kStampB).mid(2)));
    prompt.push(QMessageBox::Ok, target.path());
    page.findChild<QAction*>(action)->trigger();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(prompt.last().text.startsWith("以下考生的试卷导出失败：1002"), qPrintable(prompt.last().text));
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestResultManage::papersArePrintedEachFromANewPage()
{
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultManage page;
    selectExam(page, m_examId);
    auto* print = page.findChild<QAction*>("actionPrintPapers");
    print->trigger();
    QCOMPARE(prompt.last().text, QString("当前未选择任何记录。"));

    prompt.clear();
    selectRow(page, "1003");
    print->trigger();
    // An examinee without a paper gets only a message and no print dialog.
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().text, QString("所选考生没有交卷，无试卷可打印。"));

    prompt.clear();
    selectRow(page, "1002");
    prompt.push(QMessageBox::Ok, target.filePath("one.pdf"));
    print->trigger();
    // One paper's page count is the unit for the longer jobs below.
    const int pagesOfOne = DocumentCheck::pageCount(DocumentCheck::bytes(target.filePath("one.pdf")));
    QVERIFY(pagesOfOne > 0);

    // Three handed-in papers of the same questions (1001 twice, 1002) and two examinees
    // without one.
    prompt.clear();
    // Selecting every row gives three papers, since 1003 and 1004 add nothing. Because each paper
    // starts a new page, the job has exactly three times one paper's pages.
    page.findChild<QTableView*>("tableView")->selectAll();
    const QString file = target.filePath("papers.pdf");
    prompt.push(QMessageBox::Ok, file);
    print->trigger();
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Print);
    QCOMPARE(prompt.last().title, QString("2026年度安全知识考试试卷"));
    const QByteArray pdf = DocumentCheck::bytes(file);
    QVERIFY(DocumentCheck::isPdf(pdf));
    QCOMPARE(DocumentCheck::pageCount(pdf), 3 * pagesOfOne);
    QVERIFY(DocumentCheck::embedsCjkFont(pdf));

    // A paper the service cannot give is named, not left out in silence.
    prompt.clear();
    QVERIFY(QFile::remove(m_service.serviceDir() + "/" + AnsweredPaper::path(m_examId, "1002", kStampB).mid(2)));
    const QString rest = target.filePath("rest.pdf");
    prompt.push(QMessageBox::Ok, rest);
    print->trigger();
    // The two readable 1001 papers are still printed. A warning after the print request then names
    // 1002.
    QCOMPARE(prompt.asked().size(), 2);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().text, QString("以下考生的试卷无法读取，未打印：1002"));
    QCOMPARE(DocumentCheck::pageCount(DocumentCheck::bytes(rest)), 2 * pagesOfOne);

    // Nothing readable: no job at all, and both told.
    prompt.clear();
    // With every paper gone no print job runs, so the pushed path is never written.
    for (const QString& stamp : {kStampB, kStampC})
        QVERIFY(QFile::remove(m_service.serviceDir() + "/" + AnsweredPaper::path(m_examId, "1001", stamp).mid(2)));
    const QString none = target.filePath("none.pdf");
    prompt.push(QMessageBox::Ok, none);
    print->trigger();
    QCOMPARE(prompt.asked().size(), 3);
    QCOMPARE(prompt.asked().at(1).text, QString("没有可打印的内容，未打印。"));
    QVERIFY(prompt.last().text.startsWith("以下考生的试卷无法读取，未打印：1001"));
    QVERIFY(!QFile::exists(none));
}

void TestResultManage::exportWithoutExamIsRefused()
{
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultManage page;
    const QString sheet = target.filePath("results.xlsx");
    prompt.push(QMessageBox::Ok, sheet);
    page.findChild<QAction*>("actionExport")->trigger();
    QCOMPARE(prompt.asked().size(), 1);
    // With no exam chosen, the export stops at this one message and writes nothing.
    QCOMPARE(prompt.last().text, QString("请先选择考试。"));
    QVERIFY(!QFileInfo::exists(sheet));
}

void TestResultManage::typedAnswersShowAsTypedInPaperAndExport()
{
    const QString typed = "<b>bold</b> & x<y 答案";
    // The essay answer and the blank parts hold markup characters, which must come out as typed
    // rather than as markup.
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1003", "王五", kStampB,
                                                 {"B", "C", "AB", "对", "a<b|c&d", typed})));
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultManage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    selectExam(page, m_examId);
    selectRow(page, "1003");
    auto* view = page.findChild<QTableView*>("tableView");
    // The paper link cell of the selected 1003 row.
    const QModelIndex link = view->selectionModel()->selectedRows(5).first();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(link).center());
    PaperView* paper = nullptr;
    // Keeps the last PaperView found among the top-level windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<PaperView*>(widget))
            paper = shown;
    }
    QVERIFY(paper);
    const QString shown = paper->findChild<QTextBrowser*>("textBrowser")->toPlainText();
    // Blank parts are shown joined by " | ", and the typed text shows literally.
    QVERIFY2(shown.contains(typed) && shown.contains("a<b | c&d"), qPrintable(shown));

    selectRow(page, "1003");
    prompt.push(QMessageBox::Ok, target.path());
    page.findChild<QAction*>("actionExportWord")->trigger();
    QTextDocument exported;
    QFile file(target.path() + "/2026年度安全知识考试/1003-王五.doc");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The exported .doc is HTML. Parsing it back compares the visible text, not its escapes.
    exported.setHtml(QString::fromUtf8(file.readAll()));
    QVERIFY2(exported.toPlainText().contains(typed), qPrintable(exported.toPlainText()));
}

CONSOLE_TEST_MAIN(TestResultManage)
#include "tst_resultmanage.moc"
