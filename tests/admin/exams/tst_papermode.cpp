/*
 * Tests the paper template page (PaperMode), its template chooser (ModeSelectDlg) and the paper
 * viewer (PaperView) by driving their widgets by object name against a service fixture that is
 * started anew for every test. Tests seed tables through DataPipe and answer dialogs through a
 * per-test ScriptedPrompt or a ModalAnswer. They then check what was prompted, what the database
 * tables hold and which .ep files exist under the service's exampaper folder. Service outages are
 * staged with whileAway, pause and resume, to show that changes the service did not make are
 * reported and leave stored data as it was. The viewer tests write PDF and HTML documents into
 * temporary folders and inspect them with DocumentCheck, including a lowered file-size limit and
 * cancellation through CancelWhen.
 */
#include "../modaldriver.h"
#include "../progresscancel.h"
#include "consoletestmain.h"
#include "documentcheck.h"
#include "examissue.h"
#include "examtestkit.h"
#include "modeselectdlg.h"
#include "papermode.h"
#include "paperrender.h"
#include "paperview.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace Console;

using namespace ExamTestKit;

// The paper template page with the template chooser and the paper viewer.
class TestPaperMode : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once, then init before and cleanup after each test function and
    // after each row of its _data table, so every row runs against a newly started service and a
    // new scripted prompt.
    void initTestCase();
    void init();
    void cleanup();

    void newTemplateIsNamedAfterItsBankWithOneRowPerType();
    void amountIsLimitedWhenTheCellIsLeftAndWhenSaved();
    void saveTakesTheAmountStillBeingEdited();
    void averageScoreIsNotTruncated_data();
    void averageScoreIsNotTruncated();
    void saveStoresAmountScoreAndSum();
    void changesTheServiceDidNotMakeAreTold_data();
    void changesTheServiceDidNotMakeAreTold();
    void defaultTemplateShowsTheBankAndCannotBeDeleted();
    void deletingATemplateRemovesItAndItsParameters();
    void deletingATemplateInUseIsRefused_data();
    void deletingATemplateInUseIsRefused();
    void mixedTemplateAddsMembersAndTotals();
    void fixedPapersAreStoredListedViewedAndDeleted();
    void fixingStopsBetweenWholePapersAndSaysWhy_data();
    void fixingStopsBetweenWholePapersAndSaysWhy();
    void previewAndPublishUseTheSelectedTemplate();
    void viewerOpensOnlyOnAPaper_data();
    void viewerOpensOnlyOnAPaper();
    void chooserForAnExamTakesOneTemplate();
    void chooserSearchHidesButKeepsTickedTemplates();
    void viewerSavesTheWholePaper_data();
    void viewerSavesTheWholePaper();
    void viewerReportsAFailedSave_data();
    void viewerReportsAFailedSave();
    void saveCutShortLeavesNoFile_data();
    void saveCutShortLeavesNoFile();
    void viewerPrintsThroughThePrintDialog_data();
    void viewerPrintsThroughThePrintDialog();
    void longPaperIsWrittenAPageAtATimeAndCanBeStopped_data();
    void longPaperIsWrittenAPageAtATimeAndCanBeStopped();

private:
    // A bank with two single-choice questions (2 and 4 points) and one true/false
    // question (1 point), with its default template.
    QString createBank(const QString& name);
    void select(PaperMode& page, const QString& text);
    QStandardItemModel* table(PaperMode& page);

    // Started in init and stopped in cleanup. Tests also use it to take the service away in the
    // middle of an action, through whileAway, pause and resume.
    ServiceFixture m_service;
    // Owned by the test object, created in init and deleted in cleanup, so pushed answers and the
    // record of asked requests never carry over from one test or data row to the next.
    ScriptedPrompt* m_prompt = nullptr;
};

void TestPaperMode::initTestCase()
{
    // Qt's test mode points QStandardPaths at test-only locations, so the run does not read or
    // write the user's real settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPaperMode::init()
{
    // If init fails, QtTest marks the test failed and does not run its body.
    QVERIFY(m_service.start(true));
    m_prompt = new ScriptedPrompt;
}

void TestPaperMode::cleanup()
{
    // Reset to null so nothing uses a dangling pointer between tests.
    delete m_prompt;
    m_prompt = nullptr;
    // Viewers opened through View or Preview show up as top-level widgets and can outlive the page
    // created on the test's stack. Deleting them here keeps later tests that scan the top-level
    // widgets for a PaperView, such as viewerOpensOnlyOnAPaper, from finding one left over.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<PaperView*>(widget))
            delete widget;
    }
    m_service.stop();
}

// Four statements are run in one batch: the bank row, its question table store_<id>, three
// questions, and the default template row whose modeId equals the bank id and whose total is 2 + 4
// + 1 = 7.
QString TestPaperMode::createBank(const QString& name)
{
    // The same fixed 12-character id serves as the bank id and as the default template's modeId. A
    // test can therefore create only one bank through this helper.
    const QString id = "b0a1b2c3d4e5";
    // Only descript, the first two options, quesType, quesKey, score and storeId are filled. The
    // other columns stay null.
    const QStringList batch{
        QString("insert into store_list(storeId,storeName,parentId,type,flag,pwd) values('%1','%2','root',0,0,'')").arg(id, name),
        QString("create table store_%1(quesId INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,descript varchar(2000),"
                "content varChar(4000),option1 varchar(200),option2 varchar(200),option3 varchar(200),option4 varchar(200),"
                "option5 varchar(200),option6 varchar(200),quesType varchar(1),categoryId varchar(10),`categoryName` varchar(200),"
                "easyLevel varchar(2),filePath varchar(200),quesKey varchar(200),analytic varchar(500),`score` decimal,"
                "`repeatFlag` varchar(20),`storeId` varchar(36))").arg(id),
        QString("insert into store_%1(descript,option1,option2,quesType,quesKey,score,storeId) values"
                "('一加一','1','2','1','B',2,'%1'),('二加二','3','4','1','B',4,'%1'),('天是蓝的','','','3','对',1,'%1')").arg(id),
        QString("insert into mode_list(modeId,modeName,storeId,totalScore) values('%1','%2','%1',7)").arg(id, name)};
    // execBatCommand's result is compared with the batch size, 4 here. Any smaller count yields an
    // empty id, which callers test with isEmpty.
    return DataPipe::execBatCommand(batch) == batch.size() ? id : QString();
}

void TestPaperMode::select(PaperMode& page, const QString& text)
{
    // The tree is looked up by object name on every call, so the helper works on any PaperMode
    // instance.
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QTreeWidgetItem* item = findItem(tree, text);
    // A failed QVERIFY2 inside a helper returns only from the helper. The calling test goes on and
    // fails on its next check against the unchanged selection.
    QVERIFY2(item, qPrintable(text));
    tree->setCurrentItem(item);
}

QStandardItemModel* TestPaperMode::table(PaperMode& page)
{
    // Yields null if the view's model is not a QStandardItemModel. Callers dereference the result
    // without a check.
    return qobject_cast<QStandardItemModel*>(page.findChild<QTableView*>("tableView")->model());
}

void TestPaperMode::newTemplateIsNamedAfterItsBankWithOneRowPerType()
{
    const QString bank = createBank("语文");
    QVERIFY(!bank.isEmpty());
    PaperMode page;
    select(page, "语文");
    QVERIFY(page.findChild<QAction*>("actionAdd")->isEnabled());
    // Fixing papers (actionGend) stays disabled while only the bank item is selected.
    QVERIFY(!page.findChild<QAction*>("actionGend")->isEnabled());

    // Add creates the template and makes its tree item current, which fills the form and the
    // parameter table.
    page.findChild<QAction*>("actionAdd")->trigger();

    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    // The new template is expected as the second under the bank, because the bank's default
    // template already exists.
    QCOMPARE(tree->currentItem()->text(0), QString("语文试卷(2)"));
    QCOMPARE(tree->currentItem()->parent()->text(0), QString("语文"));
    QCOMPARE(page.findChild<QLineEdit*>("txtModeName")->text(), QString("语文试卷(2)"));
    const QString modeId = tree->currentItem()->data(0, Qt::UserRole).toString();
    // The same length as the 12-character bank ids.
    QCOMPARE(modeId.size(), 12);
    QCOMPARE(scalar(QString("select storeId from mode_list where modeId='%1'").arg(modeId)), bank);

    QStandardItemModel* params = table(page);
    // One row per question type present in the bank: type '1' and type '3'.
    QCOMPARE(params->rowCount(), 2);
    QCOMPARE(params->index(0, 0).data().toString(), QString("1"));
    QCOMPARE(params->index(0, 1).data().toString(), QString("单选题"));
    // Column 2 counts the available questions (2). Column 3 starts at that count, and column 4 is
    // their mean score: (2 + 4) / 2 = 3.
    QCOMPARE(params->index(0, 2).data().toString(), QString("2"));
    QCOMPARE(params->index(0, 3).data().toString(), QString("2"));
    QCOMPARE(params->index(0, 4).data().toDouble(), 3.0);
    QCOMPARE(params->index(1, 0).data().toString(), QString("3"));
    QCOMPARE(params->index(1, 3).data().toString(), QString("1"));
    // The total is 2 × 3 for the single choices plus 1 × 1 for the true/false question, which
    // gives 7.
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("7"));
    QVERIFY(page.findChild<QPushButton*>("btnSave")->isEnabled());
    QVERIFY(page.findChild<QPushButton*>("btnExtract")->isEnabled());
    QVERIFY(page.findChild<QAction*>("actionGend")->isEnabled());
}

void TestPaperMode::amountIsLimitedWhenTheCellIsLeftAndWhenSaved()
{
    createBank("语文");
    PaperMode page;
    select(page, "语文");
    page.findChild<QAction*>("actionAdd")->trigger();
    const QString modeId = page.findChild<QTreeWidget*>("treeWidget")->currentItem()->data(0, Qt::UserRole).toString();
    auto* view = page.findChild<QTableView*>("tableView");
    QStandardItemModel* params = table(page);

    // Typed and the cell left: limited to the two questions available.
    view->setCurrentIndex(params->index(0, 3));
    // setData bypasses any editor. The limit is applied only when the current cell changes on the
    // next line.
    params->setData(params->index(0, 3), "50");
    view->setCurrentIndex(params->index(0, 4));
    // 50 is cut back to the 2 single choices available. The sum in column 5 becomes 2 × 3 = 6, and
    // the total stays 6 + 1 = 7.
    QCOMPARE(params->index(0, 3).data().toString(), QString("2"));
    QCOMPARE(params->index(0, 5).data().toString(), QString("6"));
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("7"));

    // Typed and saved at once: limited as well, the total agreeing with the rows.
    view->setCurrentIndex(params->index(1, 3));
    // Here the cell is never left before Save, so the save itself must apply the limit to the one
    // true/false question available.
    params->setData(params->index(1, 3), "50");
    page.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(m_prompt->last().text, QString("保存成功"));
    // count() is compared with the stored values here, so it yields the first selected value as a
    // number, not a row count.
    QCOMPARE(count(QString("select amount from mode_param where modeId='%1' and quesType='3'").arg(modeId)), 1);
    QCOMPARE(count(QString("select sumscore from mode_param where modeId='%1' and quesType='3'").arg(modeId)), 1);
    QCOMPARE(count(QString("select amount from mode_param where modeId='%1' and quesType='1'").arg(modeId)), 2);
    QCOMPARE(scalar(QString("select totalScore from mode_list where modeId='%1'").arg(modeId)).toDouble(), 7.0);
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("7"));
}

void TestPaperMode::saveTakesTheAmountStillBeingEdited()
{
    createBank("语文");
    PaperMode page;
    // The page is shown before an editor is opened in its table view.
    page.show();
    select(page, "语文");
    page.findChild<QAction*>("actionAdd")->trigger();
    const QString modeId = page.findChild<QTreeWidget*>("treeWidget")->currentItem()->data(0, Qt::UserRole).toString();
    auto* view = page.findChild<QTableView*>("tableView");
    QStandardItemModel* params = table(page);

    // One of the two single choices, typed into the cell's editor and never committed.
    view->setCurrentIndex(params->index(0, 3));
    view->edit(params->index(0, 3));
    // indexWidget also returns an open editor, here the spin box for the amount cell.
    auto* editor = qobject_cast<QSpinBox*>(view->indexWidget(params->index(0, 3)));
    QVERIFY(editor);
    // The value lives only in the spin box. Nothing has been committed to the model yet.
    editor->setValue(1);
    page.findChild<QPushButton*>("btnSave")->click();

    QCOMPARE(m_prompt->last().text, QString("保存成功"));
    // Stored amount 1 and sum 1 × 3 = 3. The total becomes 3 plus 1 for the true/false question,
    // which is 4.
    QCOMPARE(count(QString("select amount from mode_param where modeId='%1' and quesType='1'").arg(modeId)), 1);
    QCOMPARE(count(QString("select sumscore from mode_param where modeId='%1' and quesType='1'").arg(modeId)), 3);
    QCOMPARE(scalar(QString("select totalScore from mode_list where modeId='%1'").arg(modeId)).toDouble(), 4.0);
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("4"));
}

void TestPaperMode::averageScoreIsNotTruncated_data()
{
    // Row "new template" checks the mean as first computed. Row "reset" overwrites the stored
    // scores and has btnExtract recompute them.
    QTest::addColumn<bool>("reset");
    QTest::newRow("new template") << false;
    QTest::newRow("reset") << true;
}

void TestPaperMode::averageScoreIsNotTruncated()
{
    QFETCH(bool, reset);
    const QString bank = createBank("语文");
    // Single choices of 2, 4 and 1 point: an average of 7/3.
    QCOMPARE(DataPipe::execCommand(QString("insert into store_%1(descript,quesType,quesKey,score) values('三加三','1','A',1)")
                                       .arg(bank)),
             1);
    PaperMode page;
    select(page, "语文");
    page.findChild<QAction*>("actionAdd")->trigger();
    const QString modeId = page.findChild<QTreeWidget*>("treeWidget")->currentItem()->data(0, Qt::UserRole).toString();
    if (reset) {
        // Both parameter rows of the new template are overwritten with 1, so a recomputation can
        // be observed.
        QCOMPARE(DataPipe::execCommand(QString("update mode_param set score=1 where modeId='%1'").arg(modeId)), 2);
        // A reset the service did not make is told, not passed over.
        QVERIFY(m_service.whileAway([&] { page.findChild<QPushButton*>("btnExtract")->click(); }));
        QCOMPARE(m_prompt->last().text, ServiceAlert::message);
        QCOMPARE(scalar(QString("select score from mode_param where modeId='%1' and quesType='1'").arg(modeId)),
                 QString("1"));
        // Clicked again with the service back, the mean is recomputed and stored.
        page.findChild<QPushButton*>("btnExtract")->click();
    }
    // Rounding score × 3 to six places gives 7 only if the stored mean keeps about 2.333333. A
    // mean truncated to 2 would give 6, and one truncated to 2.33 would give 6.99.
    QCOMPARE(scalar(QString("select round(score*3,6) from mode_param where modeId='%1' and quesType='1'").arg(modeId))
                 .toDouble(),
             7.0);
    QStandardItemModel* params = table(page);
    // The table's column 4 must hold the same unrounded mean. QCOMPARE compares doubles with a
    // fuzzy tolerance.
    QCOMPARE(params->index(0, 4).data().toDouble() * 3, 7.0);
}

void TestPaperMode::saveStoresAmountScoreAndSum()
{
    createBank("语文");
    PaperMode page;
    select(page, "语文");
    page.findChild<QAction*>("actionAdd")->trigger();
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    const QString modeId = tree->currentItem()->data(0, Qt::UserRole).toString();
    QStandardItemModel* params = table(page);
    // Two single choices at 2.50 points and no true/false question. The name includes an
    // apostrophe to check that it survives being written through SQL.
    params->setData(params->index(0, 3), "2");
    params->setData(params->index(0, 4), "2.50");
    params->setData(params->index(1, 3), "0");
    page.findChild<QLineEdit*>("txtModeName")->setText("期中'试卷");
    // Moving the current cell twice makes the page apply the edits. The total is then 2 × 2.5 + 0
    // = 5.
    page.findChild<QTableView*>("tableView")->setCurrentIndex(params->index(0, 4));
    page.findChild<QTableView*>("tableView")->setCurrentIndex(params->index(0, 1));
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("5"));

    // Changed and saved without leaving the cell: the sum and the stored total follow.
    params->setData(params->index(0, 3), "1");
    page.findChild<QPushButton*>("btnSave")->click();

    // The sum is 1 × 2.5 = 2.5, shown without a trailing zero.
    QCOMPARE(params->index(0, 5).data().toString(), QString("2.5"));
    // The score typed as "2.50" comes back from storage as 2.5.
    QCOMPARE(scalar(QString("select amount||'/'||score||'/'||sumscore from mode_param where modeId='%1' and quesType='1'").arg(modeId)),
             QString("1/2.5/2.5"));
    QCOMPARE(scalar(QString("select modeName from mode_list where modeId='%1'").arg(modeId)), QString("期中'试卷"));
    QCOMPARE(scalar(QString("select totalScore from mode_list where modeId='%1'").arg(modeId)).toDouble(), 2.5);
    // The tree item takes the saved name as well.
    QCOMPARE(tree->currentItem()->text(0), QString("期中'试卷"));
}

void TestPaperMode::defaultTemplateShowsTheBankAndCannotBeDeleted()
{
    const QString bank = createBank("语文");
    PaperMode page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    // The bank's first child is its default template, whose modeId createBank set equal to the
    // bank id.
    tree->setCurrentItem(findItem(tree, "语文")->child(0));

    QStandardItemModel* params = table(page);
    QCOMPARE(params->rowCount(), 2);
    QCOMPARE(params->index(0, 2).data().toString(), QString("2"));
    // The default template's score column shows 0, while its sum shows 6, the bank's single-choice
    // points 2 + 4.
    QCOMPARE(params->index(0, 4).data().toString(), QString("0"));
    QCOMPARE(params->index(0, 5).data().toDouble(), 6.0);
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("7"));
    QVERIFY(page.findChild<QPushButton*>("btnSave")->isEnabled());
    QVERIFY(!page.findChild<QAction*>("actionDel")->isEnabled());
    QVERIFY(page.findChild<QGroupBox*>("grpPaper")->isHidden());
    QVERIFY(page.findChild<QLabel*>("labnotice")->text().startsWith("默认试卷："));
    // The parameters of the default template cannot be edited in the table.
    QCOMPARE(page.findChild<QTableView*>("tableView")->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Triggering the disabled action would do nothing, so the slot is invoked directly to test its
    // own refusal.
    QMetaObject::invokeMethod(&page, "on_actionDel_triggered");
    QCOMPARE(m_prompt->last().text, QString("默认试卷不能删除。"));
    QCOMPARE(count(QString("select count(*) from mode_list where modeId='%1'").arg(bank)), 1);
}

void TestPaperMode::changesTheServiceDidNotMakeAreTold_data()
{
    QTest::addColumn<QString>("change");
    // Each row names the widget, by object name, that makes the change.
    QTest::newRow("save") << "btnSave";
    QTest::newRow("new template") << "actionAdd";
    QTest::newRow("delete") << "actionDel";
}

// The service goes away before the change: the operator is told, nothing passes as done.
void TestPaperMode::changesTheServiceDidNotMakeAreTold()
{
    QFETCH(QString, change);
    createBank("语文");
    PaperMode page;
    select(page, "语文");
    // A second template is created first, so the bank item has two children to check afterwards.
    page.findChild<QAction*>("actionAdd")->trigger();
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QTreeWidgetItem* bank = findItem(tree, "语文");
    // Takes a snapshot of every mode_list and mode_param row. Comparing the snapshots before and
    // after catches any partial write.
    const auto stored = [] {
        return scalar("select group_concat(modeId||'|'||modeName||'|'||ifnull(totalScore,'')) from mode_list") + "/"
               + scalar("select group_concat(modeId||'|'||quesType||'|'||amount||'|'||score) from mode_param");
    };
    const QString before = stored();

    if (change == "btnSave") {
        page.findChild<QLineEdit*>("txtModeName")->setText("改名");
        // A rename is pending, and Save is clicked while the service is away.
        QVERIFY(m_service.whileAway([&page] { page.findChild<QPushButton*>("btnSave")->click(); }));
    } else if (change == "actionAdd") {
        // The bank is selected again so that Add would create another template under it.
        select(page, "语文");
        QVERIFY(m_service.whileAway([&page] { page.findChild<QAction*>("actionAdd")->trigger(); }));
    } else {
        // Gone while the operator reads the question.
        m_prompt->pushAndThen(QMessageBox::Yes, QString(), [this] { m_service.pause(); });
        page.findChild<QAction*>("actionDel")->trigger();
        // The service is resumed after the trigger returns. QVERIFY requires that the fixture
        // brings it back.
        QVERIFY(m_service.resume());
    }
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QCOMPARE(stored(), before);
    // The tree still shows the default template and 语文试卷(2): nothing was added or removed.
    QCOMPARE(bank->childCount(), 2);
    QVERIFY(findItem(tree, "语文试卷(2)"));
}

void TestPaperMode::deletingATemplateRemovesItAndItsParameters()
{
    const QString modeId = demoTemplateId();
    // The exam that used the template was carried into the archive.
    QCOMPARE(DataPipe::execBatCommand(QStringList{
                 "insert into exam_history(examId,examName,modeId,storeId) select examId,examName,modeId,storeId from exam_list",
                 "delete from exam_list",
                 QString("insert into mode_list(modeId,modeName,storeId) values('ffff00000000','组合卷','_mixmode_')"),
                 QString("insert into mode_part(modeid,partid) values('ffff00000000','%1')").arg(modeId)}),
             4);
    PaperMode page;
    select(page, "安全知识测验卷");
    // The Ok and "2" answer the fixing dialog's question, so two papers are fixed.
    m_prompt->push(QMessageBox::Ok, "2");
    page.findChild<QAction*>("actionGend")->trigger();
    const QDir dir(m_service.serviceDir() + "/exampaper/" + modeId);
    QCOMPARE(dir.entryList({"*.ep"}, QDir::Files).size(), 2);

    // With no answer pushed, the confirmation is asked but the deletion does not go ahead.
    page.findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(m_prompt->last().text, QString("确定要删除当前所选择的题目吗?"));
    QCOMPARE(count(QString("select count(*) from mode_list where modeId='%1'").arg(modeId)), 1);

    m_prompt->push(QMessageBox::Yes);
    // With Yes, the template goes from all four tables, its fixed paper files and the tree.
    // Membership in a mixed template that is not in use does not block it.
    page.findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(count(QString("select count(*) from mode_list where modeId='%1'").arg(modeId)), 0);
    QCOMPARE(count(QString("select count(*) from mode_param where modeId='%1'").arg(modeId)), 0);
    QCOMPARE(count(QString("select count(*) from mode_part where partid='%1'").arg(modeId)), 0);
    QCOMPARE(count(QString("select count(*) from mode_paper where modeId='%1'").arg(modeId)), 0);
    QCOMPARE(dir.entryList({"*.ep"}, QDir::Files).size(), 0);
    QVERIFY(!findItem(page.findChild<QTreeWidget*>("treeWidget"), "安全知识测验卷"));
}

void TestPaperMode::deletingATemplateInUseIsRefused_data()
{
    QTest::addColumn<QString>("examTemplate");  // what the second exam uses: the template or a mixed one
    QTest::newRow("used by two exams") << "template";
    QTest::newRow("member of a mixed template an exam uses") << "mixed";
}

void TestPaperMode::deletingATemplateInUseIsRefused()
{
    QFETCH(QString, examTemplate);
    const QString modeId = demoTemplateId();
    // The second exam uses either the template itself or a mixed template of which it is a member.
    const QString used = examTemplate == "mixed" ? QString("ffff00000000") : modeId;
    // Adds the mixed template with the template as its member, a second exam named 补考 and one
    // fixed paper row.
    QCOMPARE(DataPipe::execBatCommand(QStringList{
                 "insert into mode_list(modeId,modeName,storeId) values('ffff00000000','组合卷','_mixmode_')",
                 QString("insert into mode_part(modeid,partid) values('ffff00000000','%1')").arg(modeId),
                 QString("insert into exam_list(examId,examName,startDate,endDate,modeId,storeId) values('e2','补考',"
                         "'2026-01-01 00:00:00','2026-01-02 00:00:00','%1','%2')").arg(used, demoBankId()),
                 QString("insert into mode_paper(paperId,paperName,modeId,storeId) values('p1','卷','%1','%2')")
                     .arg(modeId, demoBankId())}),
             4);
    PaperMode page;
    select(page, "安全知识测验卷");
    // The deletion is confirmed, yet it must still be refused.
    m_prompt->push(QMessageBox::Yes);
    page.findChild<QAction*>("actionDel")->trigger();

    QCOMPARE(m_prompt->last().kind, PromptRequest::Kind::Warning);
    // The warning names the demo exam as well as 补考. In the "mixed" row, 补考 reaches the template
    // only through mode_part.
    QVERIFY2(m_prompt->last().text.contains("2026年度安全知识考试"), qPrintable(m_prompt->last().text));
    QVERIFY(m_prompt->last().text.contains("补考"));
    QCOMPARE(count(QString("select count(*) from mode_list where modeId='%1'").arg(modeId)), 1);
    // Nothing is removed: the demo template's 5 parameter rows, its membership and its paper row
    // all remain.
    QCOMPARE(count(QString("select count(*) from mode_param where modeId='%1'").arg(modeId)), 5);
    QCOMPARE(count(QString("select count(*) from mode_part where partid='%1'").arg(modeId)), 1);
    QCOMPARE(count(QString("select count(*) from mode_paper where modeId='%1'").arg(modeId)), 1);
    QVERIFY(findItem(page.findChild<QTreeWidget*>("treeWidget"), "安全知识测验卷"));
}

void TestPaperMode::mixedTemplateAddsMembersAndTotals()
{
    const QString bank = demoBankId();
    // Two ordinary templates worth 40 and 60 in the demo bank, and an older mixed template worth
    // 10.
    QCOMPARE(DataPipe::execBatCommand(QStringList{
                 QString("insert into mode_list(modeId,modeName,storeId,totalScore) values('aaaa00000040','四十分卷','%1',40)").arg(bank),
                 QString("insert into mode_list(modeId,modeName,storeId,totalScore) values('aaaa00000060','六十分卷','%1',60)").arg(bank),
                 "insert into mode_list(modeId,modeName,storeId,totalScore) values('ffff00000000','旧组合卷','_mixmode_',10)"}),
             3);
    PaperMode page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QTreeWidgetItem* root = findItem(tree, "组合试卷");
    QCOMPARE(root->type(), int(PaperMode::MixedRootItem));
    // The root holds only the older mixed template.
    QCOMPARE(root->childCount(), 1);
    tree->setCurrentItem(root);
    QVERIFY(page.findChild<QGroupBox*>("grpPaper")->isHidden());

    // Add under the mixed root creates a mixed template, stored under the storeId '_mixmode_'.
    page.findChild<QAction*>("actionAdd")->trigger();
    QCOMPARE(tree->currentItem()->text(0), QString("新组合试卷(2)"));
    const QString mixId = tree->currentItem()->data(0, Qt::UserRole).toString();
    QCOMPARE(scalar(QString("select storeId from mode_list where modeId='%1'").arg(mixId)), QString("_mixmode_"));
    QVERIFY(!page.findChild<QPushButton*>("btnAddPaper")->isHidden());
    // A mixed template gets the add button, and the recompute button is hidden.
    QVERIFY(page.findChild<QPushButton*>("btnExtract")->isHidden());

    QStringList offered;
    {
        // ModalAnswer runs this callback on the chooser when it opens. The callback records every
        // offered name, ticks the two ending in 十分卷 and confirms.
        ModalAnswer<ModeSelectDlg> tick([&offered](ModeSelectDlg* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listWidget");
            for (int i = 0; i < list->count(); ++i) {
                offered << list->item(i)->text();
                if (list->item(i)->text().endsWith("十分卷"))
                    list->item(i)->setCheckState(Qt::Checked);
            }
            dialog->findChild<QPushButton*>("btnOK")->click();
        });
        page.findChild<QPushButton*>("btnAddPaper")->click();
        // given() is false if the chooser never appeared.
        QVERIFY(tick.given());
    }
    QVERIFY(offered.contains("四十分卷"));
    QVERIFY(offered.contains("安全生产知识"));
    // Only ordinary templates are offered: no mixed template, including the one being built.
    QVERIFY(!offered.contains("旧组合卷"));
    QVERIFY(!offered.contains("新组合试卷(2)"));
    QCOMPARE(table(page)->rowCount(), 2);
    // Two members, and the total is 40 + 60 = 100.
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("100"));

    // Members are offered once only.
    ModeSelectDlg again(mixId);
    auto* list = again.findChild<QListWidget*>("listWidget");
    for (int i = 0; i < list->count(); ++i)
        QVERIFY(!list->item(i)->text().endsWith("十分卷"));

    page.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(scalar(QString("select totalScore from mode_list where modeId='%1'").arg(mixId)).toDouble(), 100.0);

    // Removing one member.
    auto* view = page.findChild<QTableView*>("tableView");
    // Removing row 0 after a Yes leaves one member stored and shown.
    view->selectRow(0);
    m_prompt->push(QMessageBox::Yes);
    page.findChild<QPushButton*>("btnRemovePaper")->click();
    QCOMPARE(count(QString("select count(*) from mode_part where modeid='%1'").arg(mixId)), 1);
    QCOMPARE(table(page)->rowCount(), 1);

    // Neither a removal nor an addition the service did not make passes as done.
    view->selectRow(0);
    m_prompt->push(QMessageBox::Yes);
    QVERIFY(m_service.whileAway([&] { page.findChild<QPushButton*>("btnRemovePaper")->click(); }));
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QCOMPARE(count(QString("select count(*) from mode_part where modeid='%1'").arg(mixId)), 1);
    // Picked again, the template shows its members as stored.
    tree->setCurrentItem(nullptr);
    tree->setCurrentItem(findItem(tree, "新组合试卷(2)"));
    QCOMPARE(table(page)->rowCount(), 1);
    // The number of prompts so far, so the check below can show that only the alert followed.
    const qsizetype told = m_prompt->asked().size();
    {
        // Ticks everything offered and pauses the service before OK, so the addition is attempted
        // while the service is away.
        ModalAnswer<ModeSelectDlg> tick([this](ModeSelectDlg* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listWidget");
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Checked);
            m_service.pause();
            dialog->findChild<QPushButton*>("btnOK")->click();
        });
        page.findChild<QPushButton*>("btnAddPaper")->click();
        QVERIFY(tick.given());
    }
    // Exactly one new prompt, the alert, and no success message.
    QCOMPARE(m_prompt->asked().size(), told + 1);
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QVERIFY(m_service.resume());
    QCOMPARE(count(QString("select count(*) from mode_part where modeid='%1'").arg(mixId)), 1);
}

void TestPaperMode::fixedPapersAreStoredListedViewedAndDeleted()
{
    const QString modeId = demoTemplateId();
    PaperMode page;
    select(page, "安全知识测验卷");
    QStandardItemModel* params = table(page);
    // A total with a fraction: 2 single choices of 2.25 points each, 16 others.
    params->setData(params->index(0, 4), "2.25");
    // Moving the current cell twice applies the edit. The total is 2 × 2.25 + 16 = 20.5.
    page.findChild<QTableView*>("tableView")->setCurrentIndex(params->index(0, 4));
    page.findChild<QTableView*>("tableView")->setCurrentIndex(params->index(0, 0));
    QCOMPARE(page.findChild<QLineEdit*>("txtTotalScore")->text(), QString("20.5"));

    // Three papers are asked for.
    m_prompt->push(QMessageBox::Ok, "3");
    page.findChild<QAction*>("actionGend")->trigger();

    // The first prompt is the question titled 固化试卷 that asked for the count.
    QCOMPARE(m_prompt->asked().first().title, QString("固化试卷"));
    QCOMPARE(count(QString("select count(*) from mode_paper where modeId='%1'").arg(modeId)), 3);
    // Every paper row carries the fractional total 20.5.
    QCOMPARE(count(QString("select count(*) from mode_paper where modeId='%1' and score=20.5").arg(modeId)), 3);
    const QDir dir(m_service.serviceDir() + "/exampaper/" + modeId);
    QCOMPARE(dir.entryList({"*.ep"}, QDir::Files).size(), 3);
    auto* list = page.findChild<QListWidget*>("listPaper");
    QCOMPARE(list->count(), 3);
    QVERIFY(!page.findChild<QGroupBox*>("grpPaper")->isHidden());
    // Listed papers show an icon and no text.
    QVERIFY(list->item(0)->text().isEmpty());
    QVERIFY(!list->item(0)->icon().isNull());

    list->setCurrentRow(0);
    page.findChild<QToolButton*>("btnViewPaper")->click();
    PaperView* view = nullptr;
    // The viewer is found among the top-level widgets. cleanup deletes it afterwards.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<PaperView*>(widget))
            view = found;
    }
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QVERIFY(view->findChild<QTextBrowser*>("textBrowser")->toPlainText().contains("安全知识测验卷"));

    // The item's UserRole holds the paper id, which is also the base name of its .ep file.
    const QString paperId = list->item(0)->data(Qt::UserRole).toString();
    // A deletion the service did not make is told, and the paper stays listed.
    m_prompt->push(QMessageBox::Yes);
    // With the service away, the confirmed deletion raises the alert, and all 3 papers stay
    // listed.
    QVERIFY(m_service.whileAway([&] { page.findChild<QToolButton*>("btnDelPaper")->click(); }));
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QCOMPARE(list->count(), 3);

    m_prompt->push(QMessageBox::Yes);
    // With the service back, the paper goes from the list, from mode_paper and from disk.
    page.findChild<QToolButton*>("btnDelPaper")->click();
    QCOMPARE(list->count(), 2);
    QCOMPARE(count(QString("select count(*) from mode_paper where paperId='%1'").arg(paperId)), 0);
    QVERIFY(!QFile::exists(dir.filePath(paperId + ".ep")));
    QCOMPARE(dir.entryList({"*.ep"}, QDir::Files).size(), 2);
}

void TestPaperMode::fixingStopsBetweenWholePapersAndSaysWhy_data()
{
    // told is the message expected at the end. A cancel reports 1 fixed and the other 2 not fixed.
    QTest::addColumn<bool>("cancelled");  // else the service goes away
    QTest::addColumn<QString>("told");
    QTest::newRow("cancelled") << true << QString("固化试卷已取消：已固化1份，其余2份未固化。");
    QTest::newRow("service gone") << false << ServiceAlert::message;
}

// Fixing many papers of a large template takes a while: it shows its progress, can be
// stopped between two papers, and a paper the service could not store is not counted
// as fixed.
void TestPaperMode::fixingStopsBetweenWholePapersAndSaysWhy()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, told);
    const QString modeId = demoTemplateId();
    PaperMode page;
    select(page, "安全知识测验卷");
    const QDir dir(m_service.serviceDir() + "/exampaper/" + modeId);
    // Counts fixed papers by their .ep files on disk.
    const auto stored = [&dir] { return int(dir.entryList({"*.ep"}, QDir::Files).size()); };

    // Both happen as soon as the first paper is stored.
    std::unique_ptr<CancelWhen> cancel;
    QTimer serviceGoes;
    if (cancelled) {
        // CancelWhen is given the page and a predicate over its progress dialog. The predicate
        // holds once one file exists.
        cancel = std::make_unique<CancelWhen>(&page, [&](const QProgressDialog&) { return stored() == 1; });
    } else {
        // A zero-interval timer fires each time the event loop runs during fixing. When the first
        // file appears, it stops itself and pauses the service, so the outage hits the second
        // paper.
        connect(&serviceGoes, &QTimer::timeout, this, [&] {
            if (stored() == 1) {
                serviceGoes.stop();
                m_service.pause();
            }
        });
        serviceGoes.start(0);
    }
    m_prompt->push(QMessageBox::Ok, "3");
    page.findChild<QAction*>("actionGend")->trigger();

    QCOMPARE(m_prompt->last().text, told);
    if (cancelled) {
        QVERIFY(cancel->cancelled());
        // The progress label counts the papers finished out of 3.
        QVERIFY2(cancel->label().endsWith("已完成 1 / 3"), qPrintable(cancel->label()));
        QCOMPARE(page.findChild<QListWidget*>("listPaper")->count(), 1);
    } else {
        // An inactive timer shows that the pause did take place.
        QVERIFY(!serviceGoes.isActive());
        QVERIFY(m_service.resume());
    }
    // In both rows there is exactly one file and one row: the paper that was cut off is neither
    // left on disk nor counted.
    QCOMPARE(stored(), 1);
    QCOMPARE(count(QString("select count(*) from mode_paper where modeId='%1'").arg(modeId)), 1);
}

void TestPaperMode::previewAndPublishUseTheSelectedTemplate()
{
    PaperMode page;
    select(page, "安全知识测验卷");
    page.findChild<QAction*>("actionPreview")->trigger();
    PaperView* view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<PaperView*>(widget))
            view = found;
    }
    QVERIFY(view);
    QVERIFY(view->findChild<QTextBrowser*>("textBrowser")->toPlainText().contains("安全知识测验卷"));
    // Previewing fixes nothing, so mode_paper stays empty.
    QCOMPARE(count(QString("select count(*) from mode_paper")), 0);

    QString proposed;
    QString templateName;
    // The callback reads both names and rejects, so nothing is published.
    ModalAnswer<ExamIssue> publish([&](ExamIssue* dialog) {
        proposed = dialog->findChild<QLineEdit*>("txtExamName")->text();
        templateName = dialog->findChild<QLineEdit*>("txtModeName")->text();
        dialog->reject();
    });
    page.findChild<QAction*>("actionPublish")->trigger();
    QVERIFY(publish.given());
    QCOMPARE(templateName, QString("安全知识测验卷"));
    // The exam name proposed by default is the template's name.
    QCOMPARE(proposed, QString("安全知识测验卷"));
}

// A paper the service did not give opens no empty viewer: the operator is told instead.
void TestPaperMode::viewerOpensOnlyOnAPaper_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("told");
    QTest::newRow("preview, service away") << false << false << ServiceAlert::message;
    QTest::newRow("fixed paper, service away") << true << false << ServiceAlert::message;
    QTest::newRow("fixed paper, file damaged") << true << true << QString("试卷无法读取。");
}

void TestPaperMode::viewerOpensOnlyOnAPaper()
{
    QFETCH(bool, fixed);
    QFETCH(bool, unreadable);
    QFETCH(QString, told);
    PaperMode page;
    select(page, "安全知识测验卷");
    auto* list = page.findChild<QListWidget*>("listPaper");
    // One paper is fixed and selected, so that View has something to open.
    if (fixed) {
        m_prompt->push(QMessageBox::Ok, "1");
        page.findChild<QAction*>("actionGend")->trigger();
        QCOMPARE(list->count(), 1);
        list->setCurrentRow(0);
    }
    if (unreadable) {
        // The stored file is overwritten with bytes that are not a paper.
        const QString file = QString("%1/exampaper/%2/%3.ep")
                                 .arg(m_service.serviceDir(), demoTemplateId(), list->item(0)->data(Qt::UserRole).toString());
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a paper");
    }
    const int asked = m_prompt->asked().size();
    const auto view = [&] {
        if (fixed)
            page.findChild<QToolButton*>("btnViewPaper")->click();
        else
            page.findChild<QAction*>("actionPreview")->trigger();
    };
    // The damaged file is read with the service up. The other rows act while it is away.
    if (unreadable)
        view();
    else
        QVERIFY(m_service.whileAway(view));

    // No viewer may exist. This relies on cleanup having deleted the viewers of earlier tests.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<PaperView*>(widget));
    // Exactly one prompt, carrying the expected message.
    QCOMPARE(m_prompt->asked().size(), asked + 1);
    QCOMPARE(m_prompt->last().text, told);
}

void TestPaperMode::chooserForAnExamTakesOneTemplate()
{
    // An empty id is passed, and the two templates are offered.
    ModeSelectDlg dialog{QString()};
    auto* list = dialog.findChild<QListWidget*>("listWidget");
    QCOMPARE(list->count(), 2);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
    // With both ticked, OK warns and rejects. result() is read without the dialog having been
    // shown.
    dialog.findChild<QPushButton*>("btnOK")->click();
    QCOMPARE(m_prompt->last().title, QString("注意"));
    QCOMPARE(m_prompt->last().text, QString("只能选择一个试卷."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    QListWidgetItem* kept = list->findItems("安全知识测验卷", Qt::MatchExactly).first();
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i) != kept)
            list->item(i)->setCheckState(Qt::Unchecked);
    }
    dialog.findChild<QPushButton*>("btnOK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Each selected item is a '|'-joined string of modeId, name, bank id and total, 20 here.
    QCOMPARE(dialog.selectedItems(),
             QList<QString>{QString("%1|安全知识测验卷|%2|20").arg(demoTemplateId(), demoBankId())});
}

void TestPaperMode::chooserSearchHidesButKeepsTickedTemplates()
{
    // A template without a total, to see how a missing total is reported.
    QVERIFY(DataPipe::execCommand(QString("insert into mode_list(modeId,modeName,storeId) values('aaaa00000000','空白卷','%1')")
                                      .arg(demoBankId()))
            > 0);
    ModeSelectDlg dialog("ffff00000000");
    auto* list = dialog.findChild<QListWidget*>("listWidget");
    QListWidgetItem* blank = list->findItems("空白卷", Qt::MatchExactly).first();
    blank->setCheckState(Qt::Checked);
    // The search text hides the blank template, whose name lacks it.
    dialog.findChild<QLineEdit*>("lineEdit")->setText("测验");
    QVERIFY(blank->isHidden());
    QVERIFY(!list->findItems("安全知识测验卷", Qt::MatchExactly).first()->isHidden());

    dialog.findChild<QPushButton*>("btnOK")->click();
    // The blank template is hidden but still ticked, so it is still returned. Its missing total is
    // given as 0.
    QCOMPARE(dialog.selectedItems(), QList<QString>{QString("aaaa00000000|空白卷|%1|0").arg(demoBankId())});
}

// A paper of two pages as the viewer shows them: one at a time, but saved and printed whole.
// A paper of two pages of questions: the first and the 201st question named.
PreviewPages pagedPaper()
{
    // Questions 2 to 200 share one filler text, so only the first and the 201st question can be
    // found by text. Each is a 1-point single choice.
    QString xml = "<paper><q type='1' score='1' key='A'><text>第一题</text></q>";
    for (int n = 2; n <= 200; ++n)
        xml += "<q type='1' score='1' key='A'><text>题</text></q>";
    xml += "<q type='1' score='1' key='A'><text>第二百零一题</text></q></paper>";
    return PreviewPages(xml.toUtf8(), "期中试卷");
}

// Two paragraphs separated by a <!--page--> comment. saveCutShortLeavesNoFile loads it with
// setHtml.
const QString kPagedPaper = QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body><h1>期中试卷</h1>"
                                           "<p>第一题</p><!--page--><p>第二百零一题</p></body></html>");

void TestPaperMode::viewerSavesTheWholePaper_data()
{
    // A chosen name with a suffix is written as it is. Without a suffix, the suffix of the
    // selected filter is appended.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::newRow("word document") << "期中.doc" << "" << "期中.doc";
    QTest::newRow("web page") << "期中.html" << "" << "期中.html";
    QTest::newRow("pdf") << "期中.pdf" << "" << "期中.pdf";
    QTest::newRow("no suffix, pdf filter") << "期中" << "PDF 文件(*.pdf)" << "期中.pdf";
    QTest::newRow("no suffix, word filter") << "期中" << "Word 文档(*.doc)" << "期中.doc";
}

void TestPaperMode::viewerSavesTheWholePaper()
{
    QFETCH(QString, chosen);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QTemporaryDir target;
    PaperView view;
    QCOMPARE(view.windowTitle(), QString("试卷查看器"));
    view.setPages(pagedPaper());
    // Only the first page is shown in the viewer.
    QVERIFY(!view.findChild<QTextBrowser*>("textBrowser")->toPlainText().contains("第二百零一题"));
    // The answer supplies the path and, for the suffix-less rows, the selected filter.
    m_prompt->push(QMessageBox::Ok, target.filePath(chosen), filter);
    view.findChild<QAction*>("action_word")->trigger();

    const PromptRequest asked = m_prompt->asked().first();
    QCOMPARE(asked.kind, PromptRequest::Kind::SaveFile);
    QCOMPARE(asked.title, QString("导出试卷"));
    // The save dialog proposes 试卷.doc in a folder.
    QVERIFY(asked.value.endsWith("/试卷.doc"));
    QVERIFY(asked.filter.contains("Word 文档(*.doc)") && asked.filter.contains("PDF 文件(*.pdf)"));
    QCOMPARE(m_prompt->last().text, QString("保存成功！"));
    // Exactly one file is written, and no hidden temporary file is left.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
    const QString file = target.filePath(written);
    const QByteArray bytes = DocumentCheck::bytes(file);
    if (written.endsWith(".pdf")) {
        QVERIFY(DocumentCheck::isPdf(bytes));
        QVERIFY(DocumentCheck::pageCount(bytes) > 0);
        QVERIFY(DocumentCheck::embedsCjkFont(bytes));
    } else {
        QVERIFY(bytes.contains("<html"));
        const QString text = DocumentCheck::htmlText(file);
        QVERIFY2(text.contains("期中试卷") && text.contains("第一题") && text.contains("第二百零一题"), qPrintable(text));
    }
}

void TestPaperMode::viewerReportsAFailedSave_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("reason");
    // An empty reason makes contains("") always true, so those rows check only the message prefix.
    QTest::newRow("folder missing") << "missing/期中.pdf" << "";
    QTest::newRow("folder is a file") << "plain.txt/期中.doc" << "";
    QTest::newRow("a folder in the way") << "taken.pdf" << "";
    QTest::newRow("format not written") << "期中.docx" << "不支持的文件类型";
}

void TestPaperMode::viewerReportsAFailedSave()
{
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    QTemporaryDir target;
    // plain.txt is a file that cannot serve as a folder, and taken.pdf is a folder that blocks a
    // file of that name.
    QFile plain(target.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(target.path()).mkdir("taken.pdf"));
    PaperView view;
    view.setPages(pagedPaper());
    m_prompt->push(QMessageBox::Ok, target.filePath(chosen));
    view.findChild<QAction*>("action_word")->trigger();

    QCOMPARE(m_prompt->last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(m_prompt->last().text.startsWith("保存失败！"), qPrintable(m_prompt->last().text));
    QVERIFY2(m_prompt->last().text.contains(reason), qPrintable(m_prompt->last().text));
    // The failed save creates nothing next to the existing entries.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"plain.txt", "taken.pdf"}));
    QVERIFY(QDir(target.filePath("taken.pdf")).isEmpty());
}

void TestPaperMode::saveCutShortLeavesNoFile_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("pdf") << "期中.pdf";
    QTest::newRow("word document") << "期中.doc";
}

void TestPaperMode::saveCutShortLeavesNoFile()
{
    QFETCH(QString, chosen);
    QTemporaryDir target;
    const QString file = target.filePath(chosen);
    // This earlier copy must survive the failed save unchanged.
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier copy");
    old.close();
    PaperView view;
    // 400 copies of a 29-byte paragraph, about 11.6 KB of HTML, are well past the 4 KB limit.
    view.setHtml(QString(kPagedPaper).replace("<p>第一题</p>", QString("<p>第一题 天是蓝的</p>").repeated(400)));
    m_prompt->push(QMessageBox::Ok, file);

    // Files may not grow past 4 KB while saving, as on a full disk: the write fails midway.
    rlimit normal{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &normal), 0);
    rlimit small = normal;
    // Only the soft limit is lowered. The hard limit stays, so the soft limit can be raised back.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it makes the
    // write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    view.findChild<QAction*>("action_word")->trigger();
    // The limit and the handler are restored right after the save, before any check, so a failing
    // check cannot leave them in force.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &normal), 0);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY2(m_prompt->last().text.startsWith("保存失败！"), qPrintable(m_prompt->last().text));
    QCOMPARE(DocumentCheck::bytes(file), QByteArray("earlier copy"));
    // Only the original file remains, with no temporary copy beside it.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{chosen});
}

void TestPaperMode::viewerPrintsThroughThePrintDialog_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QString>("message");
    // The pushed answer is Ok or Cancel for the print dialog. target is the path expected to
    // receive the output.
    QTest::newRow("printed to a file") << QMessageBox::Ok << "期中.pdf" << true << "";
    QTest::newRow("cancelled") << QMessageBox::Cancel << "期中.pdf" << false << "";
    QTest::newRow("target not writable") << QMessageBox::Ok << "missing/期中.pdf" << false << "打印失败！";
}

void TestPaperMode::viewerPrintsThroughThePrintDialog()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, target);
    QFETCH(bool, printed);
    QFETCH(QString, message);
    QTemporaryDir folder;
    PaperView view;
    view.setPages(pagedPaper());
    m_prompt->push(answer, folder.filePath(target));
    view.findChild<QAction*>("actionPrint")->trigger();

    const PromptRequest asked = m_prompt->asked().first();
    QCOMPARE(asked.kind, PromptRequest::Kind::Print);
    QCOMPARE(asked.title, QString("打印试卷"));
    QVERIFY(asked.printer);
    // One prompt for the print dialog, plus one warning when printing fails.
    QCOMPARE(m_prompt->asked().size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty())
        QCOMPARE(m_prompt->last().text, message);
    const QByteArray bytes = DocumentCheck::bytes(folder.filePath(target));
    // Output exists only when printing went ahead. An empty read stands for no output.
    QCOMPARE(!bytes.isEmpty(), printed);
    if (printed) {
        QVERIFY(DocumentCheck::isPdf(bytes));
        QVERIFY(DocumentCheck::pageCount(bytes) > 0);
        QVERIFY(DocumentCheck::embedsCjkFont(bytes));
    }
}

// A paper of ten pages (seven of questions, three of keys) as the viewer writes it: a page
// at a time under a progress dialog, which can stop it between two pages.
void TestPaperMode::longPaperIsWrittenAPageAtATimeAndCanBeStopped_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("pdfPages");
    // pdfPages is the least number of PDF pages expected, with 0 meaning that no file should
    // exist.
    QTest::newRow("pdf, whole") << "action_word" << "长卷.pdf" << false << "保存成功！" << 10;
    QTest::newRow("pdf, stopped") << "action_word" << "长卷.pdf" << true << "保存已取消，未写出文件。" << 0;
    QTest::newRow("word, stopped") << "action_word" << "长卷.doc" << true << "保存已取消，未写出文件。" << 0;
    QTest::newRow("print, whole") << "actionPrint" << "长卷.pdf" << false << "" << 10;
    // Stopping a print keeps the 3 pages already finished.
    QTest::newRow("print, stopped")
        << "actionPrint" << "长卷.pdf" << true << "打印已停止：已完成的 3 / 10 已送往打印机。" << 3;
}

void TestPaperMode::longPaperIsWrittenAPageAtATimeAndCanBeStopped()
{
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(bool, stopped);
    QFETCH(QString, told);
    QFETCH(int, pdfPages);
    // 1234 single choices, each with two options, make the paper long enough for 10 pages.
    QString xml = "<paper>";
    for (int n = 1; n <= 1234; ++n)
        xml += QString("<q type='1' score='1' key='A'><text>第%1题</text><option>甲</option><option>乙</option></q>").arg(n);
    xml += "</paper>";
    QTemporaryDir folder;
    PaperView view;
    view.setPages(PreviewPages(xml.toUtf8(), "长卷"));
    view.show();
    m_prompt->push(QMessageBox::Ok, folder.filePath(target));
    // The predicate holds only on the stopped rows, once the dialog's value reaches 3.
    CancelWhen stop(&view, [stopped](const QProgressDialog& dialog) { return stopped && dialog.value() >= 3; });
    view.findChild<QAction*>(qPrintable(action))->trigger();

    // One progress step per page of the paper.
    QCOMPARE(stop.maximum(), 10);
    QCOMPARE(stop.cancelled(), stopped);
    if (stopped)
        QVERIFY2(stop.label().endsWith("已完成 3 / 10"), qPrintable(stop.label()));
    // A whole print asks only the print dialog and shows no message.
    if (told.isEmpty())
        QCOMPARE(m_prompt->asked().size(), 1);
    else
        QCOMPARE(m_prompt->last().text, told);
    const QByteArray bytes = DocumentCheck::bytes(folder.filePath(target));
    // A stopped save writes nothing at all, not even a partial file. A stopped print leaves one
    // file with its 3 pages.
    QCOMPARE(!bytes.isEmpty(), pdfPages > 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), pdfPages > 0 ? 1 : 0);
    // Each page of the paper starts a page of its own.
    if (pdfPages > 0)
        QVERIFY2(DocumentCheck::pageCount(bytes) >= pdfPages, qPrintable(QString::number(DocumentCheck::pageCount(bytes))));
}

CONSOLE_TEST_MAIN(TestPaperMode)
#include "tst_papermode.moc"
