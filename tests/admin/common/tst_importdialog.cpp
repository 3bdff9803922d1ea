/*
 * Drives the spreadsheet import dialog TFmImport through its named widgets against a fixture
 * workbook in which each sheet sets up one case. A ScriptedPrompt answers the dialog's file
 * pickers and message boxes with answers queued by push, and records each request so tests can
 * check titles, filters and warning texts. A typical test opens the workbook through the open-file
 * button, may switch sheets through the combo box, and then reads the rows back as JSON bytes or
 * as the item model the preview shows. The run works in a temporary current directory, and init
 * deletes ./setting.ini there, so the remembered last file starts out unset in each test.
 */
#include "consoletestmain.h"
#include "kitset.h"
#include "scriptedprompt.h"
#include "tfmimport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Console;

// The spreadsheet import dialog on a workbook of one sheet per case.
class TestImportDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void listsTheSheetsAndRemembersTheFile();
    void sheetsYieldTheirRows_data();
    void sheetsYieldTheirRows();
    void blankCellsAndRowsKeepTheirPlace();
    void modelsCarryFieldsOrTitles();
    void fileThatIsNoWorkbookIsSaid_data();
    void fileThatIsNoWorkbookIsSaid();
    void sheetWithoutTitleRowIsSaid();
    void previewColumnsFitTheirTexts();
    void sheetIsShownWhenRead();
    void okWithoutRowsWarnsAndStays();
    void okWithRowsAccepts();
    void cancelRejects();

private:
    static TableHeader examineeColumns();
    void open(TFmImport& dialog, ScriptedPrompt& prompt, const QString& file);
    static void chooseSheet(TFmImport& dialog, const QString& name);
    static QPushButton* okButton(TFmImport& dialog);
    // The dialog's byte data is turned into a JSON array, one object per imported row, keyed by
    // the field names given in the header.
    static QJsonArray rows(const TFmImport& dialog) { return KitSet::byteArrayToJsonAraay(dialog.getByteData()); }

    // This directory is made current for the whole run, so the settings file the dialog writes
    // lands here; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_workDir;
    QString m_workbook;
};

void TestImportDialog::initTestCase()
{
    // Test mode keeps QStandardPaths out of the user's real folders. The workbook path is built
    // from an environment variable that names the source tree, and the run stops at once if the
    // fixture is missing.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QDir::setCurrent(m_workDir.path());
    m_workbook = qEnvironmentVariable("ZEVANO_SOURCE_DIR") + "/tests/admin/common/fixtures/examinees.xlsx";
    QVERIFY2(QFile::exists(m_workbook), qPrintable(m_workbook));
}

void TestImportDialog::init()
{
    // Without this, a path remembered by an earlier test would be offered as the starting value of
    // the open-file request, and the empty-value check in the first test would fail.
    QFile::remove("./setting.ini");
}

TableHeader TestImportDialog::examineeColumns()
{
    // Each column pairs the title searched for in the sheet's title row with the field name used
    // as JSON key. The order given here fixes the model's column order whatever order the sheet
    // uses, as modelsCarryFieldsOrTitles checks.
    TableHeader header;
    header.AddColumn("考号", "examneeId");
    header.AddColumn("姓名", "name");
    header.AddColumn("性别", "gender");
    header.AddColumn("部门", "groupname");
    return header;
}

void TestImportDialog::open(TFmImport& dialog, ScriptedPrompt& prompt, const QString& file)
{
    // The answer must be queued before the click, because the click makes the dialog ask for a
    // file straight away. Ok plus a path stands for the user picking that file.
    prompt.push(QMessageBox::Ok, file);
    dialog.findChild<QPushButton*>("btnOpenFile")->click();
}

void TestImportDialog::chooseSheet(TFmImport& dialog, const QString& name)
{
    auto* sheets = dialog.findChild<QComboBox*>("cmbSheet");
    // findText gives -1 for a name the combo does not hold. The check then reports the missing
    // sheet name instead of letting setCurrentIndex(-1) clear the choice.
    const int index = sheets->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    sheets->setCurrentIndex(index);
}

QPushButton* TestImportDialog::okButton(TFmImport& dialog)
{
    return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
}

void TestImportDialog::listsTheSheetsAndRemembersTheFile()
{
    // The prompt is declared outside the inner scope so that it also answers the second dialog,
    // which is created after the first one is destroyed.
    ScriptedPrompt prompt;
    {
        TFmImport dialog;
        dialog.setHeader(examineeColumns());
        QCOMPARE(dialog.windowTitle(), QString("从Excel导入数据"));
        // OK stays disabled until a file has yielded rows.
        QVERIFY(!okButton(dialog)->isEnabled());
        open(dialog, prompt, m_workbook);
        QCOMPARE(prompt.last().kind, PromptRequest::Kind::OpenFile);
        QCOMPARE(prompt.last().title, QString("打开Excel文档"));
        QCOMPARE(prompt.last().filter, QString("excel文档(*.xlsx)"));
        // An empty starting value shows that no remembered path was offered, which holds because
        // init removed the settings file.
        QVERIFY(prompt.last().value.isEmpty());
        QCOMPARE(dialog.findChild<QLineEdit*>("txtFilePath")->text(), m_workbook);
        auto* sheets = dialog.findChild<QComboBox*>("cmbSheet");
        QStringList names;
        for (int i = 0; i < sheets->count(); ++i)
            names << sheets->itemText(i);
        // Every sheet is listed in workbook order, including the one without a title row; that
        // sheet only warns once it is chosen.
        QCOMPARE(names, (QStringList{"合并标题", "顺序不同", "尾随空格", "一行数据", "空白单元", "合并部门", "没有标题"}));
        // The first sheet is loaded at once.
        QCOMPARE(sheets->currentIndex(), 0);
        // Two data rows come from the first sheet. Its merged title above the header row is not
        // taken as data.
        QCOMPARE(dialog.findChild<QTableView*>("tableView")->model()->rowCount(), 2);
        QVERIFY(okButton(dialog)->isEnabled());
    }
    // This read happens after the first dialog has been destroyed, and it must find the opened
    // file stored under LastFilePath.
    QCOMPARE(QSettings("./setting.ini", QSettings::IniFormat).value("LastFilePath").toString(), m_workbook);

    // The next dialog starts where the last file was; cancelling keeps it.
    TFmImport again;
    // Cancel comes with no path. The request still carries the remembered file as its starting
    // value, but the path box stays empty and the stored setting is left as it was.
    prompt.push(QMessageBox::Cancel);
    again.findChild<QPushButton*>("btnOpenFile")->click();
    QCOMPARE(prompt.last().value, m_workbook);
    QVERIFY(again.findChild<QLineEdit*>("txtFilePath")->text().isEmpty());
    QCOMPARE(QSettings("./setting.ini", QSettings::IniFormat).value("LastFilePath").toString(), m_workbook);
}

void TestImportDialog::sheetsYieldTheirRows_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");  // the rows as compact JSON, empty for none

    // The expected keys are in alphabetical order because QJsonObject keeps its keys sorted. The
    // compact text therefore does not depend on the order of the sheet's columns, only on the
    // values and the row order.
    QTest::newRow("merged title above the header")
        << "合并标题"
        << R"([{"examneeId":"1001","gender":"男","groupname":"安全部","name":"张三"},)"
           R"({"examneeId":"1002","gender":"女","groupname":"生产部","name":"李四"}])";
    QTest::newRow("titles in another order")
        << "顺序不同"
        << R"([{"examneeId":"2001","gender":"男","groupname":"安全部","name":"王五"},)"
           R"({"examneeId":"2002","gender":"女","groupname":"生产部","name":"赵六"}])";
    QTest::newRow("titles matched after trimming")
        << "尾随空格"
        << R"([{"examneeId":"3001","gender":"男","groupname":"安全部","name":"孙七"},)"
           R"({"examneeId":"3002","gender":"女","groupname":"生产部","name":"周八"}])";
    QTest::newRow("titles and one row")
        << "一行数据" << R"([{"examneeId":"4001","gender":"男","groupname":"安全部","name":"吴九"}])";
    // Only the merged title counts for the header row; the department merged over two
    // people belongs to both.
    QTest::newRow("merged cells inside the data")
        << "合并部门"
        << R"([{"examneeId":"6001","gender":"男","groupname":"运输部","name":"冯一"},)"
           R"({"examneeId":"6002","gender":"女","groupname":"安全部","name":"陈二"},)"
           R"({"examneeId":"6003","gender":"男","groupname":"安全部","name":"褚三"},)"
           R"({"examneeId":"6004","gender":"女","groupname":"安全生产监督管理部第一科室","name":"卫四"}])";
}

void TestImportDialog::sheetsYieldTheirRows()
{
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    ScriptedPrompt prompt;
    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    open(dialog, prompt, m_workbook);
    // Through another sheet first, so the case's sheet is loaded by switching to it.
    chooseSheet(dialog, sheet == "空白单元" ? "合并标题" : "空白单元");
    chooseSheet(dialog, sheet);
    // A case with empty expected text has to show no bytes, no model rows and a disabled OK
    // button.
    if (expected.isEmpty()) {
        QVERIFY(dialog.getByteData().isEmpty());
        QCOMPARE(dialog.getFieldModelData()->rowCount(), 0);
        QVERIFY(!okButton(dialog)->isEnabled());
        return;
    }
    QVERIFY(okButton(dialog)->isEnabled());
    // Comparing the compact UTF-8 text checks every value and the row order in a single
    // comparison.
    QCOMPARE(QJsonDocument(rows(dialog)).toJson(QJsonDocument::Compact), expected.toUtf8());
}

void TestImportDialog::blankCellsAndRowsKeepTheirPlace()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    open(dialog, prompt, m_workbook);
    chooseSheet(dialog, "空白单元");
    // A blank cell leaves no item at all, so item() returns null rather than an empty item. A
    // wholly blank row still keeps its place, so model row 2 is the sheet's third data row, not
    // its second.
    QStandardItemModel* model = dialog.getFieldModelData();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(0, 0)->text(), QString("5001"));
    QVERIFY(!model->item(0, 1));
    QCOMPARE(model->item(0, 3)->text(), QString("安全部"));
    for (int column = 0; column < 4; ++column)
        QVERIFY(!model->item(1, column));
    QCOMPARE(model->item(2, 1)->text(), QString("郑十"));
}

void TestImportDialog::modelsCarryFieldsOrTitles()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    TableHeader header = examineeColumns();
    // A wanted title that the sheet does not have is added here. The sheet is still read, and the
    // unmatched column does not appear, so the field labels below stay at four.
    header.AddColumn("不存在", "missing");
    dialog.setHeader(header);
    open(dialog, prompt, m_workbook);
    chooseSheet(dialog, "顺序不同");
    auto labels = [](QStandardItemModel* model) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->headerData(c, Qt::Horizontal).toString();
        return texts;
    };
    QStandardItemModel* fields = dialog.getFieldModelData();
    QCOMPARE(labels(fields), (QStringList{"examneeId", "name", "gender", "groupname"}));
    QCOMPARE(fields->item(1, 1)->text(), QString("赵六"));
    // Both accessors return one and the same model and differ only in the header labels they set.
    // The labels therefore belong to whichever accessor was called last, which is why the field
    // labels were read before this call.
    QStandardItemModel* titles = dialog.getHeaderModelData();
    QCOMPARE(titles, fields);
    QCOMPARE(labels(titles), (QStringList{"考号", "姓名", "性别", "部门"}));
    // The field accessor is called again after the title accessor relabelled the shared model, so
    // the model carries field names when it is converted.
    QCOMPARE(KitSet::itemModeToJson(dialog.getFieldModelData()).at(0).toObject().value("examneeId").toString(),
             QString("2001"));
}

void TestImportDialog::fileThatIsNoWorkbookIsSaid_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    // One message covers both a text file that is only named .xlsx and a path that does not exist.
    // A real workbook without any sheets gets its own message.
    const QString unreadable = "无法读取所选文件：它不是Excel工作簿（.xlsx），或已损坏、加密。";
    QTest::newRow("text named .xlsx") << "./名单.xlsx" << unreadable;
    QTest::newRow("no such file") << "./不存在.xlsx" << unreadable;
    QTest::newRow("workbook without sheets")
        << qEnvironmentVariable("ZEVANO_SOURCE_DIR") + "/tests/admin/common/fixtures/no-sheets.xlsx"
        << "所选工作簿中没有工作表。";
}

void TestImportDialog::fileThatIsNoWorkbookIsSaid()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    ScriptedPrompt prompt;
    // The fake file is written for every data row, though only one row opens it. Its relative path
    // resolves inside the temporary working directory.
    QFile fake("./名单.xlsx");
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("考号,姓名\n1001,张三\n");
    fake.close();

    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    // The good workbook is loaded first so that there are rows to lose. This shows that the
    // failing file clears them and disables OK again.
    open(dialog, prompt, m_workbook);
    QVERIFY(okButton(dialog)->isEnabled());
    // A second file replaces the first one's rows even when it has no sheets.
    open(dialog, prompt, QFileInfo(file).absoluteFilePath());
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().text, message);
    QCOMPARE(dialog.findChild<QComboBox*>("cmbSheet")->count(), 0);
    QCOMPARE(dialog.getFieldModelData()->rowCount(), 0);
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(dialog.getByteData().isEmpty());
}

void TestImportDialog::sheetWithoutTitleRowIsSaid()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    open(dialog, prompt, m_workbook);
    // Only the open-file request has been made so far, so loading the first sheet raised no
    // warning.
    QCOMPARE(prompt.asked().size(), 1);
    chooseSheet(dialog, "没有标题");
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    // The warning lists the wanted titles joined in the order of the header.
    QCOMPARE(prompt.last().text, QString("未找到与所需列标题匹配的标题行。\n所需的列标题：考号、姓名、性别、部门"));
    QCOMPARE(dialog.getFieldModelData()->rowCount(), 0);
    QVERIFY(!okButton(dialog)->isEnabled());
}

void TestImportDialog::previewColumnsFitTheirTexts()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    open(dialog, prompt, m_workbook);
    chooseSheet(dialog, "合并部门");
    auto* view = dialog.findChild<QTableView*>("tableView");
    QStandardItemModel* model = dialog.getHeaderModelData();
    QCOMPARE(model->rowCount(), 4);
    // Every column must be strictly wider than its header text and each of its cell texts, all
    // measured with the view's own font, so that no preview text is cut short.
    const QFontMetrics metrics = view->fontMetrics();
    for (int column = 0; column < model->columnCount(); ++column) {
        QStringList texts{model->headerData(column, Qt::Horizontal).toString()};
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        for (const QString& text : texts)
            QVERIFY2(view->columnWidth(column) > metrics.horizontalAdvance(text), qPrintable(text));
    }
}

// The view is given a sheet's rows once they are read, not shown them cell by cell (a
// sheet of thousands of questions would have it follow every cell).
void TestImportDialog::sheetIsShownWhenRead()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    open(dialog, prompt, m_workbook);
    auto* view = dialog.findChild<QTableView*>("tableView");
    // The spies watch the model the view shows before the switch. If none of them fires, no cell,
    // layout or row-insert signal was sent for the new sheet, and the checks below confirm that
    // the view then shows the field model with the new rows.
    QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy laidOut(view->model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy inserted(view->model(), &QAbstractItemModel::rowsInserted);
    chooseSheet(dialog, "合并部门");
    QCOMPARE(changed.count() + laidOut.count() + inserted.count(), 0);
    QCOMPARE(view->model(), dialog.getFieldModelData());
    QCOMPARE(view->model()->rowCount(), 4);
    QCOMPARE(view->model()->index(3, 1).data().toString(), QString("卫四"));
}

void TestImportDialog::okWithoutRowsWarnsAndStays()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    QSignalSpy finished(&dialog, &QDialog::finished);
    // OK is forced on without any file having been opened, to reach the accept path that has no
    // rows.
    dialog.setOkButtonEnable(true);
    okButton(dialog)->click();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().title, QString("提示"));
    QCOMPARE(prompt.last().text, QString("没有任何数据可导入。"));
    // finished never fired, so the dialog stayed open after the warning.
    QCOMPARE(finished.count(), 0);
}

void TestImportDialog::okWithRowsAccepts()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    dialog.setHeader(examineeColumns());
    open(dialog, prompt, m_workbook);
    QSignalSpy finished(&dialog, &QDialog::finished);
    okButton(dialog)->click();
    // finished fired exactly once with Accepted. A single recorded request, the open-file one,
    // shows that no warning came with the accept.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(prompt.asked().size(), 1);
}

void TestImportDialog::cancelRejects()
{
    ScriptedPrompt prompt;
    TFmImport dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Neither a header nor a file is needed for Cancel to reject the dialog.
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

CONSOLE_TEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
