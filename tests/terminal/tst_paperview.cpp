// The read-only paper: its index of sections and questions with the points lost.
#include "datapipe.h"
#include "paperindex.h"
#include "paperviewfrm.h"
#include "servicefixture.h"
#include "terminaltestmain.h"

#include <QPushButton>
#include <QPointer>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

using namespace Terminal;

namespace {

// One row of the test paper. Type "p" makes a heading element and any other type a question;
// store, score and mark are copied verbatim, so the empty strings in heading rows become empty
// attributes.
struct Item
{
    QString type;
    QString store;
    QString score;
    QString mark;
};

// Builds the paper in memory, one child per item in the given order, under a root with a fixed
// exam name and stamp. Every question gets key and answer "A" and the same text, so only type,
// score and mark tell the questions apart.
QDomDocument paperOf(const QList<Item>& items)
{
    QDomDocument doc;
    QDomElement root = doc.createElement("paper");
    root.setAttribute("examname", "安全考试");
    root.setAttribute("stamp", "2024-06-24 09:00:00");
    doc.appendChild(root);
    for (const Item& item : items) {
        QDomElement element = doc.createElement(item.type == "p" ? "part" : "q");
        element.setAttribute("type", item.type);
        element.setAttribute("store", item.store);
        element.setAttribute("score", item.score);
        element.setAttribute("mark", item.mark);
        element.setAttribute("key", "A");
        element.setAttribute("answer", "A");
        QDomElement text = doc.createElement("text");
        text.appendChild(doc.createTextNode("题目"));
        element.appendChild(text);
        root.appendChild(element);
    }
    return doc;
}

// Flattens the index two levels deep, with section texts as they are and question texts indented
// by two spaces, which is the form the expected lists in the data rows use.
QStringList treeTexts(QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* section = tree->topLevelItem(i);
        texts.append(section->text(0));
        for (int j = 0; j < section->childCount(); ++j)
            texts.append("  " + section->child(j)->text(0));
    }
    return texts;
}

} // namespace

class TestPaperView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void indexNamesLostPoints_data();
    void indexNamesLostPoints();
    void questionEntriesKnowTheirPosition();
    void missingFileGivesAnEmptyWindow();
    void storedPaperIsShownAndClosed();

private:
    ServiceFixture m_service;
};

void TestPaperView::initTestCase()
{
    // Test mode sends QStandardPaths lookups to test locations while the service runs.
    QStandardPaths::setTestModeEnabled(true);
    // If this fails, initTestCase aborts and QtTest skips every test in the class.
    QVERIFY(m_service.start(false));
}

void TestPaperView::indexNamesLostPoints_data()
{
    QTest::addColumn<QList<Item>>("items");
    QTest::addColumn<QStringList>("tree");
    // Lost points are score minus mark and appear only when positive, so full marks give bare
    // entries; each section label carries its question count.
    QTest::newRow("all correct") << QList<Item>{{"1", "s", "2", "2"}, {"1", "s", "2", "2"}, {"3", "s", "1", "1"}}
                                 << QStringList{"一、单选题 (共2题)", "  第1题", "  第2题", "二、判断题 (共1题)", "  第3题"};
    // The third question scores 2 with mark 0.5, so its entry shows 2 − 0.5 = 1.5 points lost.
    QTest::newRow("third loses 1.5") << QList<Item>{{"1", "s", "2", "2"}, {"1", "s", "2", "2"}, {"1", "s", "2", "0.5"}}
                                     << QStringList{"一、单选题 (共3题)", "  第1题", "  第2题", "  第3题(扣1.5分)"};
    // Headings produce no entries and start no section; sections follow the question type rather
    // than the bank, so b1 and b2 share one. Losses are 4−0=4, 4−2=2 and 2−1.25=0.75, and entries
    // are numbered 1 to 3 counting questions only.
    QTest::newRow("headings skipped, banks share a section")
        << QList<Item>{{"p", "", "6", ""}, {"2", "b1", "4", "0"}, {"2", "b2", "4", "2"}, {"p", "", "2", ""}, {"6", "b2", "2", "1.25"}}
        << QStringList{"一、多选题 (共1题)", "  第1题(扣4分)", "  第2题(扣2分)", "二、问答题 (共1题)", "  第3题(扣0.75分)"};
    // A paper made only of headings leaves the index tree empty.
    QTest::newRow("only headings") << QList<Item>{{"p", "", "5", ""}} << QStringList{};
}

void TestPaperView::indexNamesLostPoints()
{
    QFETCH(QList<Item>, items);
    QFETCH(QStringList, tree);
    PaperViewFrm view;
    // bindPaper takes the document directly, so no file or decryption is involved.
    view.bindPaper(paperOf(items));
    auto* treeWidget = view.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(treeTexts(treeWidget), tree);
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
        // Every top-level item must be a section entry, expanded, with an icon. The first child is
        // also read, which relies on each section holding at least one question, as every data row
        // ensures.
        QCOMPARE(treeWidget->topLevelItem(i)->type(), int(PaperIndex::SectionEntry));
        QVERIFY(treeWidget->topLevelItem(i)->isExpanded());
        QVERIFY(!treeWidget->topLevelItem(i)->icon(0).pixmap(16).isNull());
        QVERIFY(!treeWidget->topLevelItem(i)->child(0)->icon(0).pixmap(16).isNull());
    }
    // The text pane is filled after binding, even for the paper made only of headings.
    QVERIFY(!view.findChild<QTextBrowser*>("textBrowser")->toPlainText().isEmpty());
}

void TestPaperView::questionEntriesKnowTheirPosition()
{
    PaperViewFrm view;
    // Headings sit at children 0 and 2 and questions at 1 and 3. Both questions fall into the one
    // type-1 section, and UserRole holds each question's zero-based position among all the paper's
    // children, headings included.
    view.bindPaper(paperOf({{"p", "", "6", ""}, {"1", "s", "2", "2"}, {"p", "", "6", ""}, {"1", "s", "2", "0"}}));
    QTreeWidgetItem* section = view.findChild<QTreeWidget*>("treeWidget")->topLevelItem(0);
    QCOMPARE(section->child(0)->type(), int(PaperIndex::QuestionEntry));
    QCOMPARE(section->child(0)->data(0, Qt::UserRole).toInt(), 1);
    QCOMPARE(section->child(1)->data(0, Qt::UserRole).toInt(), 3);
}

void TestPaperView::missingFileGivesAnEmptyWindow()
{
    PaperViewFrm view;
    // A paper is bound first, so the test shows that a failed load clears the window rather than
    // leaving the earlier paper in place.
    view.bindPaper(paperOf({{"1", "s", "2", "0"}}));
    view.bindPaperByPath("./exampaper/none/1001/paper_1001(2024-06-24 09-00-00).ep");
    QCOMPARE(view.findChild<QTreeWidget*>("treeWidget")->topLevelItemCount(), 0);
    QVERIFY(view.findChild<QTextBrowser*>("textBrowser")->toPlainText().isEmpty());
    // The title returns to the viewer's plain caption once nothing is loaded.
    QCOMPARE(view.windowTitle(), QString::fromUtf8("试卷查看器"));
}

void TestPaperView::storedPaperIsShownAndClosed()
{
    // The file sits under exampaper/<exam>/<examinee>/ with the stamp in its name. It is written
    // encrypted through DataPipe and read back by bindPaperByPath.
    const QString path = "./exampaper/E1/1001/paper_1001(2024-06-24 09-00-00).ep";
    QVERIFY(DataPipe::cryptWriteXml(paperOf({{"1", "s", "2", "1"}}), path));
    // The window is on the heap and watched through a QPointer because closing must destroy it.
    // QTRY_VERIFY polls until the pointer clears, which only happens if the window deletes itself.
    QPointer<PaperViewFrm> view = new PaperViewFrm;
    view->bindPaperByPath(path);
    QCOMPARE(treeTexts(view->findChild<QTreeWidget*>("treeWidget")),
             (QStringList{"一、单选题 (共1题)", "  第1题(扣1分)"}));
    view->show();
    // In this read-only view the button named btnCommit carries the close caption instead of a
    // hand-in.
    auto* close = view->findChild<QPushButton*>("btnCommit");
    QCOMPARE(close->text(), QString::fromUtf8("关闭"));
    close->click();
    QTRY_VERIFY(view.isNull());
}

TERMINAL_TEST_MAIN(TestPaperView)
#include "tst_paperview.moc"
