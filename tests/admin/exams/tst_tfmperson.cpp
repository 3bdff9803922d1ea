/*
 * Qt Test cases drive the examinee page through its widgets and actions, found by object name, and
 * check both the screen and the stored register. Each test gets a freshly started service with the
 * seeded register, a new ScriptedPrompt and its own page. The ScriptedPrompt answers questions
 * queued with push and records each request, so the tests can read back its title, text, value or
 * kind. ModalAnswer fills in and confirms the batch change and import dialogs once they open.
 * scalar and count read the stored data back. Some cases pause the service or take it away around
 * a single click, so that only that step fails.
 */
#include "../modaldriver.h"
#include "consoletestmain.h"
#include "examtestkit.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"
#include "tfmimport.h"
#include "tfmperson.h"
#include "tfmpersonbatedit.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace Console;

using namespace ExamTestKit;

// The examinee register: form, photo, groups, batch change, import and export.
class TestPerson : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all cases, so the working directory it sets holds for every test.
    void initTestCase();
    void init();
    void cleanup();

    // Each slot below is one case; QtTest runs the slots that end in _data first, and their paired
    // case once for each row they add.
    void savingNeedsIdAndName();
    void addModeStoresRecordAndPhotoAndKeepsGroupFields();
    void editModeFillsTheFormAndSavesTheRecord();
    void editModeStoresAndDeletesThePhotoAtOnce();
    void editingAChangedIdFindsNoRecord();
    void groupClickFiltersAndFillsTheGroupInAddMode();
    void groupFilterFollowsTheCurrentGroup();
    void groupMaintenance();
    void extractionCreatesEachGroupOnce();
    void batchChangeSetsThePasswordOfTheSelected();
    void deleteRemovesTheSelected();
    void importReportsImportedAndSkipped();
    void exportWritesTheRegister();
    void failedSavesDoNotKeepTheSuccessLine_data();
    void failedSavesDoNotKeepTheSuccessLine();
    void importWithTheServiceAwayIsTold();
    void renamedGroupIsNotWrittenBack_data();
    void renamedGroupIsNotWrittenBack();
    void photoTheServiceRefusesIsReported();
    void changesTheServiceDidNotMakeAreTold_data();
    void changesTheServiceDidNotMakeAreTold();

private:
    // Looks a line edit up by its object name; findChild returns null if no child has that name,
    // and the callers use the result directly.
    QLineEdit* field(TFmPerson& page, const char* name) { return page.findChild<QLineEdit*>(name); }
    void selectRows(TFmPerson& page, const QStringList& ids);
    QModelIndex group(TFmPerson& page, const QString& name);
    // The path where the service keeps an examinee's photo, keyed by id, e.g. "2001" gives
    // <serviceDir>/photo/2001.png.
    QString photoFile(const QString& id) const { return m_service.serviceDir() + "/photo/" + id + ".png"; }

    // Started in init and stopped in cleanup, so each case begins from the same seeded register:
    // four examinees and two stored groups below the root.
    ServiceFixture m_service;
    // Owned here: created in init and deleted in cleanup, so answers queued in one case never
    // reach the next.
    ScriptedPrompt* m_prompt = nullptr;
    // Holds the pictures and sheets that cases write, and is the current directory for the whole
    // run.
    QTemporaryDir m_work;
};

void TestPerson::initTestCase()
{
    // Qt's test mode moves QStandardPaths to test locations, so the run leaves the user's own
    // settings alone.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_work.isValid());
    // The import dialog keeps its last file in ./setting.ini.
    QDir::setCurrent(m_work.path());
}

void TestPerson::init()
{
    // A start that fails stops the case here, before any page is built.
    QVERIFY(m_service.start(true));
    m_prompt = new ScriptedPrompt;
}

void TestPerson::cleanup()
{
    // The prompt goes before the service stops, and the next init builds a new one.
    delete m_prompt;
    m_prompt = nullptr;
    m_service.stop();
}

void TestPerson::selectRows(TFmPerson& page, const QStringList& ids)
{
    // Clears the selection, then selects the whole row of each listed id. setCurrentIndex with
    // Select|Rows also moves the current row, so the last match in view order becomes current, and
    // edit mode fills the form from that row. Ids that are not shown are skipped without notice.
    auto* view = page.findChild<QTableView*>("tableView");
    view->clearSelection();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        if (!ids.contains(index.data().toString()))
            continue;
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QModelIndex TestPerson::group(TFmPerson& page, const QString& name)
{
    // Looks only at the root and its direct children. A deeper group, such as one added under a
    // child, is never found here, and the result is then an invalid index.
    QAbstractItemModel* groups = page.findChild<QTreeView*>("treeView")->model();
    const QModelIndex root = groups->index(0, 0);
    if (root.data().toString() == name)
        return root;
    for (int row = 0; row < groups->rowCount(root); ++row) {
        if (groups->index(row, 0, root).data().toString() == name)
            return groups->index(row, 0, root);
    }
    return QModelIndex();
}

void TestPerson::savingNeedsIdAndName()
{
    // The three buttons must follow both fields: enabled only while id and name are both
    // non-empty, and disabled again once either is cleared.
    TFmPerson page;
    page.findChild<QRadioButton*>("rdbAddMode")->click();
    const QList<QWidget*> gated{page.findChild<QPushButton*>("btnSave"), page.findChild<QToolButton*>("btnOpenImage"),
                                page.findChild<QToolButton*>("btnDelImage")};
    field(page, "txtId")->setText("2001");
    for (QWidget* widget : gated)
        QVERIFY(!widget->isEnabled());
    field(page, "txtName")->setText("孙八");
    for (QWidget* widget : gated)
        QVERIFY(widget->isEnabled());
    field(page, "txtId")->clear();
    for (QWidget* widget : gated)
        QVERIFY(!widget->isEnabled());
}

void TestPerson::addModeStoresRecordAndPhotoAndKeepsGroupFields()
{
    TFmPerson page;
    auto* view = page.findChild<QTableView*>("tableView");
    // The seeded register shows four rows, with the identity card number in column 3.
    QCOMPARE(view->model()->rowCount(), 4);
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QString("身份证号"));
    page.findChild<QRadioButton*>("rdbAddMode")->click();
    // The address holds a single quote, so the save must quote it correctly. The values pair by
    // position with the field names below.
    const QStringList values{"2001", "孙八", "男", "430102199001011234", "安全部", "电工", "汉", "1990-01-01",
                             "长沙'路1号", "pw", "新员工"};
    const char* const names[] = {"txtId", "txtName", "txtGengder", "txtCardId", "txtGroup", "txtPost",
                                 "txtNation", "txtBirthday", "txtAddress", "txtPwd", "txtNotes"};
    for (int i = 0; i < values.size(); ++i)
        field(page, names[i])->setText(values[i]);
    // Queues Ok with the written picture's path as the answer to the file question that
    // btnOpenImage asks.
    m_prompt->push(QMessageBox::Ok, writePicture(m_work.filePath("face.png"), Qt::red));
    page.findChild<QToolButton*>("btnOpenImage")->click();
    QCOMPARE(m_prompt->last().title, QString("打开图片文件"));
    QVERIFY(page.findChild<QLabel*>("labPic")->pixmap().toImage().pixelColor(5, 5) == QColor(Qt::red));
    // In add mode the picked photo is only shown; nothing is stored until the record is saved.
    QVERIFY(!QFile::exists(photoFile("2001")));

    page.findChild<QPushButton*>("btnSave")->click();

    QCOMPARE(field(page, "txtMsg")->text(), QString("人员新增成功。"));
    // Joining the columns with '|' checks several fields in one query, the quoted address
    // included.
    QCOMPARE(scalar("select name||'|'||cardid||'|'||groupname||'|'||address||'|'||pwd||'|'||notes from examnee_info where examneeId='2001'"),
             QString("孙八|430102199001011234|安全部|长沙'路1号|pw|新员工"));
    QVERIFY(QFile::exists(photoFile("2001")));
    QCOMPARE(KitSet::deserializePixmap(DataPipe::readFile("./photo/2001.png")).toImage().pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(view->model()->rowCount(), 5);
    // After a successful add, the personal fields are cleared while group, post, nation and
    // password stay for the next entry, and the photo is cleared too.
    for (const char* cleared : {"txtId", "txtName", "txtGengder", "txtCardId", "txtBirthday", "txtAddress", "txtNotes"})
        QVERIFY2(field(page, cleared)->text().isEmpty(), cleared);
    QCOMPARE(field(page, "txtGroup")->text(), QString("安全部"));
    QCOMPARE(field(page, "txtPost")->text(), QString("电工"));
    QCOMPARE(field(page, "txtNation")->text(), QString("汉"));
    QCOMPARE(field(page, "txtPwd")->text(), QString("pw"));
    QVERIFY(page.findChild<QLabel*>("labPic")->pixmap().isNull());

    // The same id again is refused by the register.
    field(page, "txtId")->setText("2001");
    field(page, "txtName")->setText("孙八");
    page.findChild<QPushButton*>("btnSave")->click();
    // The duplicate is reported through the prompt, and the list keeps its five rows.
    QCOMPARE(m_prompt->last().text, QString("糟糕，人员信息新增失败了。"));
    QCOMPARE(view->model()->rowCount(), 5);
}

void TestPerson::editModeFillsTheFormAndSavesTheRecord()
{
    TFmPerson page;
    // The page opens in edit mode, so selecting a row fills the form without touching the mode
    // buttons.
    selectRows(page, {"1002"});
    QCOMPARE(field(page, "txtId")->text(), QString("1002"));
    QCOMPARE(field(page, "txtName")->text(), QString("李四"));
    QCOMPARE(field(page, "txtGroup")->text(), QString("安全部"));
    QCOMPARE(field(page, "txtPwd")->text(), QString("123456"));

    field(page, "txtName")->setText("李思");
    field(page, "txtNotes")->setText("调岗");
    page.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(field(page, "txtMsg")->text(), QString("人员信息修改成功。"));
    QCOMPARE(scalar("select name||'|'||notes from examnee_info where examneeId='1002'"), QString("李思|调岗"));
    auto* view = page.findChild<QTableView*>("tableView");
    // Row 1 is 1002; the list shows the name in column 1 and the notes in column 10.
    QCOMPARE(view->model()->index(1, 1).data().toString(), QString("李思"));
    QCOMPARE(view->model()->index(1, 10).data().toString(), QString("调岗"));

    // Back from add mode, the form shows the current row again.
    page.findChild<QRadioButton*>("rdbAddMode")->click();
    QVERIFY(field(page, "txtId")->text().isEmpty());
    page.findChild<QRadioButton*>("rdbEditMode")->click();
    QCOMPARE(field(page, "txtId")->text(), QString("1002"));
}

void TestPerson::editModeStoresAndDeletesThePhotoAtOnce()
{
    TFmPerson page;
    selectRows(page, {"1001"});
    // In edit mode the picked photo is stored at once, unlike add mode, which waits for the save.
    m_prompt->push(QMessageBox::Ok, writePicture(m_work.filePath("blue.png"), Qt::blue));
    page.findChild<QToolButton*>("btnOpenImage")->click();
    QVERIFY(QFile::exists(photoFile("1001")));

    // The stored photo comes back when the row is shown again.
    selectRows(page, {"1003"});
    QVERIFY(page.findChild<QLabel*>("labPic")->pixmap().isNull());
    selectRows(page, {"1001"});
    QCOMPARE(page.findChild<QLabel*>("labPic")->pixmap().toImage().pixelColor(3, 3), QColor(Qt::blue));

    // Deleting also takes effect at once: the stored file goes and the label empties.
    page.findChild<QToolButton*>("btnDelImage")->click();
    QVERIFY(!QFile::exists(photoFile("1001")));
    QVERIFY(page.findChild<QLabel*>("labPic")->pixmap().isNull());
}

void TestPerson::editingAChangedIdFindsNoRecord()
{
    TFmPerson page;
    selectRows(page, {"1002"});
    // The save looks the record up by the id now typed. 8888 does not exist, so the save fails, no
    // row is created and 1002 keeps its old name.
    field(page, "txtId")->setText("8888");
    field(page, "txtName")->setText("改名");
    page.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(m_prompt->last().text, QString("糟糕，人员信息修改失败了。"));
    QCOMPARE(count("select count(*) from examnee_info where examneeId='8888'"), 0);
    QCOMPARE(scalar("select name from examnee_info where examneeId='1002'"), QString("李四"));
}

void TestPerson::groupClickFiltersAndFillsTheGroupInAddMode()
{
    TFmPerson page;
    auto* tree = page.findChild<QTreeView*>("treeView");
    auto* view = page.findChild<QTableView*>("tableView");
    QCOMPARE(tree->model()->headerData(0, Qt::Horizontal).toString(), QString("部门信息"));
    // Emitting clicked skips the mouse. 生产部 holds two people, 1003 first. Outside add mode the
    // group field stays empty.
    emit tree->clicked(group(page, "生产部"));
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->index(0, 0).data().toString(), QString("1003"));
    QVERIFY(field(page, "txtGroup")->text().isEmpty());

    page.findChild<QRadioButton*>("rdbAddMode")->click();
    // Only in add mode does a group click also fill the group field.
    emit tree->clicked(group(page, "安全部"));
    QCOMPARE(field(page, "txtGroup")->text(), QString("安全部"));
    // The root shows all four examinees again.
    emit tree->clicked(group(page, "所有部门"));
    QCOMPARE(view->model()->rowCount(), 4);
}

// The list follows the group picked with the keys as with the mouse, and the group kept
// current when the tree is built again after a group is renamed, added or deleted.
void TestPerson::groupFilterFollowsTheCurrentGroup()
{
    TFmPerson page;
    auto* tree = page.findChild<QTreeView*>("treeView");
    auto* view = page.findChild<QTableView*>("tableView");
    // Sorted so that the comparisons do not depend on the order of the view.
    const auto shownIds = [view] {
        QStringList ids;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            ids << view->model()->index(row, 0).data().toString();
        ids.sort();
        return ids;
    };

    // Setting the current index alone, with no click, is enough to filter the list.
    tree->setCurrentIndex(group(page, "安全部"));
    QCOMPARE(shownIds(), (QStringList{"1001", "1002"}));
    tree->setFocus();
    // Home moves to the root, which shows all four. Down moves to its first child, which shows
    // that child's two people.
    QTest::keyClick(tree, Qt::Key_Home);
    QCOMPARE(tree->currentIndex(), group(page, "所有部门"));
    QCOMPARE(view->model()->rowCount(), 4);
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(shownIds().size(), 2);
    QVERIFY(field(page, "txtGroup")->text().isEmpty());

    // A search, then the current group clicked again: its people come back.
    tree->setCurrentIndex(group(page, "安全部"));
    // The search replaces the group filter; clicking the current group again brings back its two
    // people.
    page.findChild<QLineEdit*>("txtSearch")->setText("1003");
    QCOMPARE(shownIds(), QStringList{"1003"});
    emit tree->clicked(tree->currentIndex());
    QCOMPARE(shownIds(), (QStringList{"1001", "1002"}));

    // Renaming keeps the renamed group current, and the list stays on its people.
    m_prompt->push(QMessageBox::Ok, "安保部");
    page.findChild<QAction*>("actEditDepart")->trigger();
    QCOMPARE(tree->currentIndex(), group(page, "安保部"));
    QCOMPARE(shownIds(), (QStringList{"1001", "1002"}));

    m_prompt->push(QMessageBox::Ok, "消防组");
    // The new group goes under the current group as its first child, and the current group stays
    // current.
    page.findChild<QAction*>("actAddDepart")->trigger();
    QCOMPARE(tree->model()->index(0, 0, group(page, "安保部")).data().toString(), QString("消防组"));
    QCOMPARE(tree->currentIndex(), group(page, "安保部"));
    QCOMPARE(shownIds(), (QStringList{"1001", "1002"}));

    m_prompt->push(QMessageBox::Yes);
    // After deleting the current group, the root becomes current and all four rows show.
    page.findChild<QAction*>("actDelDepart")->trigger();
    QVERIFY(!group(page, "安保部").isValid());
    QCOMPARE(tree->currentIndex(), group(page, "所有部门"));
    QCOMPARE(view->model()->rowCount(), 4);
}

void TestPerson::groupMaintenance()
{
    TFmPerson page;
    auto* tree = page.findChild<QTreeView*>("treeView");

    tree->setCurrentIndex(group(page, "所有部门"));
    // The name holds a quote, so the check below doubles it in the SQL literal. The question names
    // the parent group, and a group added under the root is stored with parentid 'root'.
    m_prompt->push(QMessageBox::Ok, "质检'部");
    page.findChild<QAction*>("actAddDepart")->trigger();
    QCOMPARE(m_prompt->last().title, QString("添加部门"));
    QCOMPARE(m_prompt->last().text, QString("上级部门:所有部门"));
    QCOMPARE(scalar("select parentid from examnee_group where groupname='质检''部'"), QString("root"));
    QVERIFY(group(page, "质检'部").isValid());

    // The root cannot be deleted.
    tree->setCurrentIndex(group(page, "所有部门"));
    m_prompt->push(QMessageBox::Yes);
    page.findChild<QAction*>("actDelDepart")->trigger();
    // Three rows: the two seeded groups and the one just added, so the root delete changed
    // nothing.
    QCOMPARE(count("select count(*) from examnee_group"), 3);

    tree->setCurrentIndex(group(page, "安全部"));
    m_prompt->push(QMessageBox::Ok, "安保部");
    page.findChild<QAction*>("actEditDepart")->trigger();
    // The rename question is prefilled with the current name, and the rename moves both of that
    // group's examinees to the new name.
    QCOMPARE(m_prompt->last().value, QString("安全部"));
    QCOMPARE(count("select count(*) from examnee_info where groupname='安保部'"), 2);
    QCOMPARE(count("select count(*) from examnee_info where groupname='安全部'"), 0);
    QVERIFY(group(page, "安保部").isValid());
    // Row 0 shows its group in column 4, and that column follows the rename.
    QCOMPARE(page.findChild<QTableView*>("tableView")->model()->index(0, 4).data().toString(), QString("安保部"));

    tree->setCurrentIndex(group(page, "生产部"));
    m_prompt->push(QMessageBox::Yes);
    // The delete asks first. Deleting a group leaves its examinees' groupname as it was: two still
    // carry 生产部.
    page.findChild<QAction*>("actDelDepart")->trigger();
    QCOMPARE(m_prompt->last().text, QString("确定要删除当前部门吗?"));
    QVERIFY(!group(page, "生产部").isValid());
    QCOMPARE(count("select count(*) from examnee_info where groupname='生产部'"), 2);
}

void TestPerson::extractionCreatesEachGroupOnce()
{
    // Two people share A, one has B and one has no group. The extraction must give one group each
    // for A and B and skip the empty name.
    QVERIFY(DataPipe::execBatCommand(QStringList{
                "insert into examnee_info(examneeId,name,groupname) values('3001','甲','A'),('3002','乙','A'),"
                "('3003','丙','B'),('3004','丁','')"})
            == 1);
    TFmPerson page;
    page.findChild<QAction*>("actExtract")->trigger();
    QCOMPARE(count("select count(*) from examnee_group where groupname in ('A','B') and parentid='root'"), 2);
    // Four rows: the two seeded groups plus A and B. Running it a second time adds none.
    QCOMPARE(count("select count(*) from examnee_group"), 4);
    QVERIFY(group(page, "A").isValid());
    QVERIFY(group(page, "B").isValid());
    page.findChild<QAction*>("actExtract")->trigger();
    QCOMPARE(count("select count(*) from examnee_group"), 4);
}

void TestPerson::batchChangeSetsThePasswordOfTheSelected()
{
    TFmPerson page;
    // With no row selected, the prompt says so and no dialog opens.
    page.findChild<QAction*>("actionBatEdit")->trigger();
    QCOMPARE(m_prompt->last().text, QString("当前未选择任何记录。"));

    selectRows(page, {"1001", "1002", "1003"});
    // Drives the batch dialog when it opens, setting the password to a value that holds a quote;
    // given() shows the dialog did open.
    ModalAnswer<TFmPersonBatEdit> answer([](TFmPersonBatEdit* dialog) {
        dialog->findChild<QComboBox*>("comboBox")->setCurrentText("密码");
        dialog->findChild<QLineEdit*>("lineEdit")->setText("12'3");
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    page.findChild<QAction*>("actionBatEdit")->trigger();
    QVERIFY(answer.given());
    QCOMPARE(count("select count(*) from examnee_info where pwd='12''3'"), 3);
    // 1004 was not selected and keeps its seeded password.
    QCOMPARE(scalar("select pwd from examnee_info where examneeId='1004'"), QString("123456"));
    // Column 9 of the list shows the password, so the list is reloaded after the change.
    QCOMPARE(page.findChild<QTableView*>("tableView")->model()->index(0, 9).data().toString(), QString("12'3"));
}

void TestPerson::deleteRemovesTheSelected()
{
    TFmPerson page;
    selectRows(page, {"1003", "1004"});
    // No answer is queued for this first confirmation, and the count shows nothing was deleted.
    // The second try answers Yes.
    page.findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(m_prompt->last().text, QString("确定要删除当前所选择的人员信息吗?"));
    QCOMPARE(count("select count(*) from examnee_info"), 4);
    m_prompt->push(QMessageBox::Yes);
    page.findChild<QAction*>("actionDel")->trigger();
    QCOMPARE(scalar("select group_concat(examneeId) from examnee_info"), QString("1001,1002"));
    QCOMPARE(page.findChild<QTableView*>("tableView")->model()->rowCount(), 2);
}

void TestPerson::importReportsImportedAndSkipped()
{
    // 3001 is new, 1001 already exists and 3002 has no group. Two rows are imported and one is
    // skipped, and the existing 1001 keeps its password.
    const QString sheet = writeSheet(m_work.filePath("people.xlsx"), {"考号", "姓名", "部门", "密码"},
                                     {{"3001", "周九", "质检部", "1"}, {"1001", "张三", "安全部", "2"}, {"3002", "吴十", "", "3"}});
    QVERIFY(!sheet.isEmpty());
    TFmPerson page;
    // This answer goes to the file question asked by the import dialog's btnOpenFile.
    m_prompt->push(QMessageBox::Ok, sheet);
    ModalAnswer<TFmImport> import([](TFmImport* dialog) {
        dialog->findChild<QPushButton*>("btnOpenFile")->click();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    page.findChild<QAction*>("actionImport")->trigger();
    QVERIFY(import.given());

    QCOMPARE(m_prompt->last().text, QString("共导入 2 条人员信息，跳过 1 条（考号已存在或无效）。"));
    QCOMPARE(scalar("select name||'|'||groupname||'|'||pwd from examnee_info where examneeId='3001'"), QString("周九|质检部|1"));
    QCOMPARE(scalar("select pwd from examnee_info where examneeId='1001'"), QString("123456"));
    // 4 seeded plus 2 imported gives 6 rows. The import creates no group for 质检部.
    QCOMPARE(page.findChild<QTableView*>("tableView")->model()->rowCount(), 6);
    QCOMPARE(count("select count(*) from examnee_group where groupname='质检部'"), 0);
}

void TestPerson::exportWritesTheRegister()
{
    TFmPerson page;
    // The search narrows the list, yet the sheet read back below holds all four examinees.
    page.findChild<QLineEdit*>("txtSearch")->setText("张三");
    const QString fileName = m_work.filePath("名单.xlsx");
    m_prompt->push(QMessageBox::Ok, fileName);
    page.findChild<QAction*>("actionExport")->trigger();
    // The first question asked is the save dialog with this title.
    QCOMPARE(m_prompt->asked().first().title, QString("导出人员名单"));
    QCOMPARE(m_prompt->last().text, QString("导出完成."));

    // Maps the sheet's headings to fields so the written file can be read back.
    TableHeader header;
    header.AddColumn("考号", "examneeId");
    header.AddColumn("姓名", "name");
    std::unique_ptr<QStandardItemModel> read(KitSet::importExcel(fileName, 0, header));
    QCOMPARE(read->rowCount(), 4);
    QCOMPARE(read->index(3, 1).data().toString(), QString("赵六"));
}

void TestPerson::failedSavesDoNotKeepTheSuccessLine_data()
{
    // Each row: edit or add, whether the service is away, the status line expected after the
    // failure, and the prompt text expected.
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("serviceAway");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("told");
    QTest::newRow("add") << false << false << "人员新增失败。" << "糟糕，人员信息新增失败了。";
    QTest::newRow("edit") << true << false << "人员信息修改失败。" << "糟糕，人员信息修改失败了。";
    QTest::newRow("add, service away") << false << true << "人员新增失败。" << ServiceAlert::message;
    QTest::newRow("edit, service away") << true << true << "人员信息修改失败。" << ServiceAlert::message;
}

void TestPerson::failedSavesDoNotKeepTheSuccessLine()
{
    QFETCH(bool, editing);
    QFETCH(bool, serviceAway);
    QFETCH(QString, failure);
    QFETCH(QString, told);
    TFmPerson page;
    page.findChild<QRadioButton*>("rdbAddMode")->click();
    field(page, "txtId")->setText("2001");
    field(page, "txtName")->setText("孙八");
    // A first save that succeeds shows the success line, which the failing save must then replace.
    page.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(field(page, "txtMsg")->text(), QString("人员新增成功。"));

    if (editing) {
        selectRows(page, {"1002"});
        page.findChild<QRadioButton*>("rdbEditMode")->click();
        field(page, "txtNotes")->setText("调岗");
        // Deletes the record behind the page's back, so the edit save finds nothing to change.
        QCOMPARE(DataPipe::execCommand("delete from examnee_info where examneeId='1002'"), 1);
    } else {
        // The same id again is refused by the register.
        field(page, "txtId")->setText("2001");
        field(page, "txtName")->setText("孙八");
    }
    if (serviceAway)
        QVERIFY(m_service.whileAway([&page] { page.findChild<QPushButton*>("btnSave")->click(); }));
    else
        page.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(m_prompt->last().text, told);
    QCOMPARE(field(page, "txtMsg")->text(), failure);
}

void TestPerson::importWithTheServiceAwayIsTold()
{
    const QString sheet = writeSheet(m_work.filePath("people.xlsx"), {"考号", "姓名"}, {{"3001", "周九"}});
    QVERIFY(!sheet.isEmpty());
    TFmPerson page;
    m_prompt->push(QMessageBox::Ok, sheet);
    ModalAnswer<TFmImport> import([this](TFmImport* dialog) {
        dialog->findChild<QPushButton*>("btnOpenFile")->click();
        // The service pauses after the file is picked and before Ok, so only the import itself
        // meets the service away.
        m_service.pause();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    page.findChild<QAction*>("actionImport")->trigger();
    QVERIFY(import.given());
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    // The service is resumed before counting, so the query can see that 3001 was not stored.
    QVERIFY(m_service.resume());
    QCOMPARE(count("select count(*) from examnee_info where examneeId='3001'"), 0);
}

void TestPerson::renamedGroupIsNotWrittenBack_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("edit mode") << true;
    QTest::newRow("add mode") << false;
}

void TestPerson::renamedGroupIsNotWrittenBack()
{
    QFETCH(bool, editing);
    TFmPerson page;
    // In either mode the group field holds 安全部 before the rename.
    if (editing) {
        selectRows(page, {"1002"});
    } else {
        page.findChild<QRadioButton*>("rdbAddMode")->click();
        field(page, "txtId")->setText("2001");
        field(page, "txtName")->setText("孙八");
        field(page, "txtGroup")->setText("安全部");
    }
    QCOMPARE(field(page, "txtGroup")->text(), QString("安全部"));

    page.findChild<QTreeView*>("treeView")->setCurrentIndex(group(page, "安全部"));
    m_prompt->push(QMessageBox::Ok, "安保部");
    page.findChild<QAction*>("actEditDepart")->trigger();
    // The rename rewrites the group field on the form, so the save stores the new name and not the
    // old one.
    QCOMPARE(field(page, "txtGroup")->text(), QString("安保部"));

    page.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(count("select count(*) from examnee_info where groupname='安全部'"), 0);
    QCOMPARE(scalar(QString("select groupname from examnee_info where examneeId='%1'").arg(editing ? "1002" : "2001")),
             QString("安保部"));
}

void TestPerson::changesTheServiceDidNotMakeAreTold_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("group");  // the current group
    QTest::addColumn<QString>("typed");  // the answer to the action's question or text input
    QTest::newRow("delete examinees") << "actionDel" << "所有部门" << QString();
    QTest::newRow("batch change") << "actionBatEdit" << "所有部门" << QString();
    QTest::newRow("add group") << "actAddDepart" << "安全部" << "消防组";
    QTest::newRow("delete group") << "actDelDepart" << "安全部" << QString();
    QTest::newRow("rename group") << "actEditDepart" << "安全部" << "安保部";
    QTest::newRow("extract groups") << "actExtract" << "所有部门" << QString();
}

// The service goes away before the change: the operator is told, nothing passes as done.
void TestPerson::changesTheServiceDidNotMakeAreTold()
{
    QFETCH(QString, action);
    QFETCH(QString, group);
    QFETCH(QString, typed);
    // Snapshots every examinee's id, group and password plus all group names as one string, so any
    // change shows up in the comparison.
    const auto stored = [] {
        return scalar("select group_concat(examneeId||'|'||groupname||'|'||pwd) from examnee_info") + "/"
               + scalar("select group_concat(groupname) from examnee_group");
    };
    const QString before = stored();
    TFmPerson page;
    // this-> is needed because the fetched QString named group hides the helper.
    page.findChild<QTreeView*>("treeView")->setCurrentIndex(this->group(page, group));
    selectRows(page, {"1001", "1002"});

    // Actions that ask for text get Ok with that text; the others get Yes to their confirmation.
    if (typed.isEmpty())
        m_prompt->push(QMessageBox::Yes);
    else
        m_prompt->push(QMessageBox::Ok, typed);
    // Only the batch change opens this dialog. It pauses the service just before btnOk, so the
    // dialog opens while the service is up and the write then meets it away.
    ModalAnswer<TFmPersonBatEdit> answer([this](TFmPersonBatEdit* dialog) {
        dialog->findChild<QComboBox*>("comboBox")->setCurrentText("密码");
        dialog->findChild<QLineEdit*>("lineEdit")->setText("654321");
        m_service.pause();
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    // For every other action the service is paused before the trigger.
    if (action != "actionBatEdit")
        m_service.pause();
    page.findChild<QAction*>(action)->trigger();

    // In every case the prompt shows the service alert, and after the resume the stored data
    // equals the snapshot.
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QVERIFY(m_service.resume());
    QCOMPARE(stored(), before);
}

void TestPerson::photoTheServiceRefusesIsReported()
{
    // The service cannot write below ./photo while that is a file.
    QFile blocker(m_service.serviceDir() + "/photo");
    // Creates an empty plain file named photo, which blocks the photo folder.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFmPerson page;
    page.findChild<QRadioButton*>("rdbAddMode")->click();
    field(page, "txtId")->setText("2001");
    field(page, "txtName")->setText("孙八");
    m_prompt->push(QMessageBox::Ok, writePicture(m_work.filePath("face.png"), Qt::red));
    page.findChild<QToolButton*>("btnOpenImage")->click();
    page.findChild<QPushButton*>("btnSave")->click();

    // The record is still added, but the warning reports the refused write and the status line
    // says the photo was not saved.
    QCOMPARE(m_prompt->last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(m_prompt->last().text.contains(QStringLiteral("拒绝写入")), qPrintable(m_prompt->last().text));
    QCOMPARE(field(page, "txtMsg")->text(), QString("人员新增成功，照片未保存。"));
    QCOMPARE(count("select count(*) from examnee_info where examneeId='2001'"), 1);
}

CONSOLE_TEST_MAIN(TestPerson)
#include "tst_tfmperson.moc"
