/*
 * Drives the three dialogs the bank pages open, through their named widgets, against a running
 * test service: the bank-copy chooser, the attachment manager and batch bank creation from
 * workbooks. The service is started before each test and stopped after it. Prompts and file
 * pickers are answered by a ScriptedPrompt with replies pushed beforehand, and it records what was
 * shown so the test can check it afterwards. A dialog that a page opens modally is handled by a
 * ModalAnswer callback, which is set up before the action that opens the dialog.
 */
#include "bankfixture.h"
#include "consoletestmain.h"
#include "globaldata.h"
#include "servicealert.h"
#include "servicefixture.h"
#include "storebatcreatedlg.h"
#include "subjectattach.h"
#include "subjectcopydlg.h"
#include "tfmstore.h"

#include <QAction>
#include <QDesktopServices>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

using namespace Console;

// The dialogs the bank pages open: choosing banks to copy between, the attachment
// folder, and batch creation of banks from workbooks.
class TestBankDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyDialogListsTheOtherBanks();
    void copyDialogOneDirectionOnly();
    void uploadSkipsAnUnreadableFile();
    void uploadReplacesAFileOfTheSameName();
    void deleteAndSelectNeedARow();
    void batchCreatesOneBankPerWorkbook();
    void batchNamesTheBankBeforeTheFirstDot();
    void batchWithoutFilesCreatesNothing();
    void choosingFilesAgainReplacesTheList();
    void treeReloadsAfterBatchCreation();
    void batchSkipsAFileItCannotRead();
    void uploadSaysWhatTheServiceDidNotTake();
    void deletingAnAttachmentInUseSaysHowOften();
    void attachmentOpensFromTheConsole();

private:
    // Lists column 0 of each row of the dialog's "tableView", in model order; the tests use it for
    // the files already held under ./attach on the service.
    QStringList fileNames(SubjectAttach& dialog) const;

    // Started by init and stopped by cleanup around each test. serviceDir is where uploaded files
    // land, and whileAway runs a step while the service is unreachable.
    ServiceFixture m_service;
    // Working directory for the whole run; files picked for upload or batch creation are written
    // here.
    QTemporaryDir m_workDir;
};

void TestBankDialogs::initTestCase()
{
    // Qt's test mode sends QStandardPaths lookups to test locations, so settings the dialogs save
    // stay out of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    // Relative paths the dialogs resolve land inside the temporary directory, which QTemporaryDir
    // removes when the test object is destroyed.
    QDir::setCurrent(m_workDir.path());
}

void TestBankDialogs::init()
{
    // QVERIFY ends the test at once if the service cannot start, so no test runs without it.
    QVERIFY(m_service.start());
}

void TestBankDialogs::cleanup()
{
    m_service.stop();
}

QStringList TestBankDialogs::fileNames(SubjectAttach& dialog) const
{
    auto* view = dialog.findChild<QTableView*>("tableView");
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, 0).data().toString();
    return names;
}

void TestBankDialogs::copyDialogListsTheOtherBanks()
{
    bank::create("A");
    const QString b = bank::create("B");
    const QString c = bank::create("C");
    bank::folder("F");
    subjectCopyDlg dialog(b);
    auto* own = dialog.findChild<QListWidget*>("listWidget1");
    auto* others = dialog.findChild<QListWidget*>("listWidget2");
    // The own list holds only the bank the dialog was opened for; folder F appears in neither
    // list, and A and C keep their creation order.
    QCOMPARE(own->count(), 1);
    QCOMPARE(own->item(0)->text(), QStringLiteral("B"));
    QCOMPARE(own->item(0)->checkState(), Qt::Checked);
    // The own bank stays checked and cannot be unchecked, because its user-checkable flag is
    // cleared.
    QVERIFY(!(own->item(0)->flags() & Qt::ItemIsUserCheckable));
    QCOMPARE(others->count(), 2);
    QCOMPARE(others->item(0)->text(), QStringLiteral("A"));
    QCOMPARE(others->item(1)->text(), QStringLiteral("C"));
    QCOMPARE(others->item(0)->checkState(), Qt::Unchecked);

    others->item(1)->setCheckState(Qt::Checked);
    dialog.findChild<QPushButton*>("btnExec")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // 1 is what getDirection reports while rdbMoretoOne is unchecked; the next test shows it
    // reports 0 when checked.
    QCOMPARE(dialog.getDirection(), 1);
    // The selection holds the store id returned by bank::create, not the displayed name C.
    QCOMPARE(dialog.getSelectedItems(), QList<QString>{c});
}

void TestBankDialogs::copyDialogOneDirectionOnly()
{
    const QString a = bank::create("A");
    subjectCopyDlg dialog(a);
    dialog.findChild<QRadioButton*>("rdbMoretoOne")->setChecked(true);
    QCOMPARE(dialog.getDirection(), 0);
    // setOneDirectionOnly overrides the radio button checked just before, so getDirection goes
    // back to 1.
    dialog.setOneDirectionOnly();
    // isVisible is false for every widget of a dialog that was never shown, so without show the
    // hidden check below would pass whatever setOneDirectionOnly did.
    dialog.show();
    QVERIFY(!dialog.findChild<QRadioButton*>("rdbMoretoOne")->isVisible());
    QCOMPARE(dialog.getDirection(), 1);
    dialog.findChild<QPushButton*>("btnExec")->click();
    // Executing with no other bank checked gives an empty selection, not the dialog's own bank.
    QVERIFY(dialog.getSelectedItems().isEmpty());
}

void TestBankDialogs::uploadSkipsAnUnreadableFile()
{
    QStringList paths;
    // Each file's content is its own UTF-8 name, so a stored copy can be matched to its source by
    // content.
    for (const char* name : {"一.txt", "二.txt", "三.txt"}) {
        QFile file(m_workDir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
        paths << file.fileName();
    }
    SubjectAttach dialog;
    ScriptedPrompt prompt;
    // The picker's reply carries several paths joined by newlines, one per chosen file.
    prompt.push(QMessageBox::Ok, paths.join('\n'));
    dialog.findChild<QPushButton*>("btnBroswer")->click();
    auto* pending = dialog.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(pending->topLevelItemCount(), 3);
    QCOMPARE(pending->topLevelItem(0)->type(), 1002);
    // Picked files wait in the pending tree, with the name in column 0 and the size in bytes in
    // column 2.
    QCOMPARE(pending->topLevelItem(0)->text(0), QStringLiteral("一.txt"));
    QCOMPARE(pending->topLevelItem(0)->text(2), QStringLiteral("7"));   // bytes of 一.txt in UTF-8
    // Deleting 二.txt after it was listed makes it unreadable at upload time; the upload must pass
    // over it and still send the other two.
    QVERIFY(QFile::remove(paths.at(1)));

    dialog.findChild<QPushButton*>("btnUpload")->click();
    // The pending list is emptied after the upload, including the skipped file.
    QCOMPARE(pending->topLevelItemCount(), 0);
    // The completion message counts only the two files that reached the service.
    QCOMPARE(prompt.last().text, QStringLiteral("上传完成，共上传2个文件。"));
    QCOMPARE(DataPipe::readFile("./attach/三.txt"), QByteArray("三.txt"));
    QVERIFY(!QFile::exists(m_service.serviceDir() + "/attach/二.txt"));
    // Tab 1 holds the table of files on the service, where both uploaded files appear.
    dialog.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    QCOMPARE(fileNames(dialog).size(), 2);

    // Clearing the record makes last() refer only to what the second press shows.
    prompt.clear();
    dialog.findChild<QPushButton*>("btnUpload")->click();
    // A press with nothing pending asks for files to be added first instead of reporting an empty
    // upload.
    QCOMPARE(prompt.last().text, QStringLiteral("请先加入文件。"));
}

void TestBankDialogs::uploadReplacesAFileOfTheSameName()
{
    // An older file of the same name already sits on the service with the content old.
    QVERIFY(DataPipe::writeFile("./attach/说明.txt", "old"));
    QFile file(m_workDir.filePath("说明.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("new");
    file.close();
    SubjectAttach dialog;
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, file.fileName());
    dialog.findChild<QPushButton*>("btnBroswer")->click();
    dialog.findChild<QPushButton*>("btnUpload")->click();
    // The service copy now holds the new bytes, and the upload counts it as one file instead of
    // refusing it.
    QCOMPARE(DataPipe::readFile("./attach/说明.txt"), QByteArray("new"));
    QCOMPARE(prompt.last().text, QStringLiteral("上传完成，共上传1个文件。"));
}

void TestBankDialogs::deleteAndSelectNeedARow()
{
    QVERIFY(DataPipe::writeFile("./attach/a.txt", "a"));
    QVERIFY(DataPipe::writeFile("./attach/b.txt", "b"));
    SubjectAttach dialog;
    ScriptedPrompt prompt;
    QCOMPARE(fileNames(dialog), (QStringList{"a.txt", "b.txt"}));
    // With no current row, Select warns and leaves the dialog unaccepted, and Delete warns with
    // its own message.
    dialog.findChild<QPushButton*>("btnSelect")->click();
    QCOMPARE(prompt.last().text, QStringLiteral("请先选择附件。"));
    QVERIFY(dialog.result() != QDialog::Accepted);
    dialog.findChild<QPushButton*>("btnDelete")->click();
    QCOMPARE(prompt.last().text, QStringLiteral("当前未选择任何记录。"));

    auto* view = dialog.findChild<QTableView*>("tableView");
    view->selectRow(0);
    // Delete asks for confirmation; the queued Yes lets it remove a.txt, the selected row.
    prompt.push(QMessageBox::Yes);
    dialog.findChild<QPushButton*>("btnDelete")->click();
    QCOMPARE(fileNames(dialog), QStringList{"b.txt"});
    // Select reads the current index, not the row selection, so the test sets it before pressing.
    view->setCurrentIndex(view->model()->index(0, 0));
    dialog.findChild<QPushButton*>("btnSelect")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // getSelectedFile gives the bare file name, without the ./attach prefix.
    QCOMPARE(dialog.getSelectedFile(), QStringLiteral("b.txt"));

    // The bank tree manages the folder: no picking there.
    TFmStore page;
    // Set up before the action, so the callback runs when the page opens the manager modally;
    // reject closes it so that trigger returns.
    ModalAnswer<SubjectAttach> answer([](SubjectAttach* manager) {
        QVERIFY(!manager->findChild<QPushButton*>("btnSelect")->isVisible());
        manager->reject();
    });
    page.findChild<QAction*>("actionAttach")->trigger();
    // given() shows the manager really opened; otherwise the callback and its check would never
    // have run.
    QVERIFY(answer.given());
}

void TestBankDialogs::batchCreatesOneBankPerWorkbook()
{
    const QString folder = bank::folder("F");
    StoreBatCreateDlg dialog(folder);
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, bank::fixture("数学.xlsx") + '\n' + bank::fixture("语文.xlsx"));
    dialog.findChild<QAction*>("actionAddFile")->trigger();
    // The picker is asked with the title for choosing Excel files.
    QCOMPARE(prompt.last().title, QStringLiteral("选择Excel文件"));
    QCOMPARE(dialog.findChild<QListWidget*>("listWidget")->count(), 2);
    dialog.findChild<QAction*>("actionExec")->trigger();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.isDone());
    // The file list is emptied once the run ends.
    QCOMPARE(dialog.findChild<QListWidget*>("listWidget")->count(), 0);
    // The summary gives one line per workbook, in the order picked, each with that file's own
    // import result.
    QCOMPARE(prompt.last().text, QStringLiteral("批量建库执行完毕。\n数学：数据导入完成：导入3题。\n语文：数据导入完成：导入2题。"));
    const QList<std::pair<QString, int>> banks{{"数学", 3}, {"语文", 2}};
    for (const auto& [name, questions] : banks) {
        // Each bank is a type 0 entry under the folder the dialog was given.
        const QString id = bank::scalar(QString("select storeid from store_list where storename='%1' and parentid='%2' and type=0")
                                            .arg(name, folder)).toString();
        QCOMPARE(id.size(), 12);
        // Its default template uses the bank's store id as modeid and is named after the bank in
        // brackets.
        QCOMPARE(bank::scalar(QString("select modename from mode_list where modeid='%1' and storeid='%1'").arg(id)).toString(),
                 QString("[%1]默认试卷").arg(name));
        // Counts come from the fixture sheets: 3 questions in one and 2 in the other.
        QCOMPARE(bank::questions(id).size(), questions);
    }
    const QString math = bank::scalar("select storeid from store_list where storename='数学'").toString();
    // A question row compared field by field, with empty strings where the sheet left cells blank.
    QCOMPARE(bank::questions(math).at(0),
             (QStringList{"1", "1+1=?", "1", "2", "3", "4", "", "", "B", "2", "", "加法"}));
    // The tenth field of the third question reads back as the text 1.5, so a fractional value
    // survives the import.
    QCOMPARE(bank::questions(math).at(2).at(9), QStringLiteral("1.5"));
}

void TestBankDialogs::batchNamesTheBankBeforeTheFirstDot()
{
    // BankCatalog::rootId is stored as parentid 'root', which is what the query below looks for.
    StoreBatCreateDlg dialog(BankCatalog::rootId);
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, bank::fixture("a.b.xlsx"));
    dialog.findChild<QAction*>("actionAddFile")->trigger();
    dialog.findChild<QAction*>("actionExec")->trigger();
    // a.b.xlsx gives a bank named a: the name stops at the first dot, not the last.
    const QString id = bank::scalar("select storeid from store_list where storename='a' and parentid='root'").toString();
    QCOMPARE(bank::questions(id).size(), 2);
}

void TestBankDialogs::batchWithoutFilesCreatesNothing()
{
    StoreBatCreateDlg dialog(BankCatalog::rootId);
    ScriptedPrompt prompt;
    // Exec with an empty list warns and creates nothing, and isDone stays false.
    dialog.findChild<QAction*>("actionExec")->trigger();
    QCOMPARE(prompt.last().text, QStringLiteral("请先加入文件。"));
    QVERIFY(!dialog.isDone());
    // No store_list row at all shows that not even an empty bank was made.
    QCOMPARE(bank::count("select count(*) from store_list"), 0);
}

void TestBankDialogs::choosingFilesAgainReplacesTheList()
{
    StoreBatCreateDlg dialog(BankCatalog::rootId);
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, bank::fixture("数学.xlsx") + '\n' + bank::fixture("语文.xlsx"));
    dialog.findChild<QAction*>("actionAddFile")->trigger();
    prompt.push(QMessageBox::Ok, bank::fixture("a.b.xlsx"));
    // The second pick replaces the list instead of appending to it, leaving only a.b.xlsx.
    dialog.findChild<QAction*>("actionAddFile")->trigger();
    auto* list = dialog.findChild<QListWidget*>("listWidget");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), bank::fixture("a.b.xlsx"));
    list->item(0)->setSelected(true);
    // actionRemoveFile removes the selected entries.
    dialog.findChild<QAction*>("actionRemoveFile")->trigger();
    QCOMPARE(list->count(), 0);
}

void TestBankDialogs::treeReloadsAfterBatchCreation()
{
    TFmStore page;
    ScriptedPrompt prompt;
    // The prompt is captured by reference, so the picker raised inside the dialog is answered from
    // the same queue the test reads afterwards.
    ModalAnswer<StoreBatCreateDlg> answer([&prompt](StoreBatCreateDlg* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("批量建库"));
        prompt.push(QMessageBox::Ok, bank::fixture("数学.xlsx"));
        dialog->findChild<QAction*>("actionAddFile")->trigger();
        dialog->findChild<QAction*>("actionExec")->trigger();
    });
    page.findChild<QAction*>("actionBatCreat")->trigger();
    QVERIFY(answer.given());
    // After the dialog closes, the page list shows the new bank without the test reloading it.
    auto* list = page.findChild<QListWidget*>("listWidget");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("数学"));
}

void TestBankDialogs::batchSkipsAFileItCannotRead()
{
    const QString broken = m_workDir.filePath(QStringLiteral("坏文件.xlsx"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file has the workbook suffix but plain text content, so it cannot be read as a workbook.
    file.write("not a workbook");
    file.close();
    StoreBatCreateDlg dialog(BankCatalog::rootId);
    ScriptedPrompt prompt;
    // The broken file comes first, so failing on it must not stop the workbook after it.
    prompt.push(QMessageBox::Ok, broken + '\n' + bank::fixture("数学.xlsx"));
    dialog.findChild<QAction*>("actionAddFile")->trigger();
    dialog.findChild<QAction*>("actionExec")->trigger();

    QVERIFY2(prompt.last().text.contains(QStringLiteral("坏文件：文件无法读取，未建库。")), qPrintable(prompt.last().text));
    // Neither a bank row nor a default template is left under the broken file's name.
    QCOMPARE(bank::count("select count(*) from store_list where storeName='坏文件'"), 0);
    QCOMPARE(bank::count("select count(*) from mode_list where modeName='[坏文件]默认试卷'"), 0);
    QCOMPARE(bank::count("select count(*) from store_list where storeName='数学'"), 1);
}

void TestBankDialogs::uploadSaysWhatTheServiceDidNotTake()
{
    QFile small(m_workDir.filePath(QStringLiteral("小.txt")));
    QVERIFY(small.open(QIODevice::WriteOnly));
    small.write("small");
    small.close();
    // Sparse: over the upload cap without filling the disk.
    QFile large(m_workDir.filePath(QStringLiteral("大.bin")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // One byte over the cap is the smallest size the limit must refuse.
    QVERIFY(large.resize(Common::uploadLimit + 1));
    large.close();
    // The service cannot write below ./attach while that is a file.
    QFile blocker(m_service.serviceDir() + "/attach");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SubjectAttach dialog;
    ScriptedPrompt prompt;
    // The small file is picked first, so its line comes first in the warning.
    prompt.push(QMessageBox::Ok, small.fileName() + '\n' + large.fileName());
    dialog.findChild<QPushButton*>("btnBroswer")->click();
    dialog.findChild<QPushButton*>("btnUpload")->click();

    // The result is a warning, not the completion message, because neither file was taken.
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    const QStringList lines = prompt.last().text.split('\n');
    // There is one line per refused file: the small file by name with its failure, and the large
    // one with the size cap.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("“小.txt”上传失败")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QStringLiteral("超过64 MB")), qPrintable(lines.at(1)));
}

void TestBankDialogs::deletingAnAttachmentInUseSaysHowOften()
{
    // Below, the image is referenced three times: in the question text in each of the two banks,
    // and in the filePath field of a third question.
    QVERIFY(DataPipe::writeFile("./attach/图.png", "png"));
    QVERIFY(DataPipe::writeFile("./attach/100%_a.pdf", "pdf"));
    const QString first = bank::create("甲");
    const QString second = bank::create("乙");
    // The reference sits inside an img tag in the question text, and the use count has to find it
    // there.
    bank::addQuestion(first, "1", "看图<img src=\"./attach/图.png\" />", "A");
    bank::addQuestion(second, "1", "再看<img src=\"./attach/图.png\" />", "A");
    // execCommand returns the number of rows inserted, one here.
    QCOMPARE(DataPipe::execCommand(QString("insert into store_%1(questype,descript,filePath) values('1','附件题','图.png')")
                                       .arg(second)),
             1);
    // Names are compared literally: 100%_a.pdf does not match 100xxa.pdf.
    QCOMPARE(DataPipe::execCommand(QString("insert into store_%1(questype,descript,filePath) values('1','别的','100xxa.pdf')")
                                       .arg(first)),
             1);

    SubjectAttach dialog;
    ScriptedPrompt prompt;
    auto* view = dialog.findChild<QTableView*>("tableView");
    const QStringList names = fileNames(dialog);
    // Rows are found by name, so the test does not depend on the order in which the files are
    // listed.
    view->selectRow(int(names.indexOf(QStringLiteral("图.png"))));
    dialog.findChild<QPushButton*>("btnDelete")->click();
    // Deleting a file in use asks a question that gives how many questions use it, three here;
    // with no reply queued, the file stays on the service.
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Question);
    QVERIFY2(prompt.last().text.contains(QStringLiteral("仍被3道题目使用")), qPrintable(prompt.last().text));
    QCOMPARE(DataPipe::readFile("./attach/图.png"), QByteArray("png"));

    // The selection is cleared first so that only the pdf row is selected for the next delete.
    view->clearSelection();
    view->selectRow(int(names.indexOf(QStringLiteral("100%_a.pdf"))));
    prompt.push(QMessageBox::Yes);
    dialog.findChild<QPushButton*>("btnDelete")->click();
    // No question uses the pdf, so the plain confirmation is asked instead of the in-use count.
    QCOMPARE(prompt.asked().last().text, QStringLiteral("确定要删除当前所选择的附件吗?"));
    QCOMPARE(fileNames(dialog), QStringList{"图.png"});

    // A deletion the service did not make is told, not passed over.
    view->selectRow(0);
    prompt.push(QMessageBox::Yes);
    // whileAway runs the click while the service is unreachable; QVERIFY checks what it returns.
    QVERIFY(m_service.whileAway([&] { dialog.findChild<QPushButton*>("btnDelete")->click(); }));
    QCOMPARE(prompt.last().text, ServiceAlert::message);
    // The alert is shown and the file is still on the service.
    QCOMPARE(DataPipe::readFile("./attach/图.png"), QByteArray("png"));
}

// Receives what the dialog asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through setUrlHandler, so it has to stay a slot taking a const QUrl
    // reference.
    void open(const QUrl& url) { urls << url; }
};

void TestBankDialogs::attachmentOpensFromTheConsole()
{
    QVERIFY(DataPipe::writeFile("./attach/说明.txt", "内容"));
    OpenedUrls opened;
    // Routes file: URLs to opened.open, so nothing is opened on the desktop during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    SubjectAttach dialog;
    ScriptedPrompt prompt;
    // With no current row, Open warns and opens nothing.
    dialog.findChild<QPushButton*>("btnOpen")->click();
    QCOMPARE(prompt.last().text, QStringLiteral("请先选择附件。"));

    auto* view = dialog.findChild<QTableView*>("tableView");
    view->setCurrentIndex(view->model()->index(0, 0));
    dialog.findChild<QPushButton*>("btnOpen")->click();
    // The handler is removed right after the press, so later file: URLs go back to the desktop's
    // default handling.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opened.urls.size(), 1);
    // The URL points at a local file whose name and content match the attachment on the service.
    QFile copy(opened.urls.first().toLocalFile());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("内容"));
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("说明.txt"));

    // With the service away nothing opens and the operator is told why.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    // The handler is set again so that any opening during the outage would be recorded; the count
    // staying at 1 shows none happened.
    QVERIFY(m_service.whileAway([&dialog] { dialog.findChild<QPushButton*>("btnOpen")->click(); }));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opened.urls.size(), 1);
    QCOMPARE(prompt.last().text, ServiceAlert::message);
}

CONSOLE_TEST_MAIN(TestBankDialogs)
#include "tst_bankdialogs.moc"
