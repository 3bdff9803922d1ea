/*
 * Checks that Prompt builds message boxes and input dialogs whose labels show their text
 * literally, even when it looks like markup. Each test fills a PromptRequest, takes ownership of
 * the dialog Prompt returns through a unique_ptr, and inspects it without showing it. The checks
 * are that the label text comes back unchanged, and that the label's size hint is wide and tall
 * enough for every line measured as plain text.
 */
#include "prompt.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include <memory>

// The message boxes and input dialogs the programs show.
class TestPrompt : public QObject
{
    Q_OBJECT
private slots:
    void messagesShowTheirTextAsWritten_data();
    void messagesShowTheirTextAsWritten();
    void inputLabelsShowTheirTextAsWritten_data();
    void inputLabelsShowTheirTextAsWritten();
};

void TestPrompt::messagesShowTheirTextAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("a file name like markup") << QStringLiteral("“<b>x</b>.txt”上传失败：\n文件超过64 MB。") << 2;
    QTest::newRow("an exam name like markup") << QStringLiteral("考核<u>一</u>：试卷未能删除。") << 1;
    QTest::newRow("plain lines") << QStringLiteral("第一行\n第二行\n第三行") << 3;
}

void TestPrompt::messagesShowTheirTextAsWritten()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    PromptRequest request;
    request.title = QStringLiteral("提示");
    request.text = text;
    // The box is owned here and destroyed at the end of the scope, so only its built state is
    // examined.
    const std::unique_ptr<QMessageBox> box(Prompt::messageBox(request, QMessageBox::Warning));
    // "qt_msgbox_label" is the object name QMessageBox gives its main text label; findChild
    // returns null if there is none, which the next check catches.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // Each line whole and on a line of its own: markup taken as such would show less and
    // run the lines together.
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    QVERIFY(label->sizeHint().width() >= widest);
    // At least one font line per text line: three for the "plain lines" row, one for the exam name
    // row.
    QVERIFY(label->sizeHint().height() >= lines * metrics.height());
}

void TestPrompt::inputLabelsShowTheirTextAsWritten_data()
{
    QTest::addColumn<int>("kind");
    // The kind travels through the data table as an int and is cast back to PromptRequest::Kind
    // before use.
    QTest::newRow("text") << int(PromptRequest::Kind::Text);
    QTest::newRow("number") << int(PromptRequest::Kind::Number);
}

// A group named like markup, in the question that asks for a new group below it.
void TestPrompt::inputLabelsShowTheirTextAsWritten()
{
    QFETCH(int, kind);
    PromptRequest request;
    request.kind = PromptRequest::Kind(kind);
    request.title = QStringLiteral("添加部门");
    request.text = QStringLiteral("上级部门:<b>安全</b>部");
    // The value is given as text: a Number dialog must turn "5" into intValue 5, and a Text dialog
    // must keep "5" as its text.
    request.value = QStringLiteral("5");
    request.maximum = 10;
    const std::unique_ptr<QInputDialog> dialog(Prompt::inputDialog(request));
    QCOMPARE(dialog->windowTitle(), request.title);
    QCOMPARE(dialog->labelText(), request.text);
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    // Exactly one label in the dialog, so labels.first() is the question label being measured.
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels.first()->sizeHint().width() >= labels.first()->fontMetrics().horizontalAdvance(request.text));
    if (request.kind == PromptRequest::Kind::Number)
        QCOMPARE(dialog->intValue(), 5);
    else
        QCOMPARE(dialog->textValue(), request.value);
}

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
