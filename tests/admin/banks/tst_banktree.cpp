/*
 * Exercises the bank tree page against the running test service: creating, renaming, locking,
 * deleting and moving banks and folders, the detail panel's counts, copying between banks, and
 * exporting and importing questions. Tests set data up directly through the bank fixture and
 * DataPipe. They then drive the page through its named actions and list items, and check the
 * database, the files the service keeps and the prompts ScriptedPrompt recorded. A rename is made
 * by calling setText on a list item, which the page reacts to, and the detail panel is updated by
 * emitting itemPressed. Actions work on the list's current item, so each test sets it before
 * triggering one.
 */
#include "bankfixture.h"
#include "consoletestmain.h"
#include "globaldata.h"
#include "servicealert.h"
#include "servicefixture.h"
#include "subjectcopydlg.h"
#include "tfmstore.h"
#include "tfmsubject.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Console;

// The bank tree page: banks and folders, their templates and tables, the lock, moving,
// the detail panel, copying, and export and import of a bank's questions.
class TestBankTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newBanksAreNumberedAndGetTemplateAndTable();
    void renamingTheBankRenamesItsTemplate();
    void quotesInNamesAndPasswordsWork();
    void deletingABankRemovesWhatBelongsToIt();
    void deletingABankInUseIsRefused_data();
    void deletingABankInUseIsRefused();
    void aFolderThatHoldsAnythingIsNotDeleted();
    void lockedBankAsksForItsPassword_data();
    void lockedBankAsksForItsPassword();
    void anEmptyPasswordUnlocks();
    void moveMenuOffersNeitherTheEntryNorItsFoldersBelow();
    void movingReloadsTheFolder();
    void detailPanelShowsTheBankPressed();
    void aPressedFolderShowsNoQuestions();
    void detailPanelFollowsEveryChange();
    void anEmptyNameIsRefused_data();
    void anEmptyNameIsRefused();
    void renamingWithTheServiceAwayKeepsTheName();
    void actionsFollowTheCurrentEntry();
    void copiesWholeBanksInBothDirections();
    void exportReadsBackAndImportsAsTheSameQuestions();
    void exportOfAnUnreadBankLeavesTheFileAlone_data();
    void exportOfAnUnreadBankLeavesTheFileAlone();
    void importTellsWhatWasSkipped();

private:
    // Matches the item's text exactly; returns null when no entry has that name, which tests use
    // to check that an entry is gone.
    QListWidgetItem* entry(TFmStore& page, const QString& name) const;
    // Looks the action up by its object name and triggers it.
    void trigger(TFmStore& page, const char* action) const;

    ServiceFixture m_service;
    QTemporaryDir m_workDir;
};

void TestBankTree::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    // The import dialog keeps its last file in ./setting.ini.
    QDir::setCurrent(m_workDir.path());
}

void TestBankTree::init()
{
    QVERIFY(m_service.start());
    // Each test runs the page with the global user id set to admin.
    GlobalData::g_userId = "admin";
}

void TestBankTree::cleanup()
{
    m_service.stop();
}

QListWidgetItem* TestBankTree::entry(TFmStore& page, const QString& name) const
{
    const auto found = page.findChild<QListWidget*>("listWidget")->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void TestBankTree::trigger(TFmStore& page, const char* action) const
{
    page.findChild<QAction*>(action)->trigger();
}

void TestBankTree::newBanksAreNumberedAndGetTemplateAndTable()
{
    TFmStore page;
    trigger(page, "actionCreat");
    trigger(page, "actionCreat");
    auto* list = page.findChild<QListWidget*>("listWidget");
    QCOMPARE(list->count(), 2);
    // New banks get a numbered default name, counting up with each one created.
    QCOMPARE(list->item(0)->text(), QStringLiteral("新题库（未命名）1"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("新题库（未命名）2"));

    // Each item keeps its store id under Qt::UserRole.
    const QString id = list->item(1)->data(Qt::UserRole).toString();
    QCOMPARE(bank::scalar(QString("select storename from store_list where storeid='%1' and type=0 and parentid='root'").arg(id)).toString(),
             QStringLiteral("新题库（未命名）2"));
    // The default template takes its modeid from the store id, and its name from 新题库 rather than
    // from the numbered bank name.
    QCOMPARE(bank::scalar(QString("select modename from mode_list where modeid='%1' and storeid='%1'").arg(id)).toString(),
             QStringLiteral("[新题库]默认试卷"));
    // The count query succeeds, so the question table exists, and it is empty.
    QCOMPARE(bank::count(QString("select count(*) from store_%1").arg(id)), 0);

    // A fresh page reads the same from the service.
    TFmStore again;
    QCOMPARE(again.findChild<QListWidget*>("listWidget")->count(), 2);
}

void TestBankTree::renamingTheBankRenamesItsTemplate()
{
    TFmStore page;
    trigger(page, "actionCreat");
    QListWidgetItem* item = page.findChild<QListWidget*>("listWidget")->item(0);
    const QString id = item->data(Qt::UserRole).toString();
    // setText on the item is the rename: the page writes the new name to store_list and renames
    // the template after it.
    item->setText(QStringLiteral("安全题库"));
    QCOMPARE(bank::scalar(QString("select storename from store_list where storeid='%1'").arg(id)).toString(),
             QStringLiteral("安全题库"));
    QCOMPARE(bank::scalar(QString("select modename from mode_list where modeid='%1'").arg(id)).toString(),
             QStringLiteral("[安全题库]默认试卷"));
}

void TestBankTree::quotesInNamesAndPasswordsWork()
{
    TFmStore page;
    trigger(page, "actionCreat");
    QListWidgetItem* item = page.findChild<QListWidget*>("listWidget")->item(0);
    const QString id = item->data(Qt::UserRole).toString();
    // The apostrophe is stored as typed, both in the bank name and in the template name built from
    // it.
    item->setText(QStringLiteral("张三's 题库"));
    QCOMPARE(bank::scalar(QString("select modename from mode_list where modeid='%1'").arg(id)).toString(),
             QStringLiteral("[张三's 题库]默认试卷"));

    ScriptedPrompt prompt;
    page.findChild<QListWidget*>("listWidget")->setCurrentItem(item);
    // The queued Ok answers the lock's password prompt with a password containing an apostrophe,
    // which is stored unchanged.
    prompt.push(QMessageBox::Ok, QStringLiteral("it's"));
    trigger(page, "actionLock");
    QCOMPARE(prompt.last().text, QStringLiteral("上锁成功。"));
    QCOMPARE(bank::scalar(QString("select pwd from store_list where storeid='%1'").arg(id)).toString(), QStringLiteral("it's"));
}

void TestBankTree::deletingABankRemovesWhatBelongsToIt()
{
    const QString id = bank::create(QStringLiteral("待删"));
    const QString other = bank::create(QStringLiteral("保留"));
    QVERIFY(!id.isEmpty() && !other.isEmpty());
    QCOMPARE(bank::addQuestion(id, "1", "题", "A"), 1);
    // The extra rows belong to the bank directly or through its second template t2. The exceptions
    // are the mode_part row that points at the other bank, and the archived exam, which the
    // comment below covers.
    QVERIFY(DataPipe::execBatCommand(QStringList{
                QString("insert into mode_list(modeId,modeName,storeId) values('t2','卷二','%1')").arg(id),
                QString("insert into mode_paper(paperId,paperName,modeId,storeId) values('p1','卷','%1','%1')").arg(id),
                "insert into mode_paper(paperId,paperName,modeId,storeId) values('p2','卷','t2','x')",
                "insert into mode_part(modeid,partid) values('mix','t2')",
                QString("insert into mode_part(modeid,partid) values('mix','%1')").arg(other),
                "insert into mode_param(modeId,quesType,amount) values('t2','1',1)",
                QString("insert into exam_examnee(examneeId,examId) values('1001','%1')").arg(id),
                // Archived exams do not hold a bank back.
                "insert into exam_history(examId,examName,modeId,storeId) values('old','旧考试','t2','x')"})
            > 0);
    // Paper files are kept in one folder per template, here t2 and the bank's default one.
    QVERIFY(DataPipe::writeFile("./exampaper/t2/p2.ep", "paper"));
    QVERIFY(DataPipe::writeFile(QString("./exampaper/%1/p1.ep").arg(id), "paper"));

    TFmStore page;
    ScriptedPrompt prompt;
    page.findChild<QListWidget*>("listWidget")->setCurrentItem(entry(page, "待删"));
    prompt.push(QMessageBox::Yes);
    trigger(page, "actionDelete");
    // The queued Yes answers the delete confirmation.
    QCOMPARE(prompt.last().title, QStringLiteral("删除确认"));
    QVERIFY(!entry(page, "待删"));
    QCOMPARE(bank::count(QString("select count(*) from store_list where storeid='%1'").arg(id)), 0);
    QCOMPARE(bank::count(QString("select count(*) from mode_list where storeid='%1'").arg(id)), 0);
    // Papers go whether they point at the bank by storeId, like p1, or only through its template
    // t2, like p2.
    QCOMPARE(bank::count("select count(*) from mode_paper"), 0);
    // Only the mixed-template part that points at the other bank is left.
    QCOMPARE(bank::count("select count(*) from mode_part"), 1);
    QCOMPARE(bank::count(QString("select count(*) from sqlite_master where name='store_%1'").arg(id)), 0);
    QCOMPARE(bank::count(QString("select count(*) from mode_list where storeid='%1'").arg(other)), 1);
    // The parameters of template t2 go with it.
    QCOMPARE(bank::count("select count(*) from mode_param"), 0);
    QCOMPARE(bank::count(QString("select count(*) from exam_examnee where examId='%1'").arg(id)), 0);
    // Paper files under both templates' folders are removed on the service.
    QVERIFY(!QFile::exists(m_service.serviceDir() + "/exampaper/t2/p2.ep"));
    QVERIFY(!QFile::exists(m_service.serviceDir() + QString("/exampaper/%1/p1.ep").arg(id)));
}

void TestBankTree::deletingABankInUseIsRefused_data()
{
    QTest::addColumn<QString>("examTemplate");  // "bank": its default template; else a template id
    QTest::newRow("default template") << "bank";
    QTest::newRow("another template") << "t2";
    QTest::newRow("member of a mixed template") << "mix";
}

void TestBankTree::deletingABankInUseIsRefused()
{
    QFETCH(QString, examTemplate);
    const QString id = bank::create(QStringLiteral("在用"));
    QCOMPARE(bank::addQuestion(id, "1", "题", "A"), 1);
    // used is the template the exam refers to; in the mix case the bank is in use only through t2,
    // a part of the mixed template.
    const QString used = examTemplate == "bank" ? id : examTemplate;
    QVERIFY(DataPipe::execBatCommand(QStringList{
                QString("insert into mode_list(modeId,modeName,storeId) values('t2','卷二','%1')").arg(id),
                "insert into mode_list(modeId,modeName,storeId) values('mix','组合','_mixmode_')",
                "insert into mode_part(modeid,partid) values('mix','t2')",
                QString("insert into exam_list(examId,examName,modeId,storeId) values('e1','期末考试','%1','%2')")
                    .arg(used, id)})
            > 0);

    TFmStore page;
    ScriptedPrompt prompt;
    page.findChild<QListWidget*>("listWidget")->setCurrentItem(entry(page, "在用"));
    prompt.push(QMessageBox::Yes);
    trigger(page, "actionDelete");

    // A warning that names the exam replaces the deletion, even though Yes was queued.
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(prompt.last().text.contains(QStringLiteral("期末考试")), qPrintable(prompt.last().text));
    QVERIFY(entry(page, "在用"));
    QCOMPARE(bank::count(QString("select count(*) from store_list where storeid='%1'").arg(id)), 1);
    // Both templates, the mixed-template part and the question all stay.
    QCOMPARE(bank::count(QString("select count(*) from mode_list where storeid='%1'").arg(id)), 2);
    QCOMPARE(bank::count("select count(*) from mode_part"), 1);
    QCOMPARE(bank::count(QString("select count(*) from store_%1").arg(id)), 1);
}

void TestBankTree::aFolderThatHoldsAnythingIsNotDeleted()
{
    const QString folder = bank::folder(QStringLiteral("资料"));
    bank::create(QStringLiteral("里面"), folder);
    TFmStore page;
    ScriptedPrompt prompt;
    page.findChild<QListWidget*>("listWidget")->setCurrentItem(entry(page, "资料"));
    trigger(page, "actionDelete");
    // A folder with a bank in it is refused with a message, without a confirmation being asked.
    QCOMPARE(prompt.last().text, QStringLiteral("文件夹不为空，不能删除。"));
    QVERIFY(entry(page, "资料"));

    // The child is removed straight from the database, so the second attempt shows the emptiness
    // check reads the service, not the page's list.
    DataPipe::execCommand(QString("delete from store_list where parentid='%1'").arg(folder));
    prompt.push(QMessageBox::Yes);
    trigger(page, "actionDelete");
    // Once empty, the folder gets its own confirmation, and the queued Yes deletes it.
    QCOMPARE(prompt.last().text, QStringLiteral("确定要删除当前文件夹吗？"));
    QVERIFY(!entry(page, "资料"));
    QCOMPARE(bank::count(QString("select count(*) from store_list where storeid='%1'").arg(folder)), 0);
}

void TestBankTree::lockedBankAsksForItsPassword_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");   // null: the password dialog is cancelled
    QTest::addColumn<bool>("passes");
    QTest::newRow("open, wrong") << "actionOpen" << "12345" << false;
    QTest::newRow("open, cancelled") << "actionOpen" << QString() << false;
    QTest::newRow("open, right") << "actionOpen" << "s3cret" << true;
    QTest::newRow("delete, wrong") << "actionDelete" << "S3CRET" << false;
    // An empty password is as wrong as any other for a locked bank; contrast with
    // anEmptyPasswordUnlocks, where an empty password is what gets set.
    QTest::newRow("export, wrong") << "actionExport" << "" << false;
}

void TestBankTree::lockedBankAsksForItsPassword()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(bool, passes);
    const QString id = bank::create(QStringLiteral("机密"));
    QVERIFY(BankCatalog::setPassword(id, QStringLiteral("s3cret")));

    TFmStore page;
    ScriptedPrompt prompt;
    QListWidgetItem* item = entry(page, "机密");
    page.findChild<QListWidget*>("listWidget")->setCurrentItem(item);
    if (typed.isNull())
        prompt.push(QMessageBox::Cancel);
    else
        prompt.push(QMessageBox::Ok, typed);
    // trigger takes a const char*, and the byte array from toLatin1 lives until the call ends.
    trigger(page, action.toLatin1().constData());

    // Every action on the locked bank first asks for the password as a text prompt.
    QCOMPARE(prompt.asked().first().kind, PromptRequest::Kind::Text);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("请输入密码："));
    // When the password is right, nothing else is asked and the question list opens as a
    // TFmSubject child of the page.
    if (passes) {
        QCOMPARE(prompt.asked().size(), 1);
        QCOMPARE(page.findChildren<TFmSubject*>().size(), 1);
        return;
    }
    // A wrong password and a cancelled prompt both lead to a second prompt warning that the
    // password is wrong, and nothing opens or is deleted.
    QCOMPARE(prompt.last().title, QStringLiteral("警示"));
    QCOMPARE(prompt.last().text, QStringLiteral("密码错误！"));
    QCOMPARE(prompt.asked().size(), 2);
    QCOMPARE(page.findChildren<TFmSubject*>().size(), 0);
    QCOMPARE(bank::count(QString("select count(*) from store_list where storeid='%1'").arg(id)), 1);
}

void TestBankTree::anEmptyPasswordUnlocks()
{
    const QString id = bank::create(QStringLiteral("机密"));
    QVERIFY(BankCatalog::setPassword(id, QStringLiteral("s3cret")));
    TFmStore page;
    ScriptedPrompt prompt;
    QListWidgetItem* item = entry(page, "机密");
    page.findChild<QListWidget*>("listWidget")->setCurrentItem(item);
    // Locking with an empty password clears the stored password instead of setting one.
    prompt.push(QMessageBox::Ok, QStringLiteral(""));
    trigger(page, "actionLock");
    QCOMPARE(prompt.asked().first().title, QStringLiteral("设置锁密码"));
    QCOMPARE(prompt.last().text, QStringLiteral("上锁成功。"));
    QCOMPARE(bank::scalar(QString("select pwd from store_list where storeid='%1'").arg(id)).toString(), QString());

    prompt.clear();
    // With no password stored, opening asks nothing and the question list opens.
    trigger(page, "actionOpen");
    QVERIFY(prompt.asked().isEmpty());
    QCOMPARE(page.findChildren<TFmSubject*>().size(), 1);
}

void TestBankTree::moveMenuOffersNeitherTheEntryNorItsFoldersBelow()
{
    // root: A (holds B, which holds C; and bank K), G, R&D
    const QString a = bank::folder("A");
    const QString b = bank::folder("B", a);
    bank::folder("C", b);
    bank::folder("G");
    bank::folder("R&D");
    bank::create("K", a);

    TFmStore page;
    // Double-clicking a folder enters it, and the path label shows where the page is.
    emit page.findChild<QListWidget*>("listWidget")->itemDoubleClicked(entry(page, "A"));
    QCOMPARE(page.findChild<QLabel*>("labpath")->text(), QStringLiteral(">>A"));

    const auto targets = [&page, this](const QString& name) {
        QMenu menu;
        // bindMovetoAction fills the menu with the move targets for the given store id.
        page.bindMovetoAction(&menu, entry(page, name)->data(Qt::UserRole).toString());
        QStringList texts;
        // As the menu shows them: a folder's "&" is no mnemonic.
        for (QAction* action : menu.actions())
            texts << action->iconText();
        return texts;
    };
    // For folder B inside A the targets leave out A, its current folder, B itself and C beneath
    // it, and the root comes first.
    QCOMPARE(targets("B"), (QStringList{"根目录", "G", "R&D"}));
    // Bank K inside A may go to any folder except A, including B and C below A. Only the root's
    // place is fixed, so the rest are sorted before comparing.
    QStringList forBank = targets("K");
    QCOMPARE(forBank.takeFirst(), QStringLiteral("根目录"));
    forBank.sort();
    QCOMPARE(forBank, (QStringList{"B", "C", "G", "R&D"}));

    // The bank's context menu ends with the move submenu; a folder's has no lock.
    QMenu menu;
    page.buildContextMenu(&menu, entry(page, "B"));
    // The move submenu is the last entry of a folder's context menu.
    QCOMPARE(menu.actions().last()->text(), QStringLiteral("移动到"));
    // A folder's context menu has no lock action; a bank's does.
    QVERIFY(!menu.actions().contains(page.findChild<QAction*>("actionLock")));
    QMenu bankMenu;
    page.buildContextMenu(&bankMenu, entry(page, "K"));
    QVERIFY(bankMenu.actions().contains(page.findChild<QAction*>("actionLock")));
}

void TestBankTree::movingReloadsTheFolder()
{
    const QString a = bank::folder("A");
    const QString k = bank::create("K");
    const QString m = bank::create("M");
    TFmStore page;
    QMenu menu;
    page.bindMovetoAction(&menu, k);
    // K sits at the root and the only folder is A, so A is the only target offered.
    QCOMPARE(menu.actions().size(), 1);
    menu.actions().first()->trigger();
    // The move reloads the root, and K is gone from it.
    QVERIFY(!entry(page, "K"));
    QCOMPARE(bank::scalar(QString("select parentid from store_list where storeid='%1'").arg(k)).toString(), a);

    // A move the service did not make is told, not passed over.
    ScriptedPrompt prompt;
    QMenu again;
    page.bindMovetoAction(&again, m);
    // With the service away, the move is reported by the alert and M's parentid stays root.
    QVERIFY(m_service.whileAway([&] { again.actions().first()->trigger(); }));
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    QCOMPARE(bank::scalar(QString("select parentid from store_list where storeid='%1'").arg(m)).toString(),
             QString("root"));
}

void TestBankTree::detailPanelShowsTheBankPressed()
{
    const QString full = bank::create("全");
    for (const char* type : {"1", "2", "3", "4", "6", "6"})
        bank::addQuestion(full, type, "题", "A", {}, 2.5);
    const QString some = bank::create("部分");
    for (const char* type : {"1", "2", "6"})
        bank::addQuestion(some, type, "题", "A", {}, 1);

    TFmStore page;
    auto* list = page.findChild<QListWidget*>("listWidget");
    const auto label = [&page](const char* name) { return page.findChild<QLabel*>(name)->text(); };
    emit list->itemPressed(entry(page, "全"));
    QCOMPARE(label("labTotalCount"), QStringLiteral("6"));
    QCOMPARE(label("labTotalScore"), QStringLiteral("15"));
    QCOMPARE(label("labJudgeCount"), QStringLiteral("1"));
    // The two type 6 questions show as 2 in labReplyCount.
    QCOMPARE(label("labReplyCount"), QStringLiteral("2"));
    emit list->itemPressed(entry(page, "部分"));
    // Pressing another bank replaces every count, including zeros for types it lacks.
    QCOMPARE(label("labTotalCount"), QStringLiteral("3"));
    QCOMPARE(label("labSingleCount"), QStringLiteral("1"));
    QCOMPARE(label("labMultiCount"), QStringLiteral("1"));
    QCOMPARE(label("labJudgeCount"), QStringLiteral("0"));
    QCOMPARE(label("labFillCount"), QStringLiteral("0"));
    QCOMPARE(label("labReplyCount"), QStringLiteral("1"));
}

void TestBankTree::aPressedFolderShowsNoQuestions()
{
    const QString full = bank::create("全");
    for (const char* type : {"1", "3", "6"})
        bank::addQuestion(full, type, "题", "A", {}, 2);
    const QString folder = bank::folder("资料");
    // A folder owns no question table; one left under its name must not be taken for it.
    QVERIFY(DataPipe::execBatCommand(QStringList{
                QString("create table store_%1(quesId integer primary key, quesType varchar(1), score decimal)")
                    .arg(folder),
                QString("insert into store_%1(quesType, score) values('1', 5)").arg(folder)})
            > 0);

    TFmStore page;
    auto* list = page.findChild<QListWidget*>("listWidget");
    emit list->itemPressed(entry(page, "全"));
    QCOMPARE(page.findChild<QLabel*>("labTotalCount")->text(), QStringLiteral("3"));
    emit list->itemPressed(entry(page, "资料"));
    // Every count reads 0 for a folder, even with a stray table holding a question of score 5.
    for (const char* name : {"labTotalCount", "labTotalScore", "labSingleCount", "labMultiCount", "labJudgeCount",
                             "labFillCount", "labReplyCount"})
        QCOMPARE(page.findChild<QLabel*>(name)->text(), QStringLiteral("0"));
}

void TestBankTree::detailPanelFollowsEveryChange()
{
    const QString shown = bank::create("详情");
    bank::addQuestion(shown, "1", "一", "A");
    const QString other = bank::create("来源");
    bank::addQuestion(other, "3", "二", "对");
    TFmStore page;
    ScriptedPrompt prompt;
    auto* list = page.findChild<QListWidget*>("listWidget");
    const auto total = [&page] { return page.findChild<QLabel*>("labTotalCount")->text(); };
    list->setCurrentItem(entry(page, "详情"));
    emit list->itemPressed(entry(page, "详情"));
    // Both setCurrentItem and itemPressed are needed: actions use the current item, and the panel
    // follows the pressed one.
    QCOMPARE(total(), QStringLiteral("1"));

    // Copied in from another bank.
    ModalAnswer<subjectCopyDlg> copy([&other](subjectCopyDlg* dialog) {
        // With rdbMoretoOne checked, the checked bank 来源, the only other bank, is copied into the
        // current bank 详情.
        dialog->findChild<QRadioButton*>("rdbMoretoOne")->setChecked(true);
        auto* others = dialog->findChild<QListWidget*>("listWidget2");
        others->item(0)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton*>("btnExec")->click();
    });
    trigger(page, "actionCopy");
    QVERIFY(copy.given());
    // The panel shows the copied question without another press.
    QCOMPARE(total(), QStringLiteral("2"));

    // Changed in its question list.
    trigger(page, "actionOpen");
    auto* questions = page.findChild<TFmSubject*>();
    QVERIFY(questions);
    // The question list's own delete, confirmed by the queued Yes, lowers the tree's total too.
    questions->findChild<QTableView*>("tableView")->selectRow(0);
    prompt.push(QMessageBox::Yes);
    questions->findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(total(), QStringLiteral("1"));
    // The question list is closed before the bank it shows is deleted.
    questions->close();

    // Deleted: nothing of it is shown any more.
    prompt.push(QMessageBox::Yes);
    trigger(page, "actionDelete");
    // Deleting the current bank clears its total to 0.
    QCOMPARE(total(), QStringLiteral("0"));
}

void TestBankTree::anEmptyNameIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    // A name made only of spaces counts as empty.
    QTest::newRow("spaces") << "   ";
}

void TestBankTree::anEmptyNameIsRefused()
{
    QFETCH(QString, typed);
    const QString id = bank::create("原名");
    TFmStore page;
    ScriptedPrompt prompt;
    QListWidgetItem* item = entry(page, "原名");
    item->setText(typed);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().text, QStringLiteral("名称不能为空。"));
    // The item text goes back to the old name, and neither the bank nor its template is renamed.
    QCOMPARE(item->text(), QStringLiteral("原名"));
    QCOMPARE(bank::scalar(QString("select storename from store_list where storeid='%1'").arg(id)).toString(),
             QStringLiteral("原名"));
    QCOMPARE(bank::scalar(QString("select modename from mode_list where modeid='%1'").arg(id)).toString(),
             QStringLiteral("[新题库]默认试卷"));
}

void TestBankTree::renamingWithTheServiceAwayKeepsTheName()
{
    const QString id = bank::create("原名");
    TFmStore page;
    ScriptedPrompt prompt;
    QListWidgetItem* item = entry(page, "原名");
    // setText runs while the service is away; the alert is shown and the item keeps its old text.
    QVERIFY(m_service.whileAway([item] { item->setText(QStringLiteral("新名")); }));
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    QCOMPARE(item->text(), QStringLiteral("原名"));
    QCOMPARE(bank::scalar(QString("select storename from store_list where storeid='%1'").arg(id)).toString(),
             QStringLiteral("原名"));
}

void TestBankTree::actionsFollowTheCurrentEntry()
{
    bank::folder("F");
    bank::create("K");
    TFmStore page;
    const auto enabled = [&page](const char* name) { return page.findChild<QAction*>(name)->isEnabled(); };
    // With no current entry, none of the three actions is enabled.
    QVERIFY(!enabled("actionDelete") && !enabled("actionCopy") && !enabled("actionExport"));
    auto* list = page.findChild<QListWidget*>("listWidget");
    list->setCurrentItem(entry(page, "F"));
    // A folder allows deletion only.
    QVERIFY(enabled("actionDelete") && !enabled("actionCopy") && !enabled("actionExport"));
    list->setCurrentItem(entry(page, "K"));
    // A bank allows all three actions.
    QVERIFY(enabled("actionDelete") && enabled("actionCopy") && enabled("actionExport"));
}

void TestBankTree::copiesWholeBanksInBothDirections()
{
    const QString a = bank::create("A");
    const QString b = bank::create("B");
    const QString c = bank::create("C");
    bank::addQuestion(a, "1", "A一", "A", {"x", "y"});
    bank::addQuestion(a, "3", "A二", "对");
    bank::addQuestion(b, "6", "B一", "答");

    TFmStore page;
    auto* list = page.findChild<QListWidget*>("listWidget");
    ScriptedPrompt prompt;
    const auto choose = [](const QString& name, bool manyToOne) {
        // Each answer is returned in a unique_ptr so it can live in its own block around one copy.
        // It checks the named bank, and for manyToOne also rdbMoretoOne.
        return std::make_unique<ModalAnswer<subjectCopyDlg>>([name, manyToOne](subjectCopyDlg* dialog) {
            auto* others = dialog->findChild<QListWidget*>("listWidget2");
            others->findItems(name, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
            if (manyToOne)
                dialog->findChild<QRadioButton*>("rdbMoretoOne")->setChecked(true);
            dialog->findChild<QPushButton*>("btnExec")->click();
        });
    };

    list->setCurrentItem(entry(page, "A"));
    {
        // Without rdbMoretoOne, the current bank A is copied into the checked bank C.
        auto answer = choose("C", false);
        trigger(page, "actionCopy");
        QVERIFY(answer->given());
    }
    QCOMPARE(prompt.last().text, QStringLiteral("题库复制完成，共复制1个题库。"));
    // C's rows equal A's field by field.
    QCOMPARE(bank::questions(c), bank::questions(a));

    list->setCurrentItem(entry(page, "C"));
    {
        // With rdbMoretoOne, the checked bank B is copied into the current bank C.
        auto answer = choose("B", true);
        trigger(page, "actionCopy");
        QVERIFY(answer->given());
    }
    // C now holds A's two questions plus B's one, appended last, and B keeps its single question.
    QCOMPARE(bank::questions(c).size(), 3);
    QCOMPARE(bank::questions(c).last(), bank::questions(b).first());
    QCOMPARE(bank::questions(b).size(), 1);
}

void TestBankTree::exportReadsBackAndImportsAsTheSameQuestions()
{
    const QString source = bank::create(QStringLiteral("综合"));
    bank::addQuestion(source, "1", "单选<b>题</b>", "C", {"甲", "乙", "丙", "丁"}, 2);
    bank::addQuestion(source, "2", "多选", "ABD", {"1", "2", "3", "4", "5", "6"}, 2.5);
    bank::addQuestion(source, "3", "判断", "错", {}, 1);
    bank::addQuestion(source, "4", "填空", "x|y", {}, 3);
    bank::addQuestion(source, "6", "问答", "自由作答", {}, 10);
    const QString target = bank::create(QStringLiteral("副本"));

    TFmStore page;
    auto* list = page.findChild<QListWidget*>("listWidget");
    ScriptedPrompt prompt;
    const QString file = m_workDir.filePath(QStringLiteral("综合题目.xlsx"));
    list->setCurrentItem(entry(page, "综合"));
    prompt.push(QMessageBox::Ok, file);
    trigger(page, "actionExport");
    QCOMPARE(prompt.asked().first().title, QStringLiteral("题目导出"));
    // The picker proposes a file in the working directory named after the bank with 题目 appended.
    QCOMPARE(prompt.asked().first().value, QStringLiteral("./综合题目.xlsx"));
    QCOMPARE(prompt.last().text, QStringLiteral("导出完成。"));

    QProcess python;
    // The export is read back by a separate Python script using openpyxl, which prints the sheet
    // names and rows as JSON.
    python.start(QStringLiteral(OPENPYXL_PYTHON),
                 {qEnvironmentVariable("ZEVANO_SOURCE_DIR") + QStringLiteral("/tests/xlsx/openpyxl_readback.py"), file});
    // Waits up to 60 seconds for the script before the test fails.
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonObject book = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    QCOMPARE(book.value("sheets").toArray(), QJsonArray{QStringLiteral("综合题目")});
    const QJsonArray rows = book.value("rows").toArray();
    // Six rows: a header and one row per question.
    QCOMPARE(rows.size(), 6);
    // Each cell is an object whose value is turned into text, so the number 2.5 reads as 2.5.
    const auto cell = [&rows](int row, int column) { return rows.at(row).toArray().at(column).toObject().value("value").toVariant().toString(); };
    QStringList titles;
    for (int column = 0; column < 12; ++column)
        titles << cell(0, column);
    QCOMPARE(titles, (QStringList{"题型", "题干", "选项A", "选项B", "选项C", "选项D", "选项E", "选项F", "答案", "分数", "附件", "题目解析"}));
    QCOMPARE(cell(1, 0), QStringLiteral("单选题"));
    // HTML in the question text is exported as plain text, tags included.
    QCOMPARE(cell(1, 1), QStringLiteral("单选<b>题</b>"));
    QCOMPARE(cell(2, 8), QStringLiteral("ABD"));
    QCOMPARE(cell(2, 9), QStringLiteral("2.5"));
    QCOMPARE(cell(4, 0), QStringLiteral("填空题"));
    QCOMPARE(cell(4, 8), QStringLiteral("x|y"));

    prompt.clear();
    list->setCurrentItem(entry(page, "副本"));
    {
        auto answer = bank::answerImport(prompt, file);
        trigger(page, "actionImport");
        QVERIFY(answer->given());
    }
    QCOMPARE(prompt.last().text, QStringLiteral("数据导入完成：导入5题。"));
    // Importing the export into the empty bank gives the same questions field by field.
    QCOMPARE(bank::questions(target), bank::questions(source));
    // In the empty bank, ids start at 1.
    QCOMPARE(bank::count(QString("select min(quesid) from store_%1").arg(target)), 1);
}

void TestBankTree::exportOfAnUnreadBankLeavesTheFileAlone_data()
{
    QTest::addColumn<bool>("fromBankList");  // else from the bank's question list
    QTest::newRow("bank list") << true;
    QTest::newRow("question list") << false;
}

// The service gone before the questions are read: no empty sheet over the file chosen,
// and no "导出完成".
void TestBankTree::exportOfAnUnreadBankLeavesTheFileAlone()
{
    QFETCH(bool, fromBankList);
    const QString source = bank::create(QStringLiteral("综合"));
    bank::addQuestion(source, "1", "单选", "A");
    const QString file = m_workDir.filePath(QStringLiteral("上次导出.xlsx"));
    QFile earlier(file);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier export");
    earlier.close();

    std::unique_ptr<QWidget> page;
    if (fromBankList) {
        // The page is created with new because a TFmStore or a TFmSubject goes into the same
        // QWidget pointer.
        auto* store = new TFmStore;
        page.reset(store);
        store->findChild<QListWidget*>("listWidget")->setCurrentItem(entry(*store, "综合"));
    } else {
        page = std::make_unique<TFmSubject>(source);
    }
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, file);
    // The service goes away before the questions are read, and the export is reported by the
    // alert.
    QVERIFY(m_service.whileAway([&] { page->findChild<QAction*>("actionExport")->trigger(); }));
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    // The file chosen keeps its earlier content.
    QCOMPARE(earlier.readAll(), QByteArray("an earlier export"));
}

void TestBankTree::importTellsWhatWasSkipped()
{
    const QString target = bank::create(QStringLiteral("导入"));
    bank::addQuestion(target, "1", "已有", "A");
    TFmStore page;
    ScriptedPrompt prompt;
    page.findChild<QListWidget*>("listWidget")->setCurrentItem(entry(page, "导入"));
    {
        auto answer = bank::answerImport(prompt, bank::fixture(QStringLiteral("混合.xlsx")));
        trigger(page, "actionImport");
        QVERIFY(answer->given());
    }
    // Two rows are imported and two skipped, with the count for each reason.
    QCOMPARE(prompt.last().text, QStringLiteral("数据导入完成：导入2题，跳过2行（题型名称无法识别1行，题干为空1行）。"));
    const QList<QStringList> stored = bank::questions(target);
    QCOMPARE(stored.size(), 3);
    // The imported rows follow the existing question, in sheet order.
    QCOMPARE(stored.at(1).at(1), QStringLiteral("保留一"));
    QCOMPARE(stored.at(2).at(0), QStringLiteral("6"));
    // The sheet's 题号 1 is not reused: ids continue after the existing question.
    QCOMPARE(bank::count(QString("select max(quesid) from store_%1").arg(target)), 3);
}

CONSOLE_TEST_MAIN(TestBankTree)
#include "tst_banktree.moc"
