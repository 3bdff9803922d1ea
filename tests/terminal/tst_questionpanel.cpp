// One paper item on screen: what each answer encoding shows, and what the panel writes
// back, with options in paper order and shuffled.
#include "questionpanel.h"
#include "servicefixture.h"
#include "terminaltestmain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

using namespace Terminal;

namespace {

// The four option texts are distinct, so a button's text shows which paper position it came from.
const QStringList kOptions{"甲", "乙", "丙", "丁"};

// Appends one item to the paper root of doc, creating the root on the first call so several items
// can share one document. A null answer leaves the attribute out, while an empty one sets it
// empty. Id, store and score 4 are the same for every item.
QDomElement makeItem(QDomDocument& doc, const QString& type, const QString& key, const QString& answer,
                     const QStringList& options = {}, const QString& file = QString())
{
    QDomElement root = doc.documentElement();
    if (root.isNull()) {
        root = doc.createElement("paper");
        doc.appendChild(root);
    }
    QDomElement item = doc.createElement(type == "p" ? "part" : "q");
    item.setAttribute("id", "7");
    item.setAttribute("store", "bank");
    item.setAttribute("type", type);
    item.setAttribute("score", "4");
    item.setAttribute("key", key);
    if (!answer.isNull())
        item.setAttribute("answer", answer);
    if (!file.isEmpty())
        item.setAttribute("file", file);
    // Headings carry a title child where questions carry their text.
    QDomElement text = doc.createElement(type == "p" ? "title" : "text");
    text.appendChild(doc.createTextNode(type == "p" ? "基础知识" : "题干"));
    item.appendChild(text);
    for (const QString& option : options) {
        QDomElement element = doc.createElement("option");
        element.appendChild(doc.createTextNode(option));
        item.appendChild(element);
    }
    root.appendChild(item);
    return item;
}

// Choice buttons in screen order.
QList<QAbstractButton*> choices(QuestionPanel& panel)
{
    QList<QAbstractButton*> buttons;
    // Buttons are read from the layout of the frame named frame, not from findChildren, because
    // the layout order is what the screen shows.
    QLayout* layout = panel.findChild<QFrame*>("frame")->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* button = qobject_cast<QAbstractButton*>(layout->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

// statusTip holds the option's letter in paper order, independent of the letter shown. Returns
// null when no button carries that letter.
QAbstractButton* byPosition(QuestionPanel& panel, const QString& letter)
{
    for (QAbstractButton* button : choices(panel)) {
        if (button->statusTip() == letter)
            return button;
    }
    return nullptr;
}

// Concatenates the paper letters of the checked buttons in screen order, so a shuffled multiple
// choice can yield "CA".
QString checkedPositions(QuestionPanel& panel)
{
    QString letters;
    for (QAbstractButton* button : choices(panel)) {
        if (button->isChecked())
            letters += button->statusTip();
    }
    return letters;
}

// Blank-filling items get one line edit per blank, and no other kind here creates line edits.
QList<QLineEdit*> blankEdits(QuestionPanel& panel)
{
    return panel.findChildren<QLineEdit*>();
}

} // namespace

class TestQuestionPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void savedChoiceShowsAndReadsBack_data();
    void savedChoiceShowsAndReadsBack();
    void shuffledOptionsKeepPositionalLetters();
    void multipleChoiceFollowsScreenOrder();
    void judgement_data();
    void judgement();
    void longOptionFollowsTheTextSizeAndTheLock();
    void blanks_data();
    void blanks();
    void openQuestionAndHeading();
    void changesAreReportedAfterBinding();
    void attachmentsAreFetchedAndShown();

private:
    ServiceFixture m_service;
    QTemporaryDir m_workDir;
};

// Panels fetch attachments into attach/ under the current directory, so the run moves into a
// temporary folder. The service itself is started only by the attachment test.
void TestQuestionPanel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

// The key is always B, so every row shows that the saved answer, not the key, decides what is
// checked and read back.
void TestQuestionPanel::savedChoiceShowsAndReadsBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("picked");
    QTest::newRow("single B") << "1" << "B" << false << "B" << "B";
    QTest::newRow("single shuffled C") << "1" << "C" << true << "C" << "C";
    QTest::newRow("single unanswered") << "1" << "" << false << "" << "";
    // A two-character type code starting with 1 still behaves as single choice.
    QTest::newRow("single, long type code") << "15" << "D" << false << "D" << "D";
    QTest::newRow("multiple AC") << "2" << "AC" << false << "AC" << "AC";
    QTest::newRow("multiple unanswered") << "2" << "" << true << "" << "";
}

void TestQuestionPanel::savedChoiceShowsAndReadsBack()
{
    QFETCH(QString, type);
    QFETCH(QString, answer);
    QFETCH(bool, shuffle);
    QFETCH(QString, checked);
    QFETCH(QString, picked);
    QDomDocument doc;
    QuestionPanel panel;
    // 3 is the item's number on the paper, and the third argument turns option shuffling on or
    // off.
    panel.bindSubject(makeItem(doc, type, "B", answer, kOptions), 3, shuffle);

    const QList<QAbstractButton*> buttons = choices(panel);
    QCOMPARE(buttons.size(), 4);
    for (int shown = 0; shown < buttons.size(); ++shown) {
        // Display letters run A, B, C... down the screen; the option's own text follows.
        const int position = buttons.at(shown)->statusTip().at(0).unicode() - 'A';
        // The display letter follows the screen row while the text comes from the paper position.
        // For example, a button on the third row whose statusTip is "A" must read C、 followed by
        // the first option.
        QCOMPARE(buttons.at(shown)->text(), QString("%1、%2").arg(QChar('A' + shown)).arg(kOptions.at(position)));
    }
    // Check boxes are used exactly when the type code starts with 2; the other choice types get
    // radio buttons.
    QCOMPARE(type.startsWith('2'), qobject_cast<QCheckBox*>(buttons.first()) != nullptr);
    // The exact count is only needed for multiple choice, since radio buttons allow at most one
    // checked.
    if (type == "2")
        QCOMPARE(checkedPositions(panel).size(), checked.size());
    for (const QChar& letter : checked)
        QVERIFY(byPosition(panel, letter)->isChecked());
    // pickAnswer returns paper letters, not display letters, and lastAnswer then reports the same
    // value.
    QCOMPARE(panel.pickAnswer(), picked);
    QCOMPARE(panel.lastAnswer(), picked);
}

void TestQuestionPanel::shuffledOptionsKeepPositionalLetters()
{
    // Bind until an order other than the paper's comes up (1 in 24 keeps it).
    QDomDocument doc;
    const QDomElement item = makeItem(doc, "1", "C", "C", kOptions);
    // Each shuffle keeps the paper order with chance 1/24, so all 60 attempts failing has
    // probability (1/24)^60.
    for (int attempt = 0; attempt < 60; ++attempt) {
        QuestionPanel panel;
        panel.bindSubject(item, 1, true);
        // Whatever the order, the paper's third option is the checked one and still carries its
        // own text.
        QAbstractButton* third = byPosition(panel, "C");
        QVERIFY(third->isChecked());
        QVERIFY(third->text().endsWith(QString::fromUtf8("丙")));
        // If the option still sits on the third row, this order cannot show the difference between
        // display and paper letters, so another attempt is tried.
        if (choices(panel).indexOf(third) == 2)
            continue;
        // Shown under another letter, written back as the third option of the paper.
        QVERIFY(!third->text().startsWith("C、"));
        QCOMPARE(panel.pickAnswer(), QString("C"));
        // The button with paper letter A is a radio button, so clicking it replaces the answer
        // rather than adding to it.
        byPosition(panel, "A")->click();
        QCOMPARE(panel.pickAnswer(), QString("A"));
        return;
    }
    QFAIL("options were never shuffled");
}

void TestQuestionPanel::multipleChoiceFollowsScreenOrder()
{
    QDomDocument doc;
    // No saved answer, so nothing is checked until the clicks below.
    const QDomElement item = makeItem(doc, "2", "AB", "", kOptions);
    for (int attempt = 0; attempt < 60; ++attempt) {
        QuestionPanel panel;
        panel.bindSubject(item, 1, true);
        const QList<QAbstractButton*> buttons = choices(panel);
        // B is shown above A in about half of all shuffles; other orders are skipped.
        if (buttons.indexOf(byPosition(panel, "B")) > buttons.indexOf(byPosition(panel, "A")))
            continue;
        // B shown above A: the answer lists them as seen.
        byPosition(panel, "A")->click();
        byPosition(panel, "B")->click();
        // The answer lists the checked boxes as they appear on screen, not sorted by letter.
        QCOMPARE(panel.pickAnswer(), QString("BA"));
        return;
    }
    QFAIL("B was never shown above A");
}

void TestQuestionPanel::judgement_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("checkedIndex");
    QTest::newRow("true") << QString::fromUtf8("对") << 0;
    QTest::newRow("false") << QString::fromUtf8("错") << 1;
    QTest::newRow("unanswered") << QString() << -1;
    // A saved answer that is neither verdict checks nothing and reads back empty.
    QTest::newRow("not a verdict") << "A" << -1;
}

void TestQuestionPanel::judgement()
{
    QFETCH(QString, answer);
    QFETCH(int, checkedIndex);
    QDomDocument doc;
    QuestionPanel panel;
    // No options are passed: the two verdict buttons come from the panel itself, in fixed order,
    // even with shuffling on.
    panel.bindSubject(makeItem(doc, "3", QString::fromUtf8("对"), answer), 2, true);
    const QList<QRadioButton*> buttons = panel.findChildren<QRadioButton*>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->text(), QString::fromUtf8("对"));
    QCOMPARE(buttons.at(1)->text(), QString::fromUtf8("错"));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(buttons.at(i)->isChecked(), i == checkedIndex);
    // Unanswered and unrecognised answers both read back as a null string.
    QCOMPARE(panel.pickAnswer(), checkedIndex < 0 ? QString() : answer);

    buttons.at(1)->click();
    QCOMPARE(panel.pickAnswer(), QString::fromUtf8("错"));
}

void TestQuestionPanel::longOptionFollowsTheTextSizeAndTheLock()
{
    QDomDocument doc;
    QuestionPanel panel;
    // The option is repeated three times so that it must wrap over several lines at 400 pixels.
    const QString option = QString::fromUtf8("生产经营单位的主要负责人对本单位安全生产工作全面负责。").repeated(3);
    panel.bindSubject(makeItem(doc, "1", "A", QString(), {option, QString::fromUtf8("短")}), 1, false);
    QAbstractButton* button = panel.findChildren<QRadioButton*>().value(0);
    QVERIFY(button);
    const int width = 400;
    // A height above two lines of the button's font shows that the text wraps instead of being
    // clipped.
    const int normal = button->heightForWidth(width);
    QVERIFY(normal > 2 * button->fontMetrics().height());
    QFont larger = panel.font();
    // Eight points larger on the panel must raise the button's height, so the button follows the
    // font it inherits.
    larger.setPointSize(larger.pointSize() + 8);
    panel.setFont(larger);
    QVERIFY(button->heightForWidth(width) > normal);

    // Locked when the time is up, its text is greyed as Qt's own buttons are.
    button->resize(width, button->heightForWidth(width));
    // Returns the lowest lightness over every pixel on the 0 to 255 scale; the text is the darkest
    // part, and an all-white picture gives 255.
    const auto darkest = [button] {
        const QImage picture = button->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                darkest = qMin(darkest, picture.pixelColor(x, y).lightness());
        }
        return darkest;
    };
    const int enabled = darkest();
    // Disabling the panel must lighten the darkest pixel by more than 40. The failure message
    // prints both values.
    panel.setEnabled(false);
    QVERIFY2(darkest() > enabled + 40, qPrintable(QString("%1 %2").arg(enabled).arg(darkest())));
}

void TestQuestionPanel::blanks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("picked");
    // The key split on | sets the number of boxes, and the answer's parts fill them in order.
    QTest::newRow("all filled") << "a|b" << "x|y" << QStringList{"x", "y"} << "x|y";
    // Read back, the parts are joined only up to the first empty box, so x||z gives x.
    QTest::newRow("second of three empty") << "a|b|c" << "x||z" << QStringList{"x", "", "z"} << "x";
    // An empty first box gives an empty answer even though later text exists.
    QTest::newRow("first empty, later text") << "a|b" << "|y" << QStringList{"", "y"} << "";
    // Missing answer parts leave their boxes empty.
    QTest::newRow("fewer answer parts") << "a|b|c" << "x" << QStringList{"x", "", ""} << "x";
    // An empty key part still makes a box, so a||c gives three.
    QTest::newRow("empty key part kept") << "a||c" << "" << QStringList{"", "", ""} << "";
}

void TestQuestionPanel::blanks()
{
    QFETCH(QString, key);
    QFETCH(QString, answer);
    QFETCH(QStringList, shown);
    QFETCH(QString, picked);
    QDomDocument doc;
    QuestionPanel panel;
    // Type 4 is the blank-filling kind; 5 is the item's number.
    panel.bindSubject(makeItem(doc, "4", key, answer), 5, false);
    QStringList texts;
    for (QLineEdit* edit : blankEdits(panel))
        texts.append(edit->text());
    QCOMPARE(texts, shown);
    QCOMPARE(panel.pickAnswer(), picked);
}

void TestQuestionPanel::openQuestionAndHeading()
{
    QDomDocument doc;
    QuestionPanel essay;
    // The essay type shows its saved answer, newline included, in a plain text editor.
    essay.bindSubject(makeItem(doc, "6", "要点", "第一行\n第二行"), 9, false);
    auto* editor = essay.findChild<QPlainTextEdit*>();
    QVERIFY(editor);
    QCOMPARE(essay.pickAnswer(), QString::fromUtf8("第一行\n第二行"));
    editor->clear();
    QTest::keyClicks(editor, "abc");
    QCOMPARE(essay.pickAnswer(), QString("abc"));
    // The text pane starts with the item's number, then 、, then the question text.
    QVERIFY(essay.findChild<QTextBrowser*>("textBrowser")->toPlainText().startsWith(QString::fromUtf8("9、题干")));

    QuestionPanel heading;
    // An empty key and no answer attribute; pickAnswer returns # to mark a heading.
    heading.bindSubject(makeItem(doc, "p", "", QString()), 2, false);
    QVERIFY(heading.isHeading());
    QCOMPARE(heading.pickAnswer(), QString("#"));
    // The heading line combines the item's number, its title and its score of 4.
    QCOMPARE(heading.findChild<QTextBrowser*>("textBrowser")->toPlainText(), QString::fromUtf8("第二部分 基础知识(4分)"));
    // The heading's text pane is fixed at 42 pixels high.
    QCOMPARE(heading.findChild<QTextBrowser*>("textBrowser")->height(), 42);
    QVERIFY(heading.findChildren<QAbstractButton*>().size() == 1);  // only the hidden open-file button

    QuestionPanel other;
    // Type 8 is none of the kinds handled above, so it reads back empty and shows no line edits.
    other.bindSubject(makeItem(doc, "8", "x", "y"), 1, false);
    QCOMPARE(other.pickAnswer(), QString());
    QVERIFY(other.findChildren<QLineEdit*>().isEmpty());
}

void TestQuestionPanel::changesAreReportedAfterBinding()
{
    QDomDocument doc;
    QuestionPanel single;
    QSignalSpy singleDone(&single, &QuestionPanel::done);
    // Binding a saved answer must not emit done; only changes made afterwards do.
    single.bindSubject(makeItem(doc, "1", "B", "B", kOptions), 4, false);
    QCOMPARE(singleDone.count(), 0);
    // Checked as at least one emission, and the signal carries the panel's number, 4.
    byPosition(single, "D")->click();
    QVERIFY(singleDone.count() >= 1);
    QCOMPARE(singleDone.last().first().toInt(), 4);

    QuestionPanel fill;
    QSignalSpy fillDone(&fill, &QuestionPanel::done);
    fill.bindSubject(makeItem(doc, "4", "a|b", "x|y"), 6, false);
    QCOMPARE(fillDone.count(), 0);
    // One key press in the second blank emits exactly once, carrying number 6.
    QTest::keyClicks(blankEdits(fill).at(1), "z");
    QCOMPARE(fillDone.count(), 1);
    QCOMPARE(fillDone.first().first().toInt(), 6);
}

void TestQuestionPanel::attachmentsAreFetchedAndShown()
{
    // Each file in the service's attach folder holds its own name as content.
    QVERIFY(m_service.start(false));
    QDir(m_service.serviceDir()).mkpath("attach");
    for (const char* name : {"scan.PNG", "notes.docx", "inline.png"}) {
        QFile file(m_service.serviceDir() + "/attach/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }

    QDomDocument doc;
    QuestionPanel picture;
    // The upper-case PNG extension still counts as a picture: the file is fetched into attach/,
    // shown inside the text, and the file frame stays hidden.
    picture.bindSubject(makeItem(doc, "1", "A", "", kOptions, "scan.PNG"), 1, false);
    QVERIFY(QFile::exists("attach/scan.PNG"));
    QVERIFY(picture.findChild<QTextBrowser*>("textBrowser")->toHtml().contains("./attach/scan.PNG"));
    QVERIFY(picture.findChild<QFrame*>("fileFrame")->isHidden());

    QuestionPanel document;
    // Any other file is fetched and offered through the visible file frame and its open button.
    document.bindSubject(makeItem(doc, "6", "", "", {}, "notes.docx"), 2, false);
    QVERIFY(QFile::exists("attach/notes.docx"));
    QVERIFY(!document.findChild<QFrame*>("fileFrame")->isHidden());
    QCOMPARE(document.findChild<QPushButton*>("pushButton")->text(), QString::fromUtf8("打开文件"));

    // Pictures inside the question text come along; names leaving the folder do not.
    QString text = "<img src=\"attach/inline.png\"/><img src=\"attach/../../evil.png\"/>";
    // With an empty file name, downFile takes the img sources from the text instead.
    document.downFile(QString(), text);
    QVERIFY(QFile::exists("attach/inline.png"));
    // The path with .. leads outside attach/ to ../evil.png relative to the working folder, and
    // that file must not appear.
    QVERIFY(!QFile::exists("../evil.png"));

    // Files already here are not fetched again.
    QFile local("attach/notes.docx");
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write("kept");
    local.close();
    QString none;
    document.downFile("notes.docx", none);
    QVERIFY(local.open(QIODevice::ReadOnly));
    QCOMPARE(local.readAll(), QByteArray("kept"));
    // Stopped here because only this test starts the service.
    m_service.stop();
}

TERMINAL_TEST_MAIN(TestQuestionPanel)
#include "tst_questionpanel.moc"
