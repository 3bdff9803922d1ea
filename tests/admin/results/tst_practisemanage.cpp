/*
 * Checks the practice page, which shows folders and banks in a tree and, for the chosen bank, the
 * examinees with their practice counts and totals. init starts the service and takes the bank
 * whose store_list type is 0. Helpers read the bank's flag, enrol examinees through exam_examnee
 * rows, and run one practice paper through PaperEngin::paperMarking. terminalBanks rebuilds the
 * terminal's offer with a query for banks whose flag is 1 or that are linked to the examinee in
 * test_examnee. Tests change the flag or membership through the page's actions, and check both the
 * page's table and that query.
 */
#include "../modaldriver.h"
#include "consoletestmain.h"
#include "datapipe.h"
#include "examaddexamnee.h"
#include "kitset.h"
#include "paperengin.h"
#include "practisemanage.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// Banks opened for practice, to everybody or to chosen examinees, and their practice totals.
class TestPractiseManage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void treeHoldsFoldersAndBanks();
    void bankIsOpenedAndClosed();
    void addedExamineesSeeTheBankAtTheTerminal();
    void listShowsPracticeTotals();
    void removingDropsTheExamineesAccess();
    void bankMenuFollowsTheFlag();
    void openBankListsEveryoneWhoPractised();
    void exportWithoutBankIsRefused();

private:
    // Searches the whole tree for the bank's exact name and returns nullptr when it is absent.
    QTreeWidgetItem* bankItem(PractiseManage& page) const;
    // Read as text: "1" opens the bank to everybody, as the examinee 1003 test below shows, and
    // "0" closes it.
    QString flag() const;
    // The banks the terminal offers the examinee for practice.
    QStringList terminalBanks(const QString& examneeId) const;
    // QVERIFY in a void helper records the failure and returns from the helper only; the calling
    // test goes on.
    void enrol(const QStringList& examneeIds) const;
    // One practice run of the examinee, every question answered right or none at all.
    double practise(const QString& examneeId, bool right) const;
    // The first four columns of each row joined by '|', sorted so the table's own row order does
    // not matter; empty cells leave adjacent bars, as in "1002|李四||".
    QStringList listed(PractiseManage& page) const;

    ServiceFixture m_service;
    QString m_bankId;
};

void TestPractiseManage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestPractiseManage::init()
{
    QVERIFY(m_service.start(true));
    m_bankId = DataPipe::execScalar("select storeId from store_list where type=0").toString();
}

void TestPractiseManage::cleanup()
{
    m_service.stop();
}

QTreeWidgetItem* TestPractiseManage::bankItem(PractiseManage& page) const
{
    const auto found = page.findChild<QTreeWidget*>("treeWidget")->findItems("安全生产知识", Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QString TestPractiseManage::flag() const
{
    return DataPipe::execScalar("select flag from store_list where storeId=?", {m_bankId}).toString();
}

QStringList TestPractiseManage::terminalBanks(const QString& examneeId) const
{
    QStandardItemModel model;
    DataPipe::execQuery(QString("select a.storeId,a.storeName from store_list a left join test_examnee b on "
                                "a.storeid=b.storeid where a.flag=1 or b.examneeId='%1'")
                            .arg(KitSet::sqlText(examneeId)),
                        {"storeId", "storeName"}, &model);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.item(row, 1)->text();
    return names;
}

void TestPractiseManage::enrol(const QStringList& examneeIds) const
{
    for (const QString& id : examneeIds)
        QVERIFY(DataPipe::execCommand("insert into exam_examnee(examneeId,examId) values(?,?)", {id, m_bankId}) > 0);
}

double TestPractiseManage::practise(const QString& examneeId, bool right) const
{
    // The paper is written under ./exampaper/<bank>/<examinee>/.
    QDomDocument paper = DataPipe::createPaper(m_bankId, m_bankId, m_bankId, "安全生产知识", examneeId, "考生", 3,
                                               QString("./exampaper/%1/%2/paper_%2.ep").arg(m_bankId, examneeId));
    for (QDomElement q = paper.documentElement().firstChildElement("q"); !q.isNull(); q = q.nextSiblingElement("q"))
        q.setAttribute("answer", right ? q.attribute("key") : QString());
    bool recorded = false;
    const double total = PaperEngin::paperMarking(paper, &recorded);
    return recorded ? total : -1;
}

QStringList TestPractiseManage::listed(PractiseManage& page) const
{
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join('|');
    }
    rows.sort();
    return rows;
}

void TestPractiseManage::treeHoldsFoldersAndBanks()
{
    PractiseManage page;
    QCOMPARE(page.windowTitle(), QString("练习管理"));
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(tree->headerItem()->text(0), QString("题库列表"));
    // A single top-level folder holds the seed's bank.
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* folder = tree->topLevelItem(0);
    QCOMPARE(folder->type(), 1002);
    QTreeWidgetItem* bank = bankItem(page);
    QCOMPARE(bank->parent(), folder);
    QCOMPARE(bank->type(), 1001);
    // UserRole holds the bank id and UserRole + 1 the flag, which is "1" for the seed bank.
    QCOMPARE(bank->data(0, Qt::UserRole).toString(), m_bankId);
    QCOMPARE(bank->data(0, Qt::UserRole + 1).toString(), QString("1"));

    auto* open = page.findChild<QAction*>("actionOpenShare");
    auto* add = page.findChild<QAction*>("actionAddIn");
    // Both actions are disabled with no current item, enabled on a bank, and disabled again on a
    // folder.
    QVERIFY(!open->isEnabled() && !add->isEnabled());
    tree->setCurrentItem(bank);
    QVERIFY(open->isEnabled() && add->isEnabled());
    // Open to everybody, yet nobody added: the list stays empty.
    QCOMPARE(page.findChild<QTableView*>("tableView")->model()->rowCount(), 0);
    tree->setCurrentItem(folder);
    QVERIFY(!open->isEnabled() && !add->isEnabled());
}

void TestPractiseManage::bankIsOpenedAndClosed()
{
    ScriptedPrompt prompt;
    PractiseManage page;
    page.findChild<QTreeWidget*>("treeWidget")->setCurrentItem(bankItem(page));
    // Closing asks for no confirmation: the flag drops to 0 at once, and examinee 1003 is no
    // longer offered the bank.
    page.findChild<QAction*>("actionClose")->trigger();
    QCOMPARE(flag(), QString("0"));
    QVERIFY(!terminalBanks("1003").contains("安全生产知识"));

    // Opening asks first; with no reply scripted the confirmation is not given, and the flag stays
    // 0.
    page.findChild<QAction*>("actionOpenShare")->trigger();
    QCOMPARE(prompt.last().title, QString("温馨提示"));
    QCOMPARE(flag(), QString("0"));

    prompt.push(QMessageBox::Ok);
    page.findChild<QAction*>("actionOpenShare")->trigger();
    QCOMPARE(flag(), QString("1"));
    QVERIFY(terminalBanks("1003").contains("安全生产知识"));
}

void TestPractiseManage::addedExamineesSeeTheBankAtTheTerminal()
{
    // Closed to everybody, so only added examinees can see the bank.
    DataPipe::execCommand("update store_list set flag=0 where storeId=?", {m_bankId});
    PractiseManage page;
    page.findChild<QTreeWidget*>("treeWidget")->setCurrentItem(bankItem(page));
    // ModalAnswer drives the dialog once it opens: it selects examinee 1002's row, clicks Add, and
    // closes the dialog.
    ModalAnswer<ExamAddExamnee> add([](ExamAddExamnee* dialog) {
        auto* table = dialog->findChild<QTableView*>("tableView");
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, 0).data().toString() == "1002")
                table->selectionModel()->select(table->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        dialog->close();
    });
    page.findChild<QAction*>("actionAddIn")->trigger();
    // Confirms the dialog really opened and was driven.
    QVERIFY(add.given());
    QCOMPARE(listed(page), QStringList{"1002|李四||"});
    QCOMPARE(terminalBanks("1002"), QStringList{"安全生产知识"});
    // 1001 was not added and the bank is closed, so 1001 is offered nothing.
    QVERIFY(terminalBanks("1001").isEmpty());
}

void TestPractiseManage::listShowsPracticeTotals()
{
    enrol({"1001", "1002"});
    const double full = practise("1001", true);
    QVERIFY(full > 0);
    // 1001 now has two runs, one full and one scoring 0.
    QCOMPARE(practise("1001", false), 0.0);

    PractiseManage page;
    page.findChild<QTreeWidget*>("treeWidget")->setCurrentItem(bankItem(page));
    // Two runs, and the last column is their mean, (full + 0) / 2; 1002 was enrolled but never
    // practised, so both cells are empty.
    QCOMPARE(listed(page), (QStringList{"1001|张三|2|" + QString::number(full / 2), "1002|李四||"}));
    QAbstractItemModel* model = page.findChild<QTableView*>("tableView")->model();
    // The most recent of 1001's practice times, which column 4 must show.
    const QString latest = DataPipe::execScalar("select max(timestamp) from exam_mark where examneeId='1001'").toString();
    QVERIFY(!latest.isEmpty());
    QCOMPARE(model->index(0, 4).data().toString(), latest);
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QString("最近一次练习时间"));
}

void TestPractiseManage::removingDropsTheExamineesAccess()
{
    DataPipe::execCommand("update store_list set flag=0 where storeId=?", {m_bankId});
    enrol({"1001", "1002"});
    ScriptedPrompt prompt;
    PractiseManage page;
    page.findChild<QTreeWidget*>("treeWidget")->setCurrentItem(bankItem(page));
    auto* remove = page.findChild<QAction*>("actionRemove");
    // Nothing selected: the page refuses with a prompt and removes no one.
    remove->trigger();
    QCOMPARE(prompt.last().text, QString("当前未选择任何记录。"));

    auto* table = page.findChild<QTableView*>("tableView");
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data().toString() == "1001")
            table->selectRow(row);
    }
    remove->trigger();
    // Only 1001 goes, and it loses the bank at the terminal because the flag is 0.
    QCOMPARE(listed(page), QStringList{"1002|李四||"});
    QVERIFY(terminalBanks("1001").isEmpty());
    QCOMPARE(terminalBanks("1002"), QStringList{"安全生产知识"});

    // A removal the service did not make does not pass as done.
    table->selectRow(0);
    // The service is unavailable while the action runs, so the alert appears and 1002 keeps
    // access.
    QVERIFY(m_service.whileAway([&] { remove->trigger(); }));
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    QCOMPARE(terminalBanks("1002"), QStringList{"安全生产知识"});
}

void TestPractiseManage::bankMenuFollowsTheFlag()
{
    PractiseManage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* tree = page.findChild<QTreeWidget*>("treeWidget");
    QStringList offered;
    QTimer closer;
    // The context menu blocks in its own event loop; polling every 10 ms reads the open popup's
    // actions and closes it, so the right-click returns.
    connect(&closer, &QTimer::timeout, [&offered] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                offered << (action->isSeparator() ? QString("-") : action->text());
            menu->close();
        }
    });
    closer.start(10);
    const QPoint at = tree->visualItemRect(bankItem(page)).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    // An open bank offers to close it.
    QTRY_COMPARE(offered, (QStringList{"取消开放", "-", "选入人员"}));

    offered.clear();
    DataPipe::execCommand("update store_list set flag=0 where storeId=?", {m_bankId});
    // A new page is built after the flag change, so the tree is loaded with flag 0.
    PractiseManage closed;
    closed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&closed));
    auto* closedTree = closed.findChild<QTreeWidget*>("treeWidget");
    const QPoint closedAt = closedTree->visualItemRect(bankItem(closed)).center();
    QTest::mousePress(closedTree->viewport(), Qt::RightButton, {}, closedAt);
    QTest::mouseRelease(closedTree->viewport(), Qt::RightButton, {}, closedAt);
    QTRY_COMPARE(offered, (QStringList{"开放题库", "-", "选入人员"}));
}

void TestPractiseManage::openBankListsEveryoneWhoPractised()
{
    // Open to everybody, nobody added: those who practised are listed all the same.
    enrol({"1002"});
    const double full = practise("1003", true);
    QVERIFY(full > 0);
    PractiseManage page;
    page.findChild<QTreeWidget*>("treeWidget")->setCurrentItem(bankItem(page));
    // 1002 is listed only because it was added, with no runs; 1003 was never added but practised
    // once, so its count is 1 and its total is the full score.
    QCOMPARE(listed(page), (QStringList{"1002|李四||", "1003|王五|1|" + QString::number(full)}));
}

void TestPractiseManage::exportWithoutBankIsRefused()
{
    QTemporaryDir target;
    ScriptedPrompt prompt;
    PractiseManage page;
    const QString sheet = target.filePath("practice.xlsx");
    prompt.push(QMessageBox::Ok, sheet);
    page.findChild<QAction*>("actionExport")->trigger();
    // The only prompt is the refusal; the scripted file name is never asked for, so no file
    // appears.
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().text, QString("请先选择题库。"));
    QVERIFY(!QFileInfo::exists(sheet));
}

CONSOLE_TEST_MAIN(TestPractiseManage)
#include "tst_practisemanage.moc"
