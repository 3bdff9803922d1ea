#include "prompt.h"

#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include <memory>

// The message boxes the programs show.
class TestPrompt : public QObject
{
    Q_OBJECT
private slots:
    void messagesShowTheirTextAsWritten_data();
    void messagesShowTheirTextAsWritten();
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
    const std::unique_ptr<QMessageBox> box(Prompt::messageBox(request, QMessageBox::Warning));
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
    QVERIFY(label->sizeHint().height() >= lines * metrics.height());
}

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
