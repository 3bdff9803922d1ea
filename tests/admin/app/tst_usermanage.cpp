/*
 * Exercises the operator-management dialog: its table of sys_user rows, the six rights checkboxes
 * with their "1|0|…" rights text, and adding, editing and deleting through its buttons. init puts
 * two operators straight into the database: admin with every right, and o'neil, whose id holds a
 * quote. Each test opens a dialog and works on the widgets that form() gathers by object name.
 * ScriptedPrompt records warnings and supplies the Yes or No for delete questions. Results are
 * checked in the table model and with SQL on sys_user.
 */
#include "consoletestmain.h"
#include "datapipe.h"
#include "globaldata.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "usermanagedlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace Console;

// Operators and their rights text.
class TestUserManage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTheOperators();
    void rightsTextFollowsTheBoxes_data();
    void rightsTextFollowsTheBoxes();
    void shortRightsTextTicksOnlyItsBoxes();
    void addsAnOperatorQuietly();
    void duplicateIdIsSaid();
    void emptyFieldsAreRefused_data();
    void emptyFieldsAreRefused();
    void lastFullRightsOperatorStays_data();
    void lastFullRightsOperatorStays();
    void unreachableServiceIsSaid();
    void editsTheSelectedOperator();
    void editSavesUnderTheTypedId();
    void editNeedsASelectedRow();
    void deletesTheSelectedOperators();
    void deleteAsksFirst();

private:
    // Holds pointers into one dialog's children, so a Form is only usable while that dialog
    // exists.
    struct Form
    {
        QTableView* table;
        QGroupBox* group;
        QLineEdit* id;
        QLineEdit* name;
        QLineEdit* pwd;
        // Box i stands for field i of the rights text, in the order checkBox1..checkBox6.
        QList<QCheckBox*> boxes;
        QPushButton* add;
        QPushButton* edit;
        QPushButton* del;
        QPushButton* save;
    };
    static Form form(UserManageDlg& dialog);
    static void selectRows(QTableView* table, const QList<int>& rows);
    static QString column(UserManageDlg& dialog, int row, int column);
    void addOperator(const QString& id, const QString& name, const QString& pwd, const QString& auth);

    ServiceFixture m_service;
};

void TestUserManage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestUserManage::init()
{
    QVERIFY(m_service.start());
    addOperator("admin", "超级管理员", "root-pw", "1|1|1|1|1|1");
    addOperator("o'neil", "欧尼尔", "pw-o", "1|0|1|0|1|0");
}

void TestUserManage::cleanup()
{
    m_service.stop();
}

void TestUserManage::addOperator(const QString& id, const QString& name, const QString& pwd, const QString& auth)
{
    // Bound parameters let the quote in o'neil go in as it is. Exactly one row must be inserted.
    QCOMPARE(DataPipe::execCommand("insert into sys_user(userId,username,pwd,auth) values(?,?,?,?)", {id, name, pwd, auth}), 1);
}

TestUserManage::Form TestUserManage::form(UserManageDlg& dialog)
{
    Form f;
    f.table = dialog.findChild<QTableView*>("tableView");
    f.group = dialog.findChild<QGroupBox*>("groupBox");
    f.id = dialog.findChild<QLineEdit*>("idlineEdit");
    f.name = dialog.findChild<QLineEdit*>("namelineEdit");
    f.pwd = dialog.findChild<QLineEdit*>("pwdlineEdit");
    for (int i = 1; i <= 6; ++i)
        f.boxes << dialog.findChild<QCheckBox*>(QString("checkBox%1").arg(i));
    f.add = dialog.findChild<QPushButton*>("btnAdd");
    f.edit = dialog.findChild<QPushButton*>("btnEdit");
    // The delete button's object name is "banDel", as it stands in the form.
    f.del = dialog.findChild<QPushButton*>("banDel");
    f.save = dialog.findChild<QPushButton*>("btnSave");
    return f;
}

void TestUserManage::selectRows(QTableView* table, const QList<int>& rows)
{
    // Clearing first stops an earlier selection from lingering. Each setCurrentIndex with
    // Select|Rows adds a whole row and makes it current, so the last row in the list ends up
    // current.
    table->clearSelection();
    for (int row : rows) {
        table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QString TestUserManage::column(UserManageDlg& dialog, int row, int column)
{
    return form(dialog).table->model()->index(row, column).data().toString();
}

void TestUserManage::listsTheOperators()
{
    UserManageDlg dialog;
    Form f = form(dialog);
    QCOMPARE(dialog.windowTitle(), QString("用户管理"));
    QAbstractItemModel* model = f.table->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    // The table shows four columns: id, name, password and rights.
    QCOMPARE(titles, (QStringList{"用户ID", "用户名", "密码", "模块权限"}));
    // No title clipped, in the console's 11-point font too.
    const QFont original = QApplication::font();
    QFont larger = original;
    larger.setPointSize(11);
    // The second dialog is built while the application font is 11 pt, so its header sizes come
    // from the larger font. The original font is restored at once.
    QApplication::setFont(larger);
    UserManageDlg console;
    QApplication::setFont(original);
    for (QTableView* table : {f.table, form(console).table}) {
        // A column at least as wide as its header's size hint shows its whole title.
        for (int c = 0; c < model->columnCount(); ++c)
            QVERIFY2(table->columnWidth(c) >= table->horizontalHeader()->sectionSizeHint(c), qPrintable(titles.at(c)));
    }
    // And every column within the table at the dialog's size: nothing scrolled out of sight.
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    QTableView* shown = form(console).table;
    // A maximum of 0 means no horizontal scrolling, so every column fits.
    QTRY_COMPARE(shown->horizontalScrollBar()->maximum(), 0);
    // The last column, the rights text, must not be squeezed below its header's hint.
    QVERIFY(shown->horizontalHeader()->sectionSize(3) >= shown->horizontalHeader()->sectionSizeHint(3));
    QCOMPARE(f.table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(f.table->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(f.table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(f.table->horizontalHeader()->styleSheet(), QString("QHeaderView::section {background-color: #fcfcfc;}"));
    const QStringList captions = {"人员管理", "题库管理", "试卷管理", "考务管理", "成绩管理", "用户管理"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(f.boxes.at(i)->text(), captions.at(i));
}

void TestUserManage::rightsTextFollowsTheBoxes_data()
{
    QTest::addColumn<QString>("auth");
    QTest::newRow("all but the last") << "1|1|1|1|1|0";
    QTest::newRow("none") << "0|0|0|0|0|0";
    QTest::newRow("alternating") << "0|1|0|1|0|1";
}

void TestUserManage::rightsTextFollowsTheBoxes()
{
    QFETCH(QString, auth);
    UserManageDlg dialog;
    // setAuth ticks box i when field i is "1", and getAuth rebuilds the same text. For example,
    // "0|1|0|1|0|1" ticks boxes 2, 4 and 6.
    dialog.setAuth(auth);
    const QStringList flags = auth.split('|');
    Form f = form(dialog);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(f.boxes.at(i)->isChecked(), flags.at(i) == "1");
    QCOMPARE(dialog.getAuth(), auth);
}

void TestUserManage::shortRightsTextTicksOnlyItsBoxes()
{
    UserManageDlg dialog;
    dialog.setAuth("1|1|1|1|1|1");
    // A shorter text sets only its own fields. "0|1" unticks box 1, ticks box 2 and leaves boxes
    // 3–6 ticked, giving "0|1|1|1|1|1".
    dialog.setAuth("0|1");
    QCOMPARE(dialog.getAuth(), QString("0|1|1|1|1|1"));
    // An empty text leaves the rights as they were.
    dialog.setAuth("");
    QCOMPARE(dialog.getAuth(), QString("0|1|1|1|1|1"));
}

void TestUserManage::addsAnOperatorQuietly()
{
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    dialog.setAuth("1|1|1|1|1|1");
    // Add clears the form: the title reads add, the id is empty and every box is unticked, even
    // after setAuth ticked them all.
    f.add->click();
    QCOMPARE(f.group->title(), QString("新增用户"));
    QVERIFY(f.id->text().isEmpty());
    QCOMPARE(dialog.getAuth(), QString("0|0|0|0|0|0"));
    f.id->setText("wang");
    f.name->setText("王芳");
    f.pwd->setText("pw-w");
    // Ticking boxes 1 and 5 stores "1|0|0|0|1|0".
    f.boxes.at(0)->setChecked(true);
    f.boxes.at(4)->setChecked(true);
    f.save->click();
    // A successful add shows no message box.
    QVERIFY(prompt.asked().isEmpty());
    QCOMPARE(f.table->model()->rowCount(), 3);
    QCOMPARE(DataPipe::execScalar("select username||'/'||pwd||'/'||auth from sys_user where userId='wang'").toString(),
             QString("王芳/pw-w/1|0|0|0|1|0"));
    // Still adding: a second save adds the next operator.
    f.id->setText("zhao");
    f.save->click();
    QCOMPARE(f.table->model()->rowCount(), 4);
}

void TestUserManage::duplicateIdIsSaid()
{
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    f.add->click();
    f.id->setText("admin");
    f.name->setText("冒名");
    f.pwd->setText("x");
    // The duplicate id is refused with a warning. The table keeps two rows, and admin's name is
    // unchanged.
    f.save->click();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().text, QString("用户ID“admin”已被使用，请换一个用户ID。"));
    QCOMPARE(f.table->model()->rowCount(), 2);
    QCOMPARE(DataPipe::execScalar("select username from sys_user where userId='admin'").toString(), QString("超级管理员"));
}

void TestUserManage::emptyFieldsAreRefused_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("message");

    // Each empty-field case runs once while adding and once while editing o'neil. An id made only
    // of spaces counts as empty.
    for (bool editing : {false, true}) {
        const char* mode = editing ? "edit" : "add";
        QTest::addRow("%s: no id", mode) << editing << "" << "王芳" << "pw" << "用户ID不能为空。";
        QTest::addRow("%s: id of spaces", mode) << editing << "   " << "王芳" << "pw" << "用户ID不能为空。";
        QTest::addRow("%s: no name", mode) << editing << "o'neil" << "" << "pw" << "用户名不能为空。";
        QTest::addRow("%s: no password", mode) << editing << "o'neil" << "王芳" << "" << "密码不能为空。";
    }
}

void TestUserManage::emptyFieldsAreRefused()
{
    QFETCH(bool, editing);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, pwd);
    QFETCH(QString, message);
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    if (editing) {
        selectRows(f.table, {1});
        // Edit loads row 1, which is o'neil, so the typed values replace a real operator's fields.
        f.edit->click();
    }
    f.id->setText(id);
    f.name->setText(name);
    f.pwd->setText(pwd);
    f.save->click();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(prompt.last().text, message);
    QCOMPARE(DataPipe::execScalar("select count(*) from sys_user").toInt(), 2);
    // The quote is doubled inside the SQL literal. o'neil's name and password must be untouched.
    QCOMPARE(DataPipe::execScalar("select username||'/'||pwd from sys_user where userId='o''neil'").toString(),
             QString("欧尼尔/pw-o"));
}

void TestUserManage::lastFullRightsOperatorStays_data()
{
    // admin always holds all six rights. chen holds these rights, so only the "1|1|1|1|1|1" rows
    // leave a second operator with every right.
    QTest::addColumn<QString>("others");     // rights of a third operator, "chen"
    QTest::addColumn<QString>("change");     // "delete" rows 0 and 1, or "demote" admin
    QTest::addColumn<bool>("allowed");

    QTest::newRow("delete the only full operator") << "1|1|1|1|1|0" << "delete" << false;
    QTest::newRow("demote the only full operator") << "1|1|1|1|1|0" << "demote" << false;
    QTest::newRow("delete while another is full") << "1|1|1|1|1|1" << "delete" << true;
    QTest::newRow("demote while another is full") << "1|1|1|1|1|1" << "demote" << true;
}

void TestUserManage::lastFullRightsOperatorStays()
{
    QFETCH(QString, others);
    QFETCH(QString, change);
    QFETCH(bool, allowed);
    ScriptedPrompt prompt;
    addOperator("chen", "陈", "x", others);
    UserManageDlg dialog;
    Form f = form(dialog);
    if (change == "delete") {
        // Rows 0 and 1 are admin and o'neil, so chen is the only one who would remain.
        selectRows(f.table, {0, 1});
        prompt.push(QMessageBox::Yes);
        f.del->click();
    } else {
        selectRows(f.table, {0});
        f.edit->click();
        // Unticking box 6 demotes admin below full rights.
        f.boxes.at(5)->setChecked(false);
        f.save->click();
    }
    const QString refusal = "至少要保留一个拥有全部模块权限的用户，不能删除或降低最后一个这样的用户。";
    // The refusal must appear exactly when the change is not allowed.
    QCOMPARE(prompt.last().text == refusal, !allowed);
    const QString admin = DataPipe::execScalar("select auth from sys_user where userId='admin'").toString();
    if (!allowed) {
        QCOMPARE(admin, QString("1|1|1|1|1|1"));
        // When refused, all three operators remain in the database and in the table.
        QCOMPARE(DataPipe::execScalar("select count(*) from sys_user").toInt(), 3);
        QCOMPARE(f.table->model()->rowCount(), 3);
    } else if (change == "delete") {
        // An allowed delete leaves only chen.
        QCOMPARE(DataPipe::execScalar("select group_concat(userId) from sys_user").toString(), QString("chen"));
    } else {
        QCOMPARE(admin, QString("1|1|1|1|1|0"));
    }
}

void TestUserManage::unreachableServiceIsSaid()
{
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    // The table was loaded before the pause. Both the save and the delete must then fail with a
    // message, and after resuming sys_user still holds its two rows.
    m_service.pause();
    f.add->click();
    f.id->setText("wang");
    f.name->setText("王芳");
    f.pwd->setText("pw");
    f.save->click();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Critical);
    QVERIFY(prompt.last().text.startsWith("无法连接考试服务"));
    selectRows(f.table, {1});
    prompt.push(QMessageBox::Yes);
    f.del->click();
    QVERIFY(prompt.last().text.startsWith("无法连接考试服务"));
    QVERIFY(m_service.resume());
    QCOMPARE(DataPipe::execScalar("select count(*) from sys_user").toInt(), 2);
}

void TestUserManage::editsTheSelectedOperator()
{
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    selectRows(f.table, {1});
    f.edit->click();
    // Edit fills the form from the selected row and sets the group title to edit mode.
    QCOMPARE(f.group->title(), QString("修改用户信息"));
    QCOMPARE(f.id->text(), QString("o'neil"));
    QCOMPARE(f.name->text(), QString("欧尼尔"));
    QCOMPARE(f.pwd->text(), QString("pw-o"));
    QCOMPARE(dialog.getAuth(), QString("1|0|1|0|1|0"));

    f.name->setText("欧尼尔二");
    f.boxes.at(5)->setChecked(true);
    f.save->click();
    QCOMPARE(prompt.last().title, QString("提示"));
    QCOMPARE(prompt.last().text, QString("修改成功。"));
    QCOMPARE(column(dialog, 1, 1), QString("欧尼尔二"));
    // Column 3 shows the rights text, now with box 6 ticked.
    QCOMPARE(column(dialog, 1, 3), QString("1|0|1|0|1|1"));
    // The other row is unchanged.
    QCOMPARE(column(dialog, 0, 1), QString("超级管理员"));
}

void TestUserManage::editSavesUnderTheTypedId()
{
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    selectRows(f.table, {1});
    f.edit->click();
    // Saving an edit goes by the typed id, not the selected row. Typing admin writes o'neil's name
    // and password over admin's row, while o'neil's own row stays as it is.
    f.id->setText("admin");
    // admin is the only operator with every right and must keep them.
    for (QCheckBox* box : f.boxes)
        box->setChecked(true);
    f.save->click();
    QCOMPARE(prompt.last().text, QString("修改成功。"));
    QCOMPARE(DataPipe::execScalar("select username||'/'||pwd from sys_user where userId='admin'").toString(),
             QString("欧尼尔/pw-o"));
    QCOMPARE(DataPipe::execScalar("select username from sys_user where userId='o''neil'").toString(), QString("欧尼尔"));

    // An id that is nobody's changes nothing and says nothing.
    prompt.clear();
    f.id->setText("nobody");
    // The id matches no row, so nothing changes and no message appears.
    f.save->click();
    QVERIFY(prompt.asked().isEmpty());
    QCOMPARE(f.table->model()->rowCount(), 2);
}

void TestUserManage::editNeedsASelectedRow()
{
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    // Edit with no row selected shows a message and leaves the form in add mode.
    f.edit->click();
    QCOMPARE(prompt.last().text, QString("当前未选择任何记录。"));
    QCOMPARE(f.group->title(), QString("新增用户"));
}

void TestUserManage::deletesTheSelectedOperators()
{
    ScriptedPrompt prompt;
    // chen also has every right, so removing admin is allowed.
    addOperator("chen", "陈", "x", "1|1|1|1|1|1");
    UserManageDlg dialog;
    Form f = form(dialog);
    f.del->click();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Information);
    QCOMPARE(prompt.last().text, QString("当前未选择任何记录。"));

    selectRows(f.table, {0, 1});
    prompt.push(QMessageBox::Yes);
    f.del->click();
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Question);
    QCOMPARE(prompt.last().title, QString("提示"));
    QCOMPARE(prompt.last().text, QString("确定要删除当前所选择用户吗?"));
    // The question offers Yes and No, and No is the default.
    QCOMPARE(prompt.last().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(prompt.last().defaultButton, QMessageBox::No);
    // Only chen remains, in both the table and sys_user.
    QCOMPARE(f.table->model()->rowCount(), 1);
    QCOMPARE(column(dialog, 0, 0), QString("chen"));
    QCOMPARE(DataPipe::execScalar("select count(*) from sys_user").toInt(), 1);
}

void TestUserManage::deleteAsksFirst()
{
    ScriptedPrompt prompt;
    UserManageDlg dialog;
    Form f = form(dialog);
    selectRows(f.table, {0});
    // Answering No keeps both operators.
    prompt.push(QMessageBox::No);
    f.del->click();
    QCOMPARE(f.table->model()->rowCount(), 2);
    QCOMPARE(DataPipe::execScalar("select count(*) from sys_user").toInt(), 2);
}

CONSOLE_TEST_MAIN(TestUserManage)
#include "tst_usermanage.moc"
