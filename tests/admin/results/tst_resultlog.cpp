/*
 * Tests the ResultLog page against a freshly started service. Before each test, init adds a
 * subgroup under 安全部, three examinees placed in different ways, and one result of 88 for 1001.
 * Each test then builds its own page and reads the tree, the search field and the report text
 * through their object names. Save and print are driven through ScriptedPrompt, which records each
 * question the page asks and answers it with the replies pushed beforehand. DocumentCheck then
 * inspects the files that were written. cleanup stops the service, so every test starts from a
 * newly seeded store.
 */
#include "consoletestmain.h"
#include "datapipe.h"
#include "documentcheck.h"
#include "resultlog.h"
#include "resultseed.h"
#include "scriptedprompt.h"
#include "servicefixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// An examinee's result record: the group tree, the search and the report.
class TestResultLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void examineesHangBelowTheirGroups();
    void searchShowsMatchingIdsAndTheirGroups();
    void reportListsTheExamineesResults_data();
    void reportListsTheExamineesResults();
    void reportIsSaved_data();
    void reportIsSaved();
    void reportIsPrinted();
    void reportIncludesArchivedResults();

private:
    QTreeWidgetItem* find(QTreeWidget* tree, const QString& text) const;

    ServiceFixture m_service;
};

void TestResultLog::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so nothing the page writes there reaches
    // the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestResultLog::init()
{
    // The seeding below needs the service running, and it is restarted for every test, so rows
    // added by one test never reach the next.
    QVERIFY(m_service.start(true));
    // The new group's parentid is the id of the seeded 安全部 group, which gives the two-level chain
    // that examineesHangBelowTheirGroups walks.
    const QString safety = DataPipe::execScalar("select groupid from examnee_group where groupname='安全部'").toString();
    QVERIFY(DataPipe::execCommand("insert into examnee_group(groupid,groupname,parentid) values('sub1','消防班',?)",
                                  {safety}) > 0);
    // The three examinees cover the placement cases: 2001 in the nested group, 2002 with an empty
    // group name, and 2003 naming a group that does not exist.
    QVERIFY(DataPipe::execCommand("insert into examnee_info(examneeId,name,groupname,post) values"
                                  "('2001','钱七','消防班','班长'),('2002','孙八','',''),('2003','周九','不存在','')")
            > 0);
    // This one result is what the report tests look for: the demo exam's name and the score 88.
    QVERIFY(ResultSeed::addResult(ResultSeed::demoExamId(), "1001", "2026-06-24 09:00:00", 88));
}

void TestResultLog::cleanup()
{
    m_service.stop();
}

// findItems matches column 0 exactly and searches children too. The first hit is returned, or
// nullptr when none matches, and callers that dereference the result at once rely on the item
// being there.
QTreeWidgetItem* TestResultLog::find(QTreeWidget* tree, const QString& text) const
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void TestResultLog::examineesHangBelowTheirGroups()
{
    ResultLog page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(tree->headerItem()->text(0), QString("考号"));
    QCOMPARE(tree->headerItem()->text(2), QString("岗位"));

    // Examinee rows carry item type 1002 and group rows type 1001, and the parent chain must reach
    // 安全部 through 消防班.
    QTreeWidgetItem* nested = find(tree, "2001");
    QVERIFY(nested);
    QCOMPARE(nested->type(), 1002);
    QCOMPARE(nested->text(1), QString("钱七"));
    QCOMPARE(nested->text(2), QString("班长"));
    QCOMPARE(nested->parent()->text(0), QString("消防班"));
    QCOMPARE(nested->parent()->type(), 1001);
    QCOMPARE(nested->parent()->parent()->text(0), QString("安全部"));
    // 1003 comes from the seeded data and sits in the 生产部 group.
    QCOMPARE(find(tree, "1003")->parent()->text(0), QString("生产部"));
    // Without a group at the top; with a group that does not exist nowhere.
    QVERIFY(!find(tree, "2002")->parent());
    QVERIFY(!find(tree, "2003"));
}

void TestResultLog::searchShowsMatchingIdsAndTheirGroups()
{
    ResultLog page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    auto* search = page.findChild<QLineEdit*>("lineEdit");
    // The groups open closed, and a search opens those holding a match.
    QVERIFY(!find(tree, "安全部")->isExpanded());
    // The search for 100 keeps 1001 and its group visible. 消防班, which holds only 2001, and the
    // ungrouped 2002 are hidden.
    search->setText("100");
    QVERIFY(!find(tree, "1001")->isHidden());
    QVERIFY(!find(tree, "安全部")->isHidden());
    QVERIFY(find(tree, "消防班")->isHidden());
    QVERIFY(find(tree, "2002")->isHidden());

    // Only a group that directly holds a match is opened, so 消防班 stays closed here.
    QVERIFY(find(tree, "安全部")->isExpanded());
    QVERIFY(!find(tree, "消防班")->isExpanded());

    // A match two levels down keeps and opens its whole ancestor chain, while the other groups and
    // examinees are hidden.
    search->setText("2001");
    QVERIFY(!find(tree, "2001")->isHidden());
    QVERIFY(!find(tree, "消防班")->isHidden());
    QVERIFY(!find(tree, "安全部")->isHidden());
    QVERIFY(find(tree, "1001")->isHidden());
    QVERIFY(find(tree, "生产部")->isHidden());
    QVERIFY(find(tree, "消防班")->isExpanded());
    QVERIFY(find(tree, "安全部")->isExpanded());

    // An empty search has to restore every item. The iterator walks children as well as top-level
    // items.
    search->clear();
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        QVERIFY(!(*it)->isHidden());
}

void TestResultLog::reportListsTheExamineesResults_data()
{
    QTest::addColumn<QString>("examneeId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasResult");
    // 1001 has the seeded result, while 1004 has none, so only its name can appear in its report.
    QTest::newRow("with a result") << "1001" << "张三" << true;
    QTest::newRow("without results") << "1004" << "赵六" << false;
}

void TestResultLog::reportListsTheExamineesResults()
{
    QFETCH(QString, examneeId);
    QFETCH(QString, name);
    QFETCH(bool, hasResult);
    ResultLog page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    // Making an examinee current rebuilds the report in textEdit. The checks below read that plain
    // text straight away.
    tree->setCurrentItem(find(tree, examneeId));
    const QString report = page.findChild<QTextEdit*>("textEdit")->toPlainText();
    QVERIFY2(report.contains(name), qPrintable(report));
    QCOMPARE(report.contains("2026年度安全知识考试"), hasResult);
    QCOMPARE(report.contains("88"), hasResult);
}

void TestResultLog::reportIsSaved_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("word document") << "record.doc";
    QTest::newRow("pdf") << "record.pdf";
}

void TestResultLog::reportIsSaved()
{
    QFETCH(QString, fileName);
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultLog page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    auto* save = page.findChild<QAction*>("action_word");

    // A group is not an examinee, so saving does nothing and asks no question.
    tree->setCurrentItem(find(tree, "安全部"));
    save->trigger();
    QVERIFY(prompt.asked().isEmpty());

    tree->setCurrentItem(find(tree, "1001"));
    const QString file = target.filePath(fileName);
    // The Ok reply and the path answer the save dialog. The next checks read the suggested name
    // and filter from the first recorded question.
    prompt.push(QMessageBox::Ok, file);
    save->trigger();
    QCOMPARE(prompt.asked().first().title, QString("导出成绩档案"));
    QCOMPARE(prompt.asked().first().value, QString("./张三的成绩档案.doc"));
    QVERIFY(prompt.asked().first().filter.contains("PDF 文件(*.pdf)"));
    QCOMPARE(prompt.last().text, QString("保存成功！"));
    const QByteArray bytes = DocumentCheck::bytes(file);
    // The chosen suffix decides the format: .pdf gives a PDF with an embedded CJK font, and .doc
    // gives an HTML document.
    if (fileName.endsWith(".pdf")) {
        QVERIFY(DocumentCheck::isPdf(bytes));
        QVERIFY(DocumentCheck::pageCount(bytes) > 0);
        QVERIFY(DocumentCheck::embedsCjkFont(bytes));
    } else {
        QVERIFY(bytes.contains("<html"));
        QVERIFY(DocumentCheck::htmlText(file).contains("2026年度安全知识考试"));
    }

    prompt.clear();
    // A path inside a folder that does not exist has to fail, and the failed save must not create
    // that folder.
    prompt.push(QMessageBox::Ok, target.filePath("missing/" + fileName));
    save->trigger();
    QVERIFY2(prompt.last().text.startsWith("保存失败！"), qPrintable(prompt.last().text));
    QVERIFY(!QFileInfo::exists(target.filePath("missing")));
}

void TestResultLog::reportIsPrinted()
{
    QTemporaryDir target;
    ScriptedPrompt prompt;
    ResultLog page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    auto* print = page.findChild<QAction*>("actionPrint");

    // As with saving, printing with a group selected asks nothing.
    tree->setCurrentItem(find(tree, "安全部"));
    print->trigger();
    QVERIFY(prompt.asked().isEmpty());

    tree->setCurrentItem(find(tree, "1001"));
    const QString file = target.filePath("printed.pdf");
    // The print request is answered with a file path, so the printed job lands there as a PDF that
    // can be checked.
    prompt.push(QMessageBox::Ok, file);
    print->trigger();
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Print);
    QCOMPARE(prompt.last().title, QString("张三的成绩档案"));
    const QByteArray bytes = DocumentCheck::bytes(file);
    QVERIFY(DocumentCheck::isPdf(bytes));
    QVERIFY(DocumentCheck::pageCount(bytes) > 0);
    QVERIFY(DocumentCheck::embedsCjkFont(bytes));
}

void TestResultLog::reportIncludesArchivedResults()
{
    // An archived mark_history row for 1001 with 73 points. The report has to list it next to the
    // current result of 88 and count both, two in all.
    QVERIFY(DataPipe::execCommand("insert into mark_history(id,examId,examneeId,name,examName,timestamp,totalScore) "
                                  "values(9,'old','1001','张三','往年考试','2024-03-01 10:00:00',73)")
            > 0);
    ResultLog page;
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    tree->setCurrentItem(find(tree, "1001"));
    const QString report = page.findChild<QTextEdit*>("textEdit")->toPlainText();
    QVERIFY2(report.contains("往年考试") && report.contains("73") && report.contains("2026年度安全知识考试"),
             qPrintable(report));
    QVERIFY2(report.contains("共2次"), qPrintable(report));
}

CONSOLE_TEST_MAIN(TestResultLog)
#include "tst_resultlog.moc"
