/*
 * Drives the question editor dialog through its named child widgets against a service fixture,
 * checking both what the user is told and what ends up stored in the bank. Each test gets a
 * running service and a bank created in init, and the service is stopped in cleanup. The helpers
 * act as a user: chooseType picks a type, lineEdits reaches the answer zone's fields and save
 * types a stem and clicks save. firstRow supplies the items that bindSubject edits, and
 * lastQuestion reads the stored row back. ScriptedPrompt records message boxes and file dialogs
 * and answers them with pushed choices, so it must exist before the click that raises them.
 */
#include "bankfixture.h"
#include "consoletestmain.h"
#include "globaldata.h"
#include "kitset.h"
#include "onscreen.h"
#include "questionstore.h"
#include "servicealert.h"
#include "servicefixture.h"
#include "subjectattach.h"
#include "subjecteditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace Console;

// The question editor: what each type stores as options and key, binding a listed row,
// the rich text as stored, pictures and the attachment picker.
class TestSubjectEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysAndOptionsPerType_data();
    void keysAndOptionsPerType();
    void newQuestionsFollowOneAnother();
    void emptyTextIsRefused();
    void editorFitsTheSmallestScreen();
    void editingKeepsTypeAndScoreAndWritesTheRowBack();
    void editFillsTheAnswerZone_data();
    void editFillsTheAnswerZone();
    void subscriptIsStoredAsInnerHtml();
    void pictureIsCopiedUploadedAndInserted();
    void attachmentPickerFillsTheField();
    void questionThatDidNotLoadIsNotSaved();
    void onlyChangedValuesAreWritten_data();
    void onlyChangedValuesAreWritten();
    void blankWithSeparatorIsRefused();
    void pictureTheServiceRefusesIsNotInserted();
    void savingWithTheServiceAwayIsTold_data();
    void savingWithTheServiceAwayIsTold();

private:
    static void chooseType(SubjectEditor& editor, const QString& name);
    static QList<QLineEdit*> lineEdits(SubjectEditor& editor);
    static void save(SubjectEditor& editor, const QString& text);
    // The 13 items of the first row of the bank's list, as the question list hands them over.
    QList<QStandardItem*> firstRow(QStandardItemModel& model) const;
    QStringList lastQuestion() const;

    // Started in init and stopped in cleanup. pause, resume and whileAway make it unreachable for
    // part of a test.
    ServiceFixture m_service;
    // Made the current directory for the whole run, so relative paths such as ./attach resolve
    // inside it.
    QTemporaryDir m_workDir;
    // Name returned by bank::create; init fails the test if it is empty.
    QString m_bank;
};

void TestSubjectEditor::initTestCase()
{
    // Makes QStandardPaths use test locations, so the run does not touch the user's real settings
    // or data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    // Pictures are copied below the working directory.
    QDir::setCurrent(m_workDir.path());
}

void TestSubjectEditor::init()
{
    QVERIFY(m_service.start());
    // A new bank per test, so tests that count rows (0, 1 or 4) only see questions written by that
    // test.
    m_bank = bank::create(QStringLiteral("编辑"));
    QVERIFY(!m_bank.isEmpty());
}

void TestSubjectEditor::cleanup()
{
    m_service.stop();
}

void TestSubjectEditor::chooseType(SubjectEditor& editor, const QString& name)
{
    auto* box = editor.findChild<QComboBox*>("cmbQuestyp");
    // findText returns -1 for an unknown name, and setCurrentIndex(-1) leaves no type chosen
    // rather than failing here.
    box->setCurrentIndex(box->findText(name));
}

QList<QLineEdit*> TestSubjectEditor::lineEdits(SubjectEditor& editor)
{
    // Tests address options by position (0 is A), relying on findChildren returning the fields in
    // the order they were added to the zone.
    return editor.findChild<QFrame*>("frmAnswerZone")->findChildren<QLineEdit*>();
}

void TestSubjectEditor::save(SubjectEditor& editor, const QString& text)
{
    // setPlainText drops any formatting. Tests that need subscripts, pictures or the bound stem
    // click btnSave directly instead.
    editor.findChild<QTextEdit*>("textEdit")->setPlainText(text);
    editor.findChild<QPushButton*>("btnSave")->click();
}

QList<QStandardItem*> TestSubjectEditor::firstRow(QStandardItemModel& model) const
{
    QuestionStore::loadPage(m_bank, 200, 1, &model);
    QuestionStore::showPlainText(&model);
    QList<QStandardItem*> items;
    // Columns the load left empty get blank items, so bindSubject always receives 13 non-null
    // items it can write back into. Items sit one column ahead of stored fields: stored field 9
    // (score) is item 10.
    for (int column = 0; column < 13; ++column) {
        if (!model.item(0, column))
            model.setItem(0, column, new QStandardItem);
        items << model.item(0, column);
    }
    return items;
}

QStringList TestSubjectEditor::lastQuestion() const
{
    const QList<QStringList> rows = bank::questions(m_bank);
    // Callers index the result only after a save that should have stored at least one row.
    return rows.isEmpty() ? QStringList() : rows.last();
}

void TestSubjectEditor::keysAndOptionsPerType_data()
{
    QTest::addColumn<QString>("type");
    // One entry per field in creation order. The open type uses only the first entry, for its
    // plain-text area.
    QTest::addColumn<QStringList>("texts");   // line edits A…F or blanks 1…6, or the answer area
    QTest::addColumn<QList<int>>("checked");  // radio buttons or boxes by position
    // Expected stored key. A single choice stores the letter of its position (2 → C). A multiple
    // choice stores sorted letters (checked 3,1 → BD). True/false stores the text for position 0
    // or 1. Blanks are joined by | and end at the first empty one ("x","","z" → "x").
    QTest::addColumn<QString>("key");
    // Expected stored field 2, the first option. Types without line-edit options store it empty.
    QTest::addColumn<QString>("option1");
    QTest::newRow("single C") << "单选题" << QStringList{"甲", "乙", "丙"} << QList<int>{2} << "C" << "甲";
    QTest::newRow("single none checked") << "单选题" << QStringList{"甲"} << QList<int>{} << "" << "甲";
    QTest::newRow("multiple B D") << "多选题" << QStringList{"1", "2", "3", "4"} << QList<int>{3, 1} << "BD" << "1";
    QTest::newRow("true") << "判断题" << QStringList{} << QList<int>{0} << "对" << "";
    QTest::newRow("false") << "判断题" << QStringList{} << QList<int>{1} << "错" << "";
    QTest::newRow("blanks x y") << "填空题" << QStringList{"x", "y"} << QList<int>{} << "x|y" << "";
    QTest::newRow("blanks stop at the first empty") << "填空题" << QStringList{"x", "", "z"} << QList<int>{} << "x" << "";
    QTest::newRow("open") << "问答题" << QStringList{"第一行\n第二行"} << QList<int>{} << "第一行\n第二行" << "";
}

void TestSubjectEditor::keysAndOptionsPerType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, checked);
    QFETCH(QString, key);
    QFETCH(QString, option1);

    SubjectEditor editor(m_bank);
    ScriptedPrompt prompt;
    chooseType(editor, type);
    auto* zone = editor.findChild<QFrame*>("frmAnswerZone");
    // Only a zone holding a plain-text area, as in the open row, takes its text from here. The
    // stylesheet check pins the white background the editor gives that area.
    if (auto* area = zone->findChild<QPlainTextEdit*>()) {
        QCOMPARE(area->styleSheet(), QStringLiteral("background-color:white;"));
        area->setPlainText(texts.value(0));
    }
    const QList<QLineEdit*> edits = lineEdits(editor);
    // Bounded by both lists, because the true/false zone holds no line edits while other zones may
    // hold more edits than texts.
    for (int i = 0; i < texts.size() && i < edits.size(); ++i)
        edits.at(i)->setText(texts.at(i));
    const QList<QRadioButton*> radios = zone->findChildren<QRadioButton*>();
    const QList<QCheckBox*> boxes = zone->findChildren<QCheckBox*>();
    for (int position : checked) {
        // Single and true/false zones hold radio buttons and the multiple zone holds checkboxes,
        // so one list is always empty.
        if (!radios.isEmpty())
            radios.at(position)->setChecked(true);
        else
            boxes.at(position)->setChecked(true);
    }
    // A fractional score must come back as the string "2.5" in stored field 9.
    editor.findChild<QDoubleSpinBox*>("spnCore")->setValue(2.5);
    save(editor, QStringLiteral("题干"));

    QCOMPARE(prompt.last().text, QStringLiteral("保存成功。"));
    QVERIFY(editor.isDone());
    const QStringList row = lastQuestion();
    // Stored row layout used throughout: 0 type code, 1 stem, 2 first option, 8 key, 9 score.
    QCOMPARE(row.at(0), KitSet::getQuesTypeCode(type));
    QCOMPARE(row.at(1), QStringLiteral("题干"));
    QCOMPARE(row.at(2), option1);
    QCOMPARE(row.at(8), key);
    QCOMPARE(row.at(9), QStringLiteral("2.5"));
}

void TestSubjectEditor::newQuestionsFollowOneAnother()
{
    SubjectEditor editor(m_bank);
    ScriptedPrompt prompt;
    chooseType(editor, "多选题");
    // Captured once before the first save and reused afterwards, so the checks below show the
    // editor clears these same widgets rather than replacing them.
    QList<QCheckBox*> boxes = editor.findChild<QFrame*>("frmAnswerZone")->findChildren<QCheckBox*>();
    lineEdits(editor).at(0)->setText("甲");
    boxes.at(1)->setChecked(true);
    boxes.at(3)->setChecked(true);
    editor.findChild<QDoubleSpinBox*>("spnCore")->setValue(3);
    save(editor, "第一题");
    QCOMPARE(lastQuestion().at(8), QStringLiteral("BD"));

    // The form is emptied; type and score stay for the next question.
    QVERIFY(editor.findChild<QTextEdit*>("textEdit")->toPlainText().isEmpty());
    QVERIFY(lineEdits(editor).at(0)->text().isEmpty());
    for (QCheckBox* box : boxes)
        QVERIFY(!box->isChecked());
    QCOMPARE(editor.findChild<QComboBox*>("cmbQuestyp")->currentText(), QStringLiteral("多选题"));
    QCOMPARE(editor.findChild<QDoubleSpinBox*>("spnCore")->value(), 3.0);
    boxes.at(0)->setChecked(true);
    save(editor, "第二题");
    QCOMPARE(lastQuestion().at(8), QStringLiteral("A"));
    // A whole score is stored as "3", with no decimal part.
    QCOMPARE(lastQuestion().at(9), QStringLiteral("3"));

    // A true/false question right after a choice stores no options.
    chooseType(editor, "单选题");
    lineEdits(editor).at(0)->setText("选项");
    editor.findChild<QFrame*>("frmAnswerZone")->findChildren<QRadioButton*>().at(0)->setChecked(true);
    save(editor, "第三题");
    chooseType(editor, "判断题");
    editor.findChild<QFrame*>("frmAnswerZone")->findChildren<QRadioButton*>().at(0)->setChecked(true);
    save(editor, "第四题");
    // The option typed for the single-choice question must not carry over into the true/false one:
    // type code 3, empty field 2.
    QCOMPARE(lastQuestion().mid(0, 3), (QStringList{"3", "第四题", ""}));
    QCOMPARE(lastQuestion().at(8), QStringLiteral("对"));
    // Four saves give four rows, so no save overwrote an earlier question.
    QCOMPARE(bank::questions(m_bank).size(), 4);
}

void TestSubjectEditor::savingWithTheServiceAwayIsTold_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("new question") << false;
    QTest::newRow("edited question") << true;
}

void TestSubjectEditor::savingWithTheServiceAwayIsTold()
{
    QFETCH(bool, editing);
    // The edited case stores one true/false question (type code 3) and binds it, so the save below
    // would update it.
    if (editing)
        bank::addQuestion(m_bank, "3", "原题", "对");
    QStandardItemModel model;
    SubjectEditor editor(m_bank);
    if (editing)
        editor.bindSubject(firstRow(model));
    else
        chooseType(editor, "判断题");
    editor.findChild<QFrame*>("frmAnswerZone")->findChildren<QRadioButton*>().at(0)->setChecked(true);
    ScriptedPrompt prompt;
    // The save runs while the service cannot be reached. The QVERIFY checks the fixture's own
    // report for that outage.
    QVERIFY(m_service.whileAway([&editor] { save(editor, "新题"); }));

    QCOMPARE(prompt.last().text, ServiceAlert::message);
    // The dialog stays open with the typed stem kept, so the user can retry. Stored data is
    // untouched: no row added, or the original stem kept.
    QVERIFY(!editor.isDone());
    QCOMPARE(editor.findChild<QTextEdit*>("textEdit")->toPlainText(), QStringLiteral("新题"));
    QCOMPARE(bank::questions(m_bank).size(), editing ? 1 : 0);
    if (editing)
        QCOMPARE(lastQuestion().at(1), QStringLiteral("原题"));
}

void TestSubjectEditor::editorFitsTheSmallestScreen()
{
    SubjectEditor editor(m_bank);
    editor.show();
    // Geometry is only meaningful once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Each type lays out its own answer zone.
    auto* types = editor.findChild<QComboBox*>("cmbQuestyp");
    // Each type lays out a different answer zone, so every combo entry is checked. A non-empty
    // result from outside names what overflows and becomes the failure text.
    for (int type = 0; type < types->count(); ++type) {
        types->setCurrentIndex(type);
        const QString outside = OnScreen::outside(editor);
        QVERIFY2(outside.isEmpty(), qPrintable(types->currentText() + ": " + outside));
    }
}

void TestSubjectEditor::emptyTextIsRefused()
{
    SubjectEditor editor(m_bank);
    ScriptedPrompt prompt;
    // An empty stem is refused with a warning before anything is stored, and the dialog is not
    // done.
    save(editor, QString());
    QCOMPARE(prompt.last().title, QStringLiteral("注意"));
    QCOMPARE(prompt.last().text, QStringLiteral("题干不允许为空"));
    QVERIFY(!editor.isDone());
    QCOMPARE(bank::questions(m_bank).size(), 0);
}

void TestSubjectEditor::editingKeepsTypeAndScoreAndWritesTheRowBack()
{
    // A single-choice question (code 1) with key B, two options and score 2.5.
    bank::addQuestion(m_bank, "1", "原题", "B", {"甲", "乙"}, 2.5);
    QStandardItemModel model;
    QuestionStore::loadPage(m_bank, 200, 1, &model);
    QList<QStandardItem*> items;
    // Same filling as firstRow but without showPlainText.
    for (int column = 0; column < 13; ++column) {
        if (!model.item(0, column))
            model.setItem(0, column, new QStandardItem);
        items << model.item(0, column);
    }

    SubjectEditor editor(m_bank);
    editor.bindSubject(items);
    auto* type = editor.findChild<QComboBox*>("cmbQuestyp");
    // The type cannot be changed while a stored question is edited.
    QVERIFY(!type->isEnabled());
    QCOMPARE(type->currentText(), QStringLiteral("单选题"));
    QCOMPARE(editor.findChild<QDoubleSpinBox*>("spnCore")->value(), 2.5);
    QCOMPARE(lineEdits(editor).at(1)->text(), QStringLiteral("乙"));
    // Key B selects the radio at position 1.
    QVERIFY(editor.findChild<QFrame*>("frmAnswerZone")->findChildren<QRadioButton*>().at(1)->isChecked());

    ScriptedPrompt prompt;
    lineEdits(editor).at(2)->setText("丙");
    // Clicking directly keeps the stem loaded from the bound row.
    editor.findChild<QPushButton*>("btnSave")->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // Still one row, so editing updated the question in place.
    QCOMPARE(bank::questions(m_bank).size(), 1);
    const QStringList row = lastQuestion();
    // The third option is stored field 4 and item 5, and the score and stem items are written back
    // for the list.
    QCOMPARE(row.at(4), QStringLiteral("丙"));
    QCOMPARE(row.at(8), QStringLiteral("B"));
    QCOMPARE(row.at(9), QStringLiteral("2.5"));
    QCOMPARE(items.at(5)->text(), QStringLiteral("丙"));
    QCOMPARE(items.at(10)->text(), QStringLiteral("2.5"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("原题"));
}

void TestSubjectEditor::editFillsTheAnswerZone_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::newRow("multiple") << "2" << "ACD";
    QTest::newRow("true/false") << "3" << "错";
    QTest::newRow("blanks") << "4" << "x|y|z";
    QTest::newRow("open") << "6" << "答案文字";
}

void TestSubjectEditor::editFillsTheAnswerZone()
{
    QFETCH(QString, type);
    QFETCH(QString, key);
    // Four options are stored even for types whose zone shows none. Only the key matters for the
    // round trip.
    bank::addQuestion(m_bank, type, "题", key, {"1", "2", "3", "4"});
    QStandardItemModel model;
    QuestionStore::loadPage(m_bank, 200, 1, &model);
    QList<QStandardItem*> items;
    for (int column = 0; column < 13; ++column) {
        if (!model.item(0, column))
            model.setItem(0, column, new QStandardItem);
        items << model.item(0, column);
    }
    SubjectEditor editor(m_bank);
    editor.bindSubject(items);
    ScriptedPrompt prompt;
    editor.findChild<QPushButton*>("btnSave")->click();
    // Saved unchanged, the key read back from the zone is the stored one.
    QCOMPARE(lastQuestion().at(8), key);
}

void TestSubjectEditor::subscriptIsStoredAsInnerHtml()
{
    SubjectEditor editor(m_bank);
    ScriptedPrompt prompt;
    auto* text = editor.findChild<QTextEdit*>("textEdit");
    text->setPlainText(QStringLiteral("H2O"));
    QTextCursor cursor = text->textCursor();
    // Moves only this copy of the cursor, so the editor's own cursor still has no selection for
    // the first click.
    cursor.setPosition(1);
    editor.findChild<QPushButton*>("btnXb")->click();   // nothing selected: nothing changes
    // Selects the single character between positions 1 and 2, the digit, before applying it to the
    // editor.
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    editor.findChild<QPushButton*>("btnXb")->click();
    editor.findChild<QPushButton*>("btnSave")->click();
    const QString stored = lastQuestion().at(1);
    // The stem is stored as inner HTML without a paragraph wrapper, the subscripted digit wrapped
    // in a span with vertical-align:sub.
    QVERIFY2(!stored.contains("<p"), qPrintable(stored));
    QVERIFY2(stored.startsWith("H<span") && stored.endsWith("</span>O"), qPrintable(stored));
    QVERIFY2(stored.contains("vertical-align:sub;\">2</span>"), qPrintable(stored));
}

void TestSubjectEditor::pictureIsCopiedUploadedAndInserted()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = m_workDir.filePath(QStringLiteral("pictures/红.png"));
    QDir().mkpath(m_workDir.filePath("pictures"));
    QVERIFY(picture.save(file));
    // A file with a picture extension whose content cannot be read as an image.
    const QString notPicture = m_workDir.filePath(QStringLiteral("pictures/假.png"));
    QFile fake(notPicture);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture");
    fake.close();

    SubjectEditor editor(m_bank);
    ScriptedPrompt prompt;
    // Answers the next file dialog with OK and this path.
    prompt.push(QMessageBox::Ok, notPicture);
    editor.findChild<QPushButton*>("btnImage")->click();
    // The unreadable file inserts nothing and is not uploaded.
    QVERIFY(!editor.findChild<QTextEdit*>("textEdit")->toHtml().contains("<img"));
    QVERIFY(!QFile::exists(m_service.serviceDir() + "/attach/假.png"));

    prompt.push(QMessageBox::Ok, file);
    editor.findChild<QPushButton*>("btnImage")->click();
    QCOMPARE(prompt.asked().last().title, QStringLiteral("选择图片文件"));
    QCOMPARE(prompt.asked().last().filter, QStringLiteral("图片文件(*.png;*.jpg)"));
    // A good picture is copied into ./attach under the working directory and uploaded to the
    // service's attach directory.
    QVERIFY(QFile::exists(QStringLiteral("./attach/红.png")));
    QVERIFY(QFile::exists(m_service.serviceDir() + "/attach/红.png"));
    editor.findChild<QPushButton*>("btnSave")->click();
    const QString stored = lastQuestion().at(1);
    // The inserted tag uses the relative path and the picture's pixel size, 40 by 30.
    QVERIFY2(stored.contains("<img src=\"./attach/红.png\" width=\"40\" height=\"30\""), qPrintable(stored));
}

void TestSubjectEditor::attachmentPickerFillsTheField()
{
    // Gives the picker's table at least one file to list as row 0.
    QVERIFY(DataPipe::writeFile("./attach/手册.pdf", "pdf"));
    SubjectEditor editor(m_bank);
    // Runs when the attachment picker opens modally: selects the first row and confirms it.
    ModalAnswer<SubjectAttach> answer([](SubjectAttach* dialog) {
        auto* view = dialog->findChild<QTableView*>("tableView");
        view->setCurrentIndex(view->model()->index(0, 0));
        dialog->findChild<QPushButton*>("btnSelect")->click();
    });
    editor.findChild<QPushButton*>("btnSetAttach")->click();
    // Confirms the picker actually opened.
    QVERIFY(answer.given());
    // The field receives the file name only, not the ./attach path.
    QCOMPARE(editor.findChild<QLineEdit*>("txtAttach")->text(), QStringLiteral("手册.pdf"));
}

void TestSubjectEditor::questionThatDidNotLoadIsNotSaved()
{
    bank::addQuestion(m_bank, "2", "多选", "ABD", {"甲", "乙", "丙", "丁"}, 4);
    QStandardItemModel model;
    const QList<QStandardItem*> items = firstRow(model);
    const QList<QStringList> before = bank::questions(m_bank);

    // Opened while the service is away: neither types nor the question could be read.
    m_service.pause();
    SubjectEditor editor(m_bank);
    editor.bindSubject(items);
    // Resumed before saving, so the refusal below comes from the failed load, not from the service
    // being away.
    QVERIFY(m_service.resume());
    ScriptedPrompt prompt;
    editor.findChild<QTextEdit*>("textEdit")->setPlainText("多选");
    editor.findChild<QPushButton*>("btnSave")->click();

    // The editor turns read-only: save disabled, a notice mentioning read-only shown, and the
    // stored rows unchanged.
    QVERIFY(!editor.findChild<QPushButton*>("btnSave")->isEnabled());
    auto* notice = editor.findChild<QLabel*>("labNotice");
    QVERIFY(!notice->isHidden());
    QVERIFY2(notice->text().contains(QStringLiteral("只读")), qPrintable(notice->text()));
    QCOMPARE(bank::questions(m_bank), before);
}

void TestSubjectEditor::onlyChangedValuesAreWritten_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("typed");   // -1: the score is left as shown
    // Score the spin box displays after binding. 0.125 shows as 0.13 because the box rounds to two
    // decimals.
    QTest::addColumn<double>("shown");
    // Expected stored score. An untouched 0.125 saves as "0.125", so a value the user did not
    // change is not replaced by its rounded display.
    QTest::addColumn<QString>("saved");
    QTest::newRow("150 untouched") << 150.0 << -1.0 << 150.0 << "150";
    QTest::newRow("0.125 untouched") << 0.125 << -1.0 << 0.13 << "0.125";
    QTest::newRow("100 typed") << 2.0 << 100.0 << 2.0 << "100";
    QTest::newRow("999.99 typed") << 2.0 << 999.99 << 2.0 << "999.99";
}

void TestSubjectEditor::onlyChangedValuesAreWritten()
{
    QFETCH(double, stored);
    QFETCH(double, typed);
    QFETCH(double, shown);
    QFETCH(QString, saved);
    // A true/false question carrying options its form does not show.
    bank::addQuestion(m_bank, "3", "<b>粗</b>的题", "对", {"旧选项"}, stored);
    QStandardItemModel model;
    const QList<QStandardItem*> items = firstRow(model);
    SubjectEditor editor(m_bank);
    editor.bindSubject(items);
    auto* score = editor.findChild<QDoubleSpinBox*>("spnCore");
    QCOMPARE(score->value(), shown);
    if (typed >= 0)
        score->setValue(typed);
    // Analysis is stored field 11 and item 12.
    editor.findChild<QPlainTextEdit*>("txtAnalytic")->setPlainText("新解析");
    ScriptedPrompt prompt;
    editor.findChild<QPushButton*>("btnSave")->click();

    QCOMPARE(prompt.last().text, QStringLiteral("保存成功。"));
    const QStringList row = lastQuestion();
    QCOMPARE(row.at(9), saved);
    QCOMPARE(row.at(11), QStringLiteral("新解析"));
    QCOMPARE(row.at(1), QStringLiteral("<b>粗</b>的题"));
    QCOMPARE(row.at(2), QStringLiteral("旧选项"));
    QCOMPARE(row.at(8), QStringLiteral("对"));
    QCOMPARE(items.at(10)->text(), saved);
    QCOMPARE(items.at(12)->text(), QStringLiteral("新解析"));
}

void TestSubjectEditor::blankWithSeparatorIsRefused()
{
    SubjectEditor editor(m_bank);
    ScriptedPrompt prompt;
    chooseType(editor, "填空题");
    // | separates blanks in the stored key, so a blank containing it is refused with a warning
    // naming the character, and nothing is stored.
    lineEdits(editor).at(0)->setText("甲|乙");
    save(editor, QStringLiteral("一个空"));
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(prompt.last().text.contains("|"), qPrintable(prompt.last().text));
    QVERIFY(!editor.isDone());
    QCOMPARE(bank::questions(m_bank).size(), 0);
}

void TestSubjectEditor::pictureTheServiceRefusesIsNotInserted()
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString file = m_workDir.filePath(QStringLiteral("蓝.png"));
    QVERIFY(picture.save(file));
    // The service cannot write below ./attach when that is a file.
    QFile blocker(m_service.serviceDir() + "/attach");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SubjectEditor editor(m_bank);
    ScriptedPrompt prompt;
    prompt.push(QMessageBox::Ok, file);
    editor.findChild<QPushButton*>("btnImage")->click();
    // The refused upload is reported as a warning and no picture is inserted.
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(prompt.last().text.contains(QStringLiteral("拒绝写入")), qPrintable(prompt.last().text));
    QVERIFY(!editor.findChild<QTextEdit*>("textEdit")->toHtml().contains("<img"));
}

CONSOLE_TEST_MAIN(TestSubjectEditor)
#include "tst_subjecteditor.moc"
