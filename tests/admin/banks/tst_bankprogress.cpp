/*
 * Runs the long bank actions with a CancelWhen watcher that presses 取消 on their progress dialog
 * once its predicate holds. The tests then check that banks, templates, files and messages reflect
 * only whole units of work. The predicates mostly read the service's data, so cancellation is tied
 * to how far the work got, not to timing. After each run the tests also check the maximum the
 * dialog was given and the final 已完成 n / m part of its label.
 */
#include "bankfixture.h"
#include "consoletestmain.h"
#include "globaldata.h"
#include "progresscancel.h"
#include "servicefixture.h"
#include "storebatcreatedlg.h"
#include "subjectattach.h"
#include "subjectcopydlg.h"
#include "tfmstore.h"
#include "tfmsubject.h"

#include <QAction>
#include <QJsonArray>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

// The long actions of the bank pages under their progress dialog: importing questions,
// creating banks from workbooks, copying banks and uploading attachments. 取消 pressed
// half-way leaves no half-done bank behind.
class TestBankProgress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelledImportLeavesTheBankAsItWas_data();
    void cancelledImportLeavesTheBankAsItWas();
    void importReportsItsCount();
    void cancelledBatchCreatesOnlyWholeBanks_data();
    void cancelledBatchCreatesOnlyWholeBanks();
    void cancelledCopyStopsBetweenTargets();
    void cancelledUploadListsWhatWasSent();

private:
    // A sheet of count single-choice questions 题1, 题2, ...
    QString bigSheet(const QString& name, int count) const;
    // id and text of every question of the bank, in id order.
    static QStringList snapshot(const QString& storeId);
    static int questionCount(const QString& storeId);
    static QString bankNamed(const QString& name);

    // Started in init and stopped in cleanup around each test.
    ServiceFixture m_service;
    QTemporaryDir m_workDir;
};

void TestBankProgress::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QDir::setCurrent(m_workDir.path());
}

void TestBankProgress::init()
{
    QVERIFY(m_service.start());
    // Each test runs the actions with the global user id set to admin.
    GlobalData::g_userId = "admin";
}

void TestBankProgress::cleanup()
{
    m_service.stop();
}

QString TestBankProgress::bigSheet(const QString& name, int count) const
{
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringList{"单选题", QString("题%1").arg(i), "甲", "乙", "A", "1"};
    // The header row names the columns the import reads. Callers treat an empty result as a
    // failure to write the sheet.
    return bank::writeSheet(m_workDir.filePath(name), {"题型", "题干", "选项A", "选项B", "答案", "分数"}, rows);
}

QStringList TestBankProgress::snapshot(const QString& storeId)
{
    QStringList rows;
    const QJsonArray found = KitSet::byteArrayToJsonAraay(
        DataPipe::execQuery(QString("select quesId||':'||descript as q from store_%1 order by quesId").arg(storeId)));
    for (const QJsonValue& row : found)
        rows << row.toObject().value("q").toString();
    return rows;
}

int TestBankProgress::questionCount(const QString& storeId)
{
    // An empty id gives 0 without a query, so a predicate can ask about a bank that does not exist
    // yet.
    return storeId.isEmpty() ? 0 : bank::count(QString("select count(*) from store_%1").arg(storeId));
}

QString TestBankProgress::bankNamed(const QString& name)
{
    const QVariant id = bank::scalar(QString("select storeid from store_list where storename='%1'").arg(name));
    // A "-1" from scalar, taken as no such bank, becomes an empty id, which questionCount then
    // reads as 0.
    return id.toString() == "-1" ? QString() : id.toString();
}

void TestBankProgress::cancelledImportLeavesTheBankAsItWas_data()
{
    // fromTree picks the page that runs the import. whileChecking cancels during the checking
    // phase instead of while rows are stored. otherOperator adds a question from outside half-way
    // through.
    QTest::addColumn<bool>("fromTree");
    QTest::addColumn<bool>("whileChecking");
    QTest::addColumn<bool>("otherOperator");
    QTest::newRow("bank tree") << true << false << false;
    QTest::newRow("question list") << false << false << false;
    QTest::newRow("bank tree, while checking") << true << true << false;
    QTest::newRow("question list, while checking") << false << true << false;
    // Another operator adds a question between two chunks: it stays, every imported row goes.
    QTest::newRow("bank tree, another operator meanwhile") << true << false << true;
    QTest::newRow("question list, another operator meanwhile") << false << false << true;
}

void TestBankProgress::cancelledImportLeavesTheBankAsItWas()
{
    QFETCH(bool, fromTree);
    QFETCH(bool, whileChecking);
    QFETCH(bool, otherOperator);
    const QString id = bank::create("大库");
    bank::addQuestion(id, "1", "原有一", "A");
    bank::addQuestion(id, "3", "原有二", "对");
    // This is the state the cancelled import must return to; it grows by one when the outside
    // question is added.
    QStringList expected = snapshot(id);
    const QString file = bigSheet("一千二.xlsx", 1200);
    QVERIFY(!file.isEmpty());

    TFmStore tree;
    TFmSubject list(id);
    QWidget* page = fromTree ? static_cast<QWidget*>(&tree) : static_cast<QWidget*>(&list);
    if (fromTree)
        tree.findChild<QListWidget*>("listWidget")->setCurrentRow(0);
    ScriptedPrompt prompt;
    bool added = false;
    // CancelWhen calls this with the progress dialog that is shown, and presses 取消 once it returns
    // true.
    CancelWhen cancel(page, [&](const QProgressDialog& shown) {
        if (whileChecking)
            return shown.labelText().startsWith("正在检查题目") && shown.value() >= 600;
        // Counts the rows stored by the import alone: the total minus the two original questions
        // and, once added, the outside one. For example, a total of 1003 with the outside question
        // added gives 1000.
        const int stored = questionCount(id) - 2 - (added ? 1 : 0);
        // Once 500 imported rows are stored, one outside question is added, only once, and becomes
        // part of the expected result.
        if (otherOperator && !added && stored >= 500) {
            added = bank::addQuestion(id, "1", "别人加的", "B") == 1;
            expected << snapshot(id).last();
        }
        return stored >= 1000;
    });
    {
        // The answer is kept in its own block, so it is gone before the checks below.
        auto answer = bank::answerImport(prompt, file);
        page->findChild<QAction*>("actionImport")->trigger();
        QVERIFY(answer->given());
    }
    // Only the original and the outside questions remain; none of the imported rows do.
    QCOMPARE(snapshot(id), expected);
    QCOMPARE(prompt.last().text, QStringLiteral("导入已取消，题库未作改动。"));
    QVERIFY(cancel.cancelled());
    // The progress maximum is the sheet's row count.
    QCOMPARE(cancel.maximum(), 1200);
    // The label ends with the count reached when 取消 was pressed.
    QVERIFY2(cancel.label().endsWith(whileChecking ? "已完成 600 / 1200" : "已完成 1000 / 1200"),
             qPrintable(cancel.label()));
    QCOMPARE(added, otherOperator);
}

void TestBankProgress::importReportsItsCount()
{
    const QString id = bank::create("大库");
    bank::addQuestion(id, "1", "原有", "A");
    const QString file = bigSheet("一千二.xlsx", 1200);
    TFmSubject page(id);
    ScriptedPrompt prompt;
    {
        auto answer = bank::answerImport(prompt, file);
        page.findChild<QAction*>("actionImport")->trigger();
        QVERIFY(answer->given());
    }
    QCOMPARE(prompt.last().text, QStringLiteral("数据导入完成：导入1200题。"));
    // The total is the one existing question plus the 1200 imported.
    QCOMPARE(questionCount(id), 1201);
    // Imported ids continue after the existing question: 题1 gets id 2, and 题1200 gets id 1201.
    QCOMPARE(snapshot(id).at(1), QStringLiteral("2:题1"));
    QCOMPARE(snapshot(id).last(), QStringLiteral("1201:题1200"));
}

void TestBankProgress::cancelledBatchCreatesOnlyWholeBanks_data()
{
    // cancelOnceBank names the bank whose question count triggers 取消 once it reaches holds.
    QTest::addColumn<QString>("cancelOnceBank");
    QTest::addColumn<int>("holds");
    // 取消 after the first bank is complete stops before the second file.
    QTest::newRow("between the files") << "甲" << 1200;
    // 取消 while the second bank is being filled removes that bank.
    QTest::newRow("within the second file") << "乙" << 500;
}

void TestBankProgress::cancelledBatchCreatesOnlyWholeBanks()
{
    QFETCH(QString, cancelOnceBank);
    QFETCH(int, holds);
    const QString first = bigSheet("甲.xlsx", 1200);
    const QString second = bigSheet("乙.xlsx", 1200);
    StoreBatCreateDlg dialog(BankCatalog::rootId);
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, first + '\n' + second);
    dialog.findChild<QAction*>("actionAddFile")->trigger();
    CancelWhen cancel(&dialog,
                      [&](const QProgressDialog&) { return questionCount(bankNamed(cancelOnceBank)) >= holds; });
    dialog.findChild<QAction*>("actionExec")->trigger();

    // In both cases only 甲 remains: one bank row, one template and one question table.
    QCOMPARE(bank::count("select count(*) from store_list"), 1);
    QCOMPARE(bank::count("select count(*) from mode_list"), 1);
    // Question tables are the tables whose names start with store, except store_list.
    QCOMPARE(bank::count("select count(*) from sqlite_master where type='table' and name like 'store%' "
                         "and name<>'store_list'"),
             1);
    QCOMPARE(questionCount(bankNamed("甲")), 1200);
    QCOMPARE(prompt.last().text,
             QStringLiteral("批量建库已取消。\n甲：数据导入完成：导入1200题。\n乙：已取消，未建库。"));
    QVERIFY(cancel.cancelled());
    // The maximum counts files, not questions, and the label shows 1 of the 2 done.
    QCOMPARE(cancel.maximum(), 2);
    QVERIFY2(cancel.label().endsWith("已完成 1 / 2"), qPrintable(cancel.label()));
}

void TestBankProgress::cancelledCopyStopsBetweenTargets()
{
    const QString source = bank::create("源");
    const QString b = bank::create("乙");
    const QString c = bank::create("丙");
    const QString d = bank::create("丁");
    for (int i = 1; i <= 3; ++i)
        bank::addQuestion(source, "1", QString("源题%1").arg(i), "A");
    // 乙 starts with one question, so a count of 4 means all three questions from 源 reached it.
    bank::addQuestion(b, "3", "乙原有", "对");
    const QStringList before = snapshot(b);

    TFmStore page;
    // Row 0 is 源, created first, which becomes the source of the copy.
    page.findChild<QListWidget*>("listWidget")->setCurrentRow(0);
    ScriptedPrompt prompt;
    // Checks every other bank and executes, copying from the current bank to each of them.
    ModalAnswer<subjectCopyDlg> choose([](subjectCopyDlg* dialog) {
        auto* others = dialog->findChild<QListWidget*>("listWidget2");
        for (int row = 0; row < others->count(); ++row)
            others->item(row)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton*>("btnExec")->click();
    });
    // 取消 fires as soon as the first target holds its full copy; the other two targets must stay
    // untouched.
    CancelWhen cancel(&page, [&](const QProgressDialog&) { return questionCount(b) == 4; });
    page.findChild<QAction*>("actionCopy")->trigger();
    QVERIFY(choose.given());

    QCOMPARE(questionCount(c), 0);
    QCOMPARE(questionCount(d), 0);
    // 乙's own question stays first, ahead of the copied ones.
    QCOMPARE(snapshot(b).mid(0, 1), before);
    QCOMPARE(questionCount(b), 4);
    // The source is only read, not changed.
    QCOMPARE(questionCount(source), 3);
    // The message reports one bank copied whole and the other two left as they were.
    QCOMPARE(prompt.last().text, QStringLiteral("题库复制已取消：已完整复制1个题库，其余2个未作改动。"));
    QVERIFY(cancel.cancelled());
    QVERIFY2(cancel.label().endsWith("已完成 1 / 3"), qPrintable(cancel.label()));
}

void TestBankProgress::cancelledUploadListsWhatWasSent()
{
    QStringList paths;
    for (const char* name : {"一.txt", "二.txt", "三.txt"}) {
        QFile file(m_workDir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
        paths << file.fileName();
    }
    SubjectAttach dialog;
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, paths.join('\n'));
    dialog.findChild<QPushButton*>("btnBroswer")->click();
    // Counts the entries the service lists under ./attach.
    const auto served = [] { return KitSet::byteArrayToJsonAraay(DataPipe::getFileList("./attach")).size(); };
    // Cancels once the service holds one file, that is, after the first of the three.
    CancelWhen cancel(&dialog, [&](const QProgressDialog&) { return served() == 1; });
    dialog.findChild<QPushButton*>("btnUpload")->click();

    QCOMPARE(served(), 1);
    QCOMPARE(prompt.last().text, QStringLiteral("上传已取消：已上传1个文件（一.txt），其余2个文件仍在待上传列表中。"));
    QVERIFY(cancel.cancelled());
    QVERIFY2(cancel.label().endsWith("已完成 1 / 3"), qPrintable(cancel.label()));
    QCOMPARE(DataPipe::readFile("./attach/一.txt"), QByteArray("一.txt"));
    auto* pending = dialog.findChild<QTreeWidget*>("treeWidget");
    // The two files not sent remain pending, in the order they were picked.
    QCOMPARE(pending->topLevelItemCount(), 2);
    QCOMPARE(pending->topLevelItem(0)->text(0), QStringLiteral("二.txt"));
    auto* uploaded = dialog.findChild<QTableView*>("tableView")->model();
    QCOMPARE(uploaded->rowCount(), 1);
    QCOMPARE(uploaded->index(0, 0).data().toString(), QStringLiteral("一.txt"));

    // The rest goes on the next press.
    dialog.findChild<QPushButton*>("btnUpload")->click();
    QCOMPARE(prompt.last().text, QStringLiteral("上传完成，共上传2个文件。"));
    // All three files are on the service after the second press.
    QCOMPARE(served(), 3);
}

CONSOLE_TEST_MAIN(TestBankProgress)
#include "tst_bankprogress.moc"
