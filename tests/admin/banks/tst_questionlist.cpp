/*
 * Checks the question-list page (TFmSubject) of one bank against a running service. Before each
 * test, init starts the service and creates a new bank; after it, cleanup stops the service. A
 * test fills the bank's store_ table, either directly through DataPipe or through the bank
 * helpers, then builds a page on that bank. It triggers actions by object name and reads the
 * results back from the table view's model through column(). It also reads the prompts captured by
 * ScriptedPrompt. Modal dialogs are answered by callbacks that are set up before the action that
 * opens them.
 */
#include "bankfixture.h"
#include "consoletestmain.h"
#include "globaldata.h"
#include "questiontext.h"
#include "servicealert.h"
#include "servicefixture.h"
#include "subjectcopydlg.h"
#include "tfmsubject.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// The question list of one bank: pages, filters, sorting, the completeness check, and
// deleting, copying and importing questions.
class TestQuestionList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesOf200_data();
    void pagesOf200();
    void everyPageOfALargeBankCanBeReached();
    void questionsOfUnknownTypeAreNotListed();
    void quickSearchAndTypeTreeFilterThePage();
    void headerClicksAlternateTheOrder();
    void completenessReport();
    void completeBankPasses();
    void deletesTheSelectedRowsInOneBatch();
    void copiesSelectedQuestionsToEveryChosenBank();
    void changesTheServiceDidNotMakeAreTold_data();
    void changesTheServiceDidNotMakeAreTold();
    void rowActionsNeedASelection_data();
    void rowActionsNeedASelection();
    void importAddsNewQuestionsAndSaysWhatItSkipped();
    void listShowsAndSearchesPlainText();
    void plainTextReadsAsTheRichTextReading_data();
    void plainTextReadsAsTheRichTextReading();
    void pagerFollowsImportsAndDeletions();
    void importSkipsWhatItCannotStore();

private:
    // Returns the displayed text of one column for every row the view's model holds, so the list
    // reflects any filtering, sorting and paging the page has applied.
    QStringList column(TFmSubject& page, int column) const;
    // Adds whole rows to the current selection without clearing what is already selected, so
    // calling it twice with the same rows is harmless.
    void selectRows(TFmSubject& page, const QList<int>& rows) const;

    // Started in init and stopped in cleanup; one test pauses and resumes it to make changes fail.
    ServiceFixture m_service;
    // Made the current directory in initTestCase, so relatively addressed files land inside it and
    // go when it is destroyed.
    QTemporaryDir m_workDir;
    // Bank identifier from bank::create; SQL statements splice it into store_%1 to address the
    // bank's table.
    QString m_bank;
};

void TestQuestionList::initTestCase()
{
    // Test mode redirects the writable standard locations to test folders, so a run does not touch
    // real user settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QDir::setCurrent(m_workDir.path());
}

void TestQuestionList::init()
{
    QVERIFY(m_service.start());
    // A new bank for every test keeps data from one test out of the next; an empty identifier
    // means creation failed.
    m_bank = bank::create(QStringLiteral("列表"));
    QVERIFY(!m_bank.isEmpty());
}

void TestQuestionList::cleanup()
{
    m_service.stop();
}

QStringList TestQuestionList::column(TFmSubject& page, int column) const
{
    auto* view = page.findChild<QTableView*>("tableView");
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

void TestQuestionList::selectRows(TFmSubject& page, const QList<int>& rows) const
{
    auto* view = page.findChild<QTableView*>("tableView");
    // Select|Rows extends the selection across the full row from the index in column 0.
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestQuestionList::pagesOf200_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("pages");
    // Pages hold 200 questions each: 0 questions give no page entries, 200 give exactly one, and
    // 401 give ceil(401/200) = 3.
    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("exactly one page") << 200 << QStringList{"1"};
    QTest::newRow("401") << 401 << QStringList{"1", "2", "3"};
}

void TestQuestionList::pagesOf200()
{
    QFETCH(int, questions);
    QFETCH(QStringList, pages);
    QStringList inserts;
    // One insert per question with type '1' and a numbered stem, so question numbers run 1..n in
    // insertion order.
    for (int i = 1; i <= questions; ++i)
        inserts << QString("insert into store_%1(questype,descript,queskey,score) values('1','题%2','A',1)").arg(m_bank).arg(i);
    // With zero questions no batch is sent; the check that rows were written applies only when
    // there are inserts.
    if (!inserts.isEmpty())
        QVERIFY(DataPipe::execBatCommand(inserts) > 0);

    TFmSubject page(m_bank);
    auto* pager = page.findChild<QListWidget*>("listPagerWidget");
    QStringList shown;
    for (int i = 0; i < pager->count(); ++i)
        shown << pager->item(i)->text();
    QCOMPARE(shown, pages);
    // The first page shows at most 200 rows: qMin(401, 200) = 200, qMin(0, 200) = 0.
    QCOMPARE(page.findChild<QTableView*>("tableView")->model()->rowCount(), qMin(questions, 200));
    // Only the 401 case has a second and third page to switch to.
    if (pages.size() < 3)
        return;

    // Column 0 is the question number: page 2 starts at 201, and page 3 holds the single question
    // 401 - 400 = 401. Returning to page 0 restores a full page of 200 rows.
    pager->setCurrentRow(1);
    QCOMPARE(column(page, 0).first(), QStringLiteral("201"));
    pager->setCurrentRow(2);
    QCOMPARE(column(page, 0), QStringList{"401"});
    pager->setCurrentRow(0);
    QCOMPARE(column(page, 0).first(), QStringLiteral("1"));
    QCOMPARE(column(page, 0).size(), 200);
}

void TestQuestionList::everyPageOfALargeBankCanBeReached()
{
    // 12,000 questions: sixty pages, more than a row of page numbers holds.
    QVERIFY(DataPipe::execCommand(QString("with recursive n(i) as (select 1 union all select i+1 from n where i<12000) "
                                          "insert into store_%1(questype,descript,queskey,score) "
                                          "select '1','题'||i,'A',1 from n").arg(m_bank)) > 0);
    // The recursive CTE yields i = 1..12000 in one statement; 12000 / 200 gives the 60 pager
    // entries expected below.
    TFmSubject page(m_bank);
    // The page must be sized, shown and exposed before visual rectangles and scroll bars have real
    // geometry.
    page.resize(1024, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* pager = page.findChild<QListWidget*>("listPagerWidget");
    QCOMPARE(pager->count(), 60);

    // The last page number can be brought into view and clicked.
    const bool allInView = pager->viewport()->rect().contains(pager->visualItemRect(pager->item(59)));
    // The last entry is either already visible or reachable through a horizontal scroll bar.
    QVERIFY(allInView || pager->horizontalScrollBar()->isVisible());
    QScrollBar* bar = pager->horizontalScrollBar();
    bar->setValue(bar->maximum());
    // QTRY_VERIFY polls until its timeout, because the viewport may repaint after the scroll value
    // changes.
    QTRY_VERIFY(pager->viewport()->rect().contains(pager->visualItemRect(pager->item(59))));
    // The 60th entry is page 60, whose first question is 59 * 200 + 1 = 11801.
    QTest::mouseClick(pager->viewport(), Qt::LeftButton, {}, pager->visualItemRect(pager->item(59)).center());
    QCOMPARE(column(page, 0).first(), QStringLiteral("11801"));

    // The keys move through the pages as well.
    pager->setFocus();
    // Home goes to the first page and Right to the next one, so the test expects a left-to-right
    // pager.
    QTest::keyClick(pager, Qt::Key_Home);
    QCOMPARE(column(page, 0).first(), QStringLiteral("1"));
    QTest::keyClick(pager, Qt::Key_Right);
    QCOMPARE(column(page, 0).first(), QStringLiteral("201"));
}

void TestQuestionList::questionsOfUnknownTypeAreNotListed()
{
    bank::addQuestion(m_bank, "1", "单选", "A");
    // Type "7" is not a known question type, so only the type-1 row is listed. Column 1 shows that
    // row's type name.
    bank::addQuestion(m_bank, "7", "无名题型", "A");
    TFmSubject page(m_bank);
    QCOMPARE(column(page, 2), QStringList{"单选"});
    QCOMPARE(column(page, 1), QStringList{"单选题"});
}

void TestQuestionList::quickSearchAndTypeTreeFilterThePage()
{
    bank::addQuestion(m_bank, "1", "安全帽", "A", {"戴", "不戴"});
    bank::addQuestion(m_bank, "3", "高空作业要系安全带", "对");
    bank::addQuestion(m_bank, "3", "可以酒后驾驶", "错");
    TFmSubject page(m_bank);
    auto* search = page.findChild<QLineEdit*>("txtSearch");
    search->setText(QStringLiteral("安全"));
    // The search keeps rows whose stem contains the text; the third question lacks it.
    QCOMPARE(column(page, 2), (QStringList{"安全帽", "高空作业要系安全带"}));
    search->setText(QStringLiteral("安全|酒"));   // taken literally, no regular expression
    QVERIFY(column(page, 2).isEmpty());
    // An unbalanced parenthesis is also taken literally; no stem contains it, so nothing is
    // listed.
    search->setText(QStringLiteral("("));
    QVERIFY(column(page, 2).isEmpty());
    search->clear();
    QCOMPARE(column(page, 2).size(), 3);

    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    // The tree has one top node whose children are type names. The loop finds the judge-type child
    // by its text, not its position.
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    QCOMPARE(top->text(0), QStringLiteral("题型"));
    QTreeWidgetItem* judge = nullptr;
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->text(0) == QStringLiteral("判断题"))
            judge = top->child(i);
    QVERIFY(judge);
    // Selecting a type node narrows the list to questions of that type (both type-3 rows).
    tree->setCurrentItem(judge);
    QCOMPARE(column(page, 2), (QStringList{"高空作业要系安全带", "可以酒后驾驶"}));
    // Both filters at once, and both shown in the status bar.
    search->setText(QStringLiteral("安全"));
    QCOMPARE(column(page, 2), QStringList{"高空作业要系安全带"});
    const QString state = page.findChild<QLabel*>("labFilterState")->text();
    // QVERIFY2 prints the label's text if the check fails.
    QVERIFY2(state.contains(QStringLiteral("判断题")) && state.contains(QStringLiteral("安全")), qPrintable(state));
    // Reached with the keys as well as with the mouse.
    tree->setFocus();
    // Home makes the top node current, which lifts the type filter while the search text still
    // narrows the list to two rows.
    QTest::keyClick(tree, Qt::Key_Home);
    QCOMPARE(tree->currentItem(), top);
    QCOMPARE(column(page, 2), (QStringList{"安全帽", "高空作业要系安全带"}));
    search->clear();
    QCOMPARE(column(page, 2).size(), 3);
}

void TestQuestionList::listShowsAndSearchesPlainText()
{
    // The stored stem holds a styled span, HTML entities and an image. The list must show the text
    // without tags, with entities decoded and the image replaced by a marker.
    bank::addQuestion(m_bank, "1",
                      "<span style=\" font-weight:600;\">粗体</span>&quot;引号&quot;(甲)<img src=\"./attach/a.png\" />",
                      "A");
    // A paragraph after inline text reads as a line break in the list.
    bank::addQuestion(m_bank, "1", "第一段<p style=\" margin-top:0px;\">第二段</p>", "A");
    TFmSubject page(m_bank);
    QCOMPARE(column(page, 2), (QStringList{"粗体\"引号\"(甲)[图片]", "第一段\n第二段"}));
    auto* search = page.findChild<QLineEdit*>("txtSearch");
    // Searching runs on the plain text: decoded quotes match, the tag name "span" matches nothing,
    // and the image marker is searchable.
    search->setText(QStringLiteral("\"引号\"(甲"));
    QCOMPARE(column(page, 2).size(), 1);
    search->setText(QStringLiteral("span"));
    QVERIFY(column(page, 2).isEmpty());
    search->setText(QStringLiteral("图片"));
    QCOMPARE(column(page, 2).size(), 1);
}

void TestQuestionList::plainTextReadsAsTheRichTextReading_data()
{
    QTest::addColumn<QString>("stored");
    // Rows cover whitespace runs, separator and marker characters, entities, markup and an empty
    // value, so any difference between the two readings fails on its own row.
    QTest::newRow("plain") << QStringLiteral("下列说法中正确的是哪一项？(A) x > y \"甲\"");
    QTest::newRow("trailing space") << QStringLiteral("题干 ");
    QTest::newRow("leading space") << QStringLiteral(" 题干");
    QTest::newRow("two spaces") << QStringLiteral("甲  乙");
    QTest::newRow("tab and line break") << QStringLiteral("甲\t乙\n丙");
    QTest::newRow("no-break space") << QStringLiteral("甲") + QChar(QChar::Nbsp) + QStringLiteral("乙");
    QTest::newRow("ideographic space") << QStringLiteral("甲") + QChar(0x3000) + QStringLiteral("乙");
    QTest::newRow("paragraph separator") << QStringLiteral("甲") + QChar(QChar::ParagraphSeparator)
                                                + QStringLiteral("乙");
    QTest::newRow("object mark") << QStringLiteral("甲") + QChar(QChar::ObjectReplacementCharacter);
    QTest::newRow("frame mark") << QStringLiteral("甲") + QChar(0xFDD0) + QStringLiteral("乙");
    QTest::newRow("entity") << QStringLiteral("甲&amp;乙&lt;");
    QTest::newRow("bare ampersand") << QStringLiteral("甲 & 乙");
    QTest::newRow("markup") << QStringLiteral("<b>甲</b>乙<br />丙");
    QTest::newRow("empty") << QString();
}

// Texts without markup skip the rich-text reading; they must read as it reads them.
void TestQuestionList::plainTextReadsAsTheRichTextReading()
{
    QFETCH(QString, stored);
    QTextDocument document;
    document.setHtml(stored);
    // The reference reading is QTextDocument's HTML parse flattened to plain text, with object
    // replacement characters turned into the same image marker the list uses.
    const QString read = document.toPlainText().replace(QChar::ObjectReplacementCharacter, QStringLiteral("[图片]"));
    QCOMPARE(QuestionText::plain(stored), read);
}

void TestQuestionList::pagerFollowsImportsAndDeletions()
{
    QList<QStringList> rows;
    // 450 rows fill pages of 200, 200 and 50.
    for (int i = 1; i <= 450; ++i)
        rows << QStringList{QStringLiteral("单选题"), QStringLiteral("题%1").arg(i), QStringLiteral("A"), QStringLiteral("1")};
    const QString file = bank::writeSheet(m_workDir.filePath("四百五十.xlsx"), {"题型", "题干", "答案", "分数"}, rows);
    QVERIFY(!file.isEmpty());
    TFmSubject page(m_bank);
    // Counts questionsChanged emissions: one is expected after the import and one after the
    // delete.
    QSignalSpy changed(&page, &TFmSubject::questionsChanged);
    auto* pager = page.findChild<QListWidget*>("listPagerWidget");
    QCOMPARE(pager->count(), 0);
    ScriptedPrompt prompt;
    {
        // The braces end the answer object's lifetime right after this one import.
        auto answer = bank::answerImport(prompt, file);
        page.findChild<QAction*>("actionImport")->trigger();
        QVERIFY(answer->given());
    }
    QCOMPARE(pager->count(), 3);
    QCOMPARE(changed.count(), 1);
    // The third page holds 450 - 400 = 50 questions.
    pager->setCurrentRow(2);
    QCOMPARE(column(page, 2).size(), 50);

    // The last page emptied: the pager shrinks and the last page left is shown.
    page.findChild<QTableView*>("tableView")->selectAll();
    // Queues Yes for the delete confirmation, so the delete goes ahead.
    prompt.push(QMessageBox::Yes);
    page.findChild<QAction*>("actionDel")->trigger();
    // Removing the 50 rows leaves 400 questions, or 2 pages. The view falls back to page 2, which
    // starts at 201.
    QCOMPARE(pager->count(), 2);
    QCOMPARE(column(page, 2).size(), 200);
    QCOMPARE(column(page, 0).first(), QStringLiteral("201"));
    QCOMPARE(changed.count(), 2);
}

void TestQuestionList::importSkipsWhatItCannotStore()
{
    const QString file = bank::writeSheet(
        m_workDir.filePath("检查.xlsx"), {"题型", "题干", "答案", "分数"},
        {{"单选题", "分数写成汉字", "A", "五分"},
         {"问答题", "第一行\n第二行", "要点", "3"},
         {"填空题", "有空的空", "a||b", "2"},
         {"填空题", "七个空", "1|2|3|4|5|6|7", "2"},
         {"填空题", "两个空", "a|b", "2"},
         {"判断题", "a<b 吗", "对", ""},
         {"填空题", "答案待补", "", "1"}});
    QVERIFY(!file.isEmpty());
    TFmSubject page(m_bank);
    ScriptedPrompt prompt;
    {
        auto answer = bank::answerImport(prompt, file);
        page.findChild<QAction*>("actionImport")->trigger();
        QVERIFY(answer->given());
    }
    // The summary counts imported and skipped rows and groups the skips by reason. The two fill-in
    // rejections share one reason.
    QCOMPARE(prompt.last().text,
             QStringLiteral("数据导入完成：导入4题，跳过3行（分数不是数字1行，填空题答案不能分成至多6个非空的空2行）。"));
    // Accepted rows appear in sheet order, shown as plain text.
    QCOMPARE(column(page, 2), (QStringList{"第一行\n第二行", "两个空", "a<b 吗", "答案待补"}));

    // Opened in the editor, the text keeps its two lines.
    const QList<QStringList> stored = bank::questions(m_bank);
    QTextDocument shown;
    // Field 1 holds the stored stem. Read as HTML, it must keep its line break, and "<" must not
    // be taken as the start of a tag.
    shown.setHtml(stored.first().at(1));
    QCOMPARE(shown.toPlainText(), QStringLiteral("第一行\n第二行"));
    shown.setHtml(stored.at(2).at(1));
    QCOMPARE(shown.toPlainText(), QStringLiteral("a<b 吗"));
}

void TestQuestionList::headerClicksAlternateTheOrder()
{
    // Scores 9, 10 and 2.5 go in under question numbers 1, 2 and 3.
    for (double score : {9.0, 10.0, 2.5})
        bank::addQuestion(m_bank, "1", "题", "A", {}, score);
    TFmSubject page(m_bank);
    QHeaderView* header = page.findChild<QTableView*>("tableView")->horizontalHeader();
    // Clicks 5 pixels into the section at mid-height, on the header's viewport where its mouse
    // events arrive.
    const auto click = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    click(10);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The order is numeric: as text, "10" would sort before "2.5" and "9".
    QCOMPARE(column(page, 10), (QStringList{"2.5", "9", "10"}));
    click(10);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(column(page, 10), (QStringList{"10", "9", "2.5"}));
    // Clicking another column starts again from ascending order.
    click(0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(page, 0), (QStringList{"1", "2", "3"}));
}

void TestQuestionList::completenessReport()
{
    // Question 1 lacks an answer and options, question 2 is complete, and question 3 lacks a stem.
    // The report names only questions 1 and 3, each entry ending in "\n\r".
    bank::addQuestion(m_bank, "1", "选项和答案都缺", "");
    bank::addQuestion(m_bank, "2", "完整", "AB", {"x", "y"});
    bank::addQuestion(m_bank, "3", "", "对");
    TFmSubject page(m_bank);
    ScriptedPrompt prompt;
    page.findChild<QAction*>("actionRuleCheck")->trigger();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().title, QStringLiteral("检查未通过"));
    QCOMPARE(prompt.last().text, QStringLiteral("第1题，答案缺失。选项缺失。\n\r第3题，题干缺失。\n\r"));
}

void TestQuestionList::completeBankPasses()
{
    bank::addQuestion(m_bank, "1", "完整", "A", {"x", "y"});
    TFmSubject page(m_bank);
    ScriptedPrompt prompt;
    page.findChild<QAction*>("actionRuleCheck")->trigger();
    QCOMPARE(prompt.last().title, QStringLiteral("检查通过"));
    QCOMPARE(prompt.last().text, QStringLiteral("本页没有不合规、不完整的题目。"));
}

void TestQuestionList::deletesTheSelectedRowsInOneBatch()
{
    for (const char* text : {"一", "二", "三", "四"})
        bank::addQuestion(m_bank, "1", text, "A");
    TFmSubject page(m_bank);
    // Rows 0, 2 and 3 hold 一, 三 and 四, so only 二 should be left.
    selectRows(page, {0, 2, 3});
    ScriptedPrompt prompt;
    // Answering No must leave all four rows in the table.
    prompt.push(QMessageBox::No);
    page.findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(prompt.last().text, QStringLiteral("确定要删除当前所选择的题目吗?"));
    QCOMPARE(bank::count(QString("select count(*) from store_%1").arg(m_bank)), 4);

    // Selecting again is additive, so it does not matter whether the earlier selection survived.
    selectRows(page, {0, 2, 3});
    prompt.push(QMessageBox::Yes);
    page.findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(column(page, 2), QStringList{"二"});
    QCOMPARE(bank::count(QString("select count(*) from store_%1").arg(m_bank)), 1);
}

void TestQuestionList::copiesSelectedQuestionsToEveryChosenBank()
{
    const QString first = bank::create(QStringLiteral("甲库"));
    const QString second = bank::create(QStringLiteral("乙库"));
    bank::addQuestion(m_bank, "1", "一", "A", {"x"});
    bank::addQuestion(m_bank, "2", "二", "AB", {"x", "y"});
    bank::addQuestion(m_bank, "3", "三", "对");
    TFmSubject page(m_bank);
    // Rows 0 and 2 are the type-1 and type-3 questions.
    selectRows(page, {0, 2});
    ScriptedPrompt prompt;
    // Runs when the copy dialog opens. It checks that the radio button is hidden, ticks every
    // listed bank and executes the copy.
    ModalAnswer<subjectCopyDlg> answer([](subjectCopyDlg* dialog) {
        QVERIFY(!dialog->findChild<QRadioButton*>("rdbMoretoOne")->isVisible());
        auto* others = dialog->findChild<QListWidget*>("listWidget2");
        for (int i = 0; i < others->count(); ++i)
            others->item(i)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton*>("btnExec")->click();
    });
    page.findChild<QAction*>("actionCopy")->trigger();
    QVERIFY(answer.given());
    QCOMPARE(prompt.last().text, QStringLiteral("题目批量复制完成。"));
    // Each target bank must receive exactly the two selected questions, field for field as stored
    // in the source bank.
    for (const QString& target : {first, second}) {
        const QList<QStringList> copied = bank::questions(target);
        QCOMPARE(copied.size(), 2);
        QCOMPARE(copied.at(0), bank::questions(m_bank).at(0));
        QCOMPARE(copied.at(1), bank::questions(m_bank).at(2));
    }
}

void TestQuestionList::changesTheServiceDidNotMakeAreTold_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("delete") << "actionDel";
    QTest::newRow("copy") << "actionCopy";
}

// The service goes away before the change: the operator is told, nothing passes as done.
void TestQuestionList::changesTheServiceDidNotMakeAreTold()
{
    QFETCH(QString, action);
    const QString other = bank::create(QStringLiteral("甲库"));
    bank::addQuestion(m_bank, "1", "一", "A", {"x"});
    bank::addQuestion(m_bank, "1", "二", "B", {"y"});
    TFmSubject page(m_bank);
    selectRows(page, {0, 1});
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Yes);
    // For a copy, the service is paused inside the dialog after the targets are chosen, just
    // before the copy runs. For a delete, it is paused before the trigger, and the queued Yes
    // answers the confirmation.
    ModalAnswer<subjectCopyDlg> answer([this](subjectCopyDlg* dialog) {
        auto* others = dialog->findChild<QListWidget*>("listWidget2");
        for (int i = 0; i < others->count(); ++i)
            others->item(i)->setCheckState(Qt::Checked);
        m_service.pause();
        dialog->findChild<QPushButton*>("btnExec")->click();
    });
    if (action == "actionDel")
        m_service.pause();
    page.findChild<QAction*>(action)->trigger();

    QCOMPARE(prompt.last().text, ServiceAlert::message);
    // The service is resumed before reading back: the source still has both questions and the
    // target none.
    QVERIFY(m_service.resume());
    QCOMPARE(bank::questions(m_bank).size(), 2);
    QCOMPARE(bank::questions(other).size(), 0);
}

void TestQuestionList::rowActionsNeedASelection_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("delete") << "actionDel";
    QTest::newRow("copy") << "actionCopy";
}

void TestQuestionList::rowActionsNeedASelection()
{
    QFETCH(QString, action);
    bank::addQuestion(m_bank, "1", "一", "A");
    TFmSubject page(m_bank);
    ScriptedPrompt prompt;
    page.findChild<QAction*>(action)->trigger();
    // Exactly one prompt: no confirmation or copy dialog follows the missing-selection notice.
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().text, QStringLiteral("当前未选择任何记录。"));
    QCOMPARE(bank::count(QString("select count(*) from store_%1").arg(m_bank)), 1);
}

void TestQuestionList::importAddsNewQuestionsAndSaysWhatItSkipped()
{
    bank::addQuestion(m_bank, "1", "已有", "A");
    bank::addQuestion(m_bank, "1", "已有二", "B");
    TFmSubject page(m_bank);
    ScriptedPrompt prompt;
    {
        auto answer = bank::answerImport(prompt, bank::fixture(QStringLiteral("混合.xlsx")));
        page.findChild<QAction*>("actionImport")->trigger();
        QVERIFY(answer->given());
    }
    // The page must be enabled again once the import finishes.
    QVERIFY(page.isEnabled());
    QCOMPARE(page.statusBar()->currentMessage(), QStringLiteral("数据导入完成。"));
    QCOMPARE(prompt.last().text, QStringLiteral("数据导入完成：导入2题，跳过2行（题型名称无法识别1行，题干为空1行）。"));
    // The sheet's 题号 1 and 5 would collide; the bank gives 3 and 4.
    QCOMPARE(column(page, 0), (QStringList{"1", "2", "3", "4"}));
    // The two existing questions keep their places, and the two imported ones follow.
    QCOMPARE(column(page, 2), (QStringList{"已有", "已有二", "保留一", "保留二"}));
}

CONSOLE_TEST_MAIN(TestQuestionList)
#include "tst_questionlist.moc"
