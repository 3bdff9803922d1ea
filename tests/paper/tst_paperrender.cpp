/*
 * Checks the HTML that PaperEngin and PreviewPages produce for a paper, and for an examinee's
 * result log, by loading each HTML string into a QTextDocument and testing its plain text and
 * image fragments. Text an examinee or user typed (answers, profile fields, result names, the
 * preview title) must come out literally, while question text stored as markup must render as
 * markup. The fixture m_paper is parsed once in initTestCase: a marked paper with two part
 * headings and five questions of three kinds. Other tests build their own documents, including a
 * generated paper large enough to span several preview pages.
 */
#include "paperengin.h"
#include "paperrender.h"

#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// The renders as QTextBrowser shows them: what the reader sees is the plain text of
// the rendered document.
class TestPaperRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typedTextIsShownAsText_data();
    void typedTextIsShownAsText();
    void questionTextKeepsItsMarkup();
    void viewShowsPointsAndLosses();
    void previewPutsTheKeysAtTheEnd();
    void nullDocumentRendersNothing();
    void textWithoutAPaperHasNoPages_data();
    void textWithoutAPaperHasNoPages();
    void previewPagesHoldEachQuestionAndKeyOnce_data();
    void previewPagesHoldEachQuestionAndKeyOnce();
    void resultLog();
    void resultLogWithoutResults();
    void resultLogDocumentShowsWhatTheHtmlShows_data();
    void resultLogDocumentShowsWhatTheHtmlShows();

private:
    // Marked paper shared by the view and preview tests, only read after initTestCase.
    QDomDocument m_paper;
};

namespace {

// Markup that turns into an image element if inserted unescaped, which hasImage then detects.
const QString kAttack = "<img src=x onerror=alert(1)>";

// Plain text a QTextBrowser would show for html: tags dropped, entities decoded, and paragraphs
// and table cells on separate lines.
QString shown(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// True when any text fragment has an image format, which is what an <img> element becomes after
// setHtml; escaped markup stays as ordinary characters and never triggers this.
bool hasImage(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

// The answer is set with setAttribute after parsing rather than spliced into the XML string, so
// any markup in it is stored as attribute text and reaches the renderer exactly as typed.
QDomDocument oneQuestion(const QString& type, const QString& answer)
{
    QDomDocument doc;
    doc.setContent(QString("<paper examname='考试' examneename='张三' examneeid='1001' stamp='2024-06-24 09:00:00'>"
                           "<q type='%1' score='2' key='k' mark='0'><text>题干</text><option>选项</option></q>"
                           "</paper>").arg(type));
    doc.documentElement().firstChildElement().setAttribute("answer", answer);
    return doc;
}

} // namespace

void TestPaperRender::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Part scores 6 and 12 add up to 18, as do the question scores; the &#10; in question 5's
    // answer is a newline the view must keep.
    QVERIFY(m_paper.setContent(QByteArray(
        "<paper examname='安全考试' examneename='张三' examneeid='1001' stamp='2024-06-24 09:00:00' mark='8.5'>"
        "<part type='p' score='6'><title>第一卷</title></part>"
        "<q id='1' store='b' type='1' score='2' key='B' answer='B' mark='2'>"
        "<text>火警电话是？</text><option>110</option><option>119</option></q>"
        "<q id='2' store='b' type='1' score='2' key='A' answer='B' mark='0'>"
        "<text>急救电话是？</text><option>120</option><option>122</option></q>"
        "<q id='3' store='b' type='2' score='2' key='AB' answer='A' mark='1'>"
        "<text>防护用品有？</text><option>安全帽</option><option>手套</option></q>"
        "<part type='p' score='12'><title>第二卷</title></part>"
        "<q id='4' store='b' type='4' score='2' key='预防|治理' answer='预防|综合' mark='0.5'>"
        "<text>方针是____为主、____。</text></q>"
        "<q id='5' store='b' type='6' score='10' key='切断电源' answer='先断电&#10;再救人' mark='3'>"
        "<text>触电怎么办？</text></q>"
        "</paper>")));
}

void TestPaperRender::typedTextIsShownAsText_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("single choice") << "1";
    QTest::newRow("fill in") << "4";
    QTest::newRow("open question") << "6";
}

void TestPaperRender::typedTextIsShownAsText()
{
    QFETCH(QString, type);
    // The answer mixes an image tag, an ampersand and bold tags; all must appear literally and
    // none may become an image, for choice, fill-in and open questions alike.
    const QString html = PaperEngin::htmlViewRender(oneQuestion(type, kAttack + " & <b>x</b>"));
    QVERIFY(shown(html).contains(kAttack + " & <b>x</b>"));
    QVERIFY(!hasImage(html));
}

void TestPaperRender::questionTextKeepsItsMarkup()
{
    QDomDocument doc = oneQuestion("6", "答");
    QDomElement text = doc.documentElement().firstChildElement().firstChildElement();
    // setNodeValue stores the markup as character data, escaped in the XML, yet both renderers
    // must still treat it as HTML: the bold tag vanishes from the text and the image appears.
    text.firstChild().setNodeValue("<b>粗体</b>题干<img src=\"attach/p.png\"/>");
    // The same document goes to htmlViewRender directly and to PreviewPages as serialized bytes.
    for (const QString& html : {PaperEngin::htmlViewRender(doc), PreviewPages(doc.toByteArray(), "卷").page(0)}) {
        QVERIFY(shown(html).contains("粗体题干"));
        QVERIFY(!shown(html).contains("<b>"));
        QVERIFY(hasImage(html));
    }
}

void TestPaperRender::viewShowsPointsAndLosses()
{
    const QString text = shown(PaperEngin::htmlViewRender(m_paper));
    QVERIFY(text.contains("安全考试"));
    QVERIFY(text.contains("张三（1001）"));
    QVERIFY(text.contains("得分：8.5 / 18分"));

    // Sections at every change of type, numbered through the part headings.
    const QStringList captions = {"第一部分  第一卷（6分）", "一、单选题（共2题，计4分）", "二、多选题（共1题，计2分）",
                                  "第二部分  第二卷（12分）", "三、填空题（共1题，计2分）", "四、问答题（共1题，计10分）"};
    // Searching each caption from where the previous one was found checks order, not just
    // presence; a miss returns -1 and fails the check.
    int at = 0;
    for (const QString& caption : captions) {
        const int found = text.indexOf(caption, at);
        QVERIFY2(found >= at, qPrintable(caption));
        at = found;
    }
    // Options are lettered in order from A.
    QVERIFY(text.contains("A、110"));
    QVERIFY(text.contains("B、119"));

    // Lost points are spelt out, full marks are not.
    QVERIFY(text.contains("得分：2 / 2分"));
    QVERIFY(text.contains("0 / 2分（扣2分）"));
    QVERIFY(text.contains("1 / 2分（扣1分）"));
    QVERIFY(text.contains("0.5 / 2分（扣1.5分）"));
    QVERIFY(text.contains("3 / 10分（扣7分）"));
    // Counting the deduction marker also catches one wrongly shown on question 1, the only
    // full-marks question.
    QCOMPARE(text.count("扣"), 4);
    // Fill-in blanks are shown joined by a spaced bar, both in the examinee's answer and in the
    // key.
    QVERIFY(text.contains("考生答案：预防 | 综合"));
    QVERIFY(text.contains("正确答案：预防 | 治理"));
    QVERIFY(text.contains("先断电\n再救人"));
}

void TestPaperRender::previewPutsTheKeysAtTheEnd()
{
    // The title holds angle brackets and must still start the text, so it is escaped rather than
    // parsed as a tag.
    const QString text = shown(PreviewPages(m_paper.toByteArray(), "<期中>卷").page(0));
    QVERIFY(text.startsWith("<期中>卷"));
    QVERIFY(text.contains("共5题，满分18分"));
    // The preview shows a blank paper: no examinee answers or scores, though m_paper carries both.
    QVERIFY(!text.contains("考生答案"));
    QVERIFY(!text.contains("得分"));
    // The key section follows the last question; inside it each question number and its key are
    // table cells, which plain text puts on consecutive lines.
    const int keys = text.indexOf("参考答案");
    QVERIFY(keys > text.indexOf("触电怎么办？"));
    const QString tail = text.mid(keys);
    for (const char* key : {"1\nB", "2\nA", "3\nAB", "4\n预防 | 治理", "5\n切断电源"})
        QVERIFY2(tail.contains(QString::fromUtf8(key)), key);
}

void TestPaperRender::nullDocumentRendersNothing()
{
    QVERIFY(PaperEngin::htmlViewRender(QDomDocument()).isEmpty());
}

void TestPaperRender::textWithoutAPaperHasNoPages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("not XML") << QByteArray("试卷");
    // Anything other than exactly one well-formed paper gives zero pages: truncated text, an
    // unclosed q element, or a second root after the paper.
    QTest::newRow("cut short") << QByteArray("<paper><q type='1' score='2' key='A'><text>题干</text>");
    QTest::newRow("an item left open") << QByteArray("<paper><q type='1'><text>题干</text></paper>");
    QTest::newRow("more after the paper") << QByteArray("<paper><q type='1'><text>题干</text></q></paper><paper/>");
}

void TestPaperRender::textWithoutAPaperHasNoPages()
{
    QFETCH(QByteArray, text);
    const PreviewPages preview(text, "卷");
    QCOMPARE(preview.count(), 0);
    // page() with an index outside the pages returns an empty string instead of failing.
    QVERIFY(preview.page(0).isEmpty());
}

void TestPaperRender::previewPagesHoldEachQuestionAndKeyOnce_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("pages");
    // Even without questions there is one page, carrying the title, the closing heading and the
    // key section.
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("one full page, keys on it") << 200 << 1;
    QTest::newRow("a question over") << 201 << 2 + 1;
    QTest::newRow("keys over a page") << 501 << 3 + 2;
    QTest::newRow("long") << 1234 << 7 + 3;
}

void TestPaperRender::previewPagesHoldEachQuestionAndKeyOnce()
{
    QFETCH(int, questions);
    QFETCH(int, pages);
    // Types change every 150 questions, a part opens every 300, and one closes the paper.
    QString xml = "<paper>";
    for (int n = 1; n <= questions; ++n) {
        // A part opens at questions 1, 301, 601 and so on, titled by n / 300 + 1, so question 301
        // opens part 2.
        if (n % 300 == 1)
            xml += QString("<part type='p' score='0'><title>卷%1</title></part>").arg(n / 300 + 1);
        // (n / 150) % 2 flips between 0 and 1 every 150 questions: type 1, then type 6 from
        // question 150 (1 + 1 × 5), then 1 again from 300. Each text ends in 题, so 题</p> counts
        // question paragraphs and 题干1题 can't match inside 题干11题.
        xml += QString("<q type='%1' score='1' key='K%2'><text>题干%2题</text></q>").arg(1 + (n / 150) % 2 * 5).arg(n);
    }
    xml += "<part type='p' score='0'><title>附卷</title></part></paper>";

    const PreviewPages preview(xml.toUtf8(), "长卷");
    QCOMPARE(preview.count(), pages);
    // Indexes before the first page and one past the last both give empty strings.
    QVERIFY(preview.page(-1).isEmpty());
    QVERIFY(preview.page(pages).isEmpty());
    QStringList texts;
    for (int i = 0; i < pages; ++i) {
        const QString html = preview.page(i);
        texts.append(shown(html));
        // Every page's tables open and close on that page, and no page holds more questions or key
        // rows than the PaperRender limits.
        QCOMPARE(html.count("<table"), html.count("</table>"));
        QVERIFY(html.count("题</p>") <= PaperRender::QuestionsPerPage);
        QVERIFY(html.count("<tr><td") <= PaperRender::KeysPerPage);
    }
    const QString all = texts.join("\n");
    // Across all pages the title starts the first one, the key heading and the closing part appear
    // once, and the first part heading appears only when there are questions.
    QVERIFY(texts.first().startsWith("长卷"));
    QCOMPARE(all.count("参考答案"), 1);
    QCOMPARE(all.count("附卷"), 1);
    QCOMPARE(all.count("卷1"), questions > 0 ? 1 : 0);
    for (int n = 1; n <= questions; ++n) {
        QCOMPARE(all.count(QString("题干%1题").arg(n)), 1);
        // A key is matched with the newline ending its cell, so K1 isn't counted inside K10; the
        // final key has no newline after it, hence the endsWith term.
        QCOMPARE(all.count(QString("K%1\n").arg(n)) + (all.endsWith(QString("K%1").arg(n)) ? 1 : 0), 1);
        // QStringList::indexOf with a QRegularExpression needs the whole string to match, hence .*
        // on both sides and (?s) so that . crosses newlines. Question n must sit on page (n - 1) /
        // QuestionsPerPage, so pages fill up in order.
        const int page = texts.indexOf(QRegularExpression(QString("(?s).*题干%1题.*").arg(n)));
        QCOMPARE(page, (n - 1) / PaperRender::QuestionsPerPage);
    }
}

void TestPaperRender::resultLog()
{
    // Ten profile fields, two holding markup; each must appear literally and none may produce an
    // image.
    const QStringList fields = {"1001", "张<三>", "安全部", "安全员", "男", "430100", "1990-01-01", "汉", kAttack, "考生"};
    QStandardItemModel model;
    model.appendRow({new QStandardItem("安全考试"), new QStandardItem("2024-06-24 09:00:00"), new QStandardItem("85.0")});
    model.appendRow({new QStandardItem("复考 & 补考"), new QStandardItem("2024-07-01 10:00:00"), new QStandardItem("92.5")});

    const QString html = PaperEngin::ResultLogRender(fields, &model);
    const QString text = shown(html);
    for (const QString& field : fields)
        QVERIFY2(text.contains(field), qPrintable(field));
    QVERIFY(!hasImage(html));
    QVERIFY(text.contains("考试成绩（共2次）"));
    // Result rows are numbered from 1, each cell lands on its own line, and a score of 85.0 is
    // shown as 85.
    QVERIFY(text.contains("1\n安全考试\n2024-06-24 09:00:00\n85\n"));
    QVERIFY(text.contains("2\n复考 & 补考\n2024-07-01 10:00:00\n92.5"));
}

void TestPaperRender::resultLogWithoutResults()
{
    QStandardItemModel model;
    // Only two fields are given; the log still renders, with a count of zero and the no-results
    // line.
    const QString text = shown(PaperEngin::ResultLogRender({"1002", "李四"}, &model));
    QVERIFY(text.contains("李四"));
    QVERIFY(text.contains("考试成绩（共0次）"));
    QVERIFY(text.contains("暂无考试成绩。"));
}

void TestPaperRender::resultLogDocumentShowsWhatTheHtmlShows_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<QStringList>>("results");
    QTest::newRow("results") << QStringList{"1001",   "张<三>",     "安全部", "安全员", "男",
                                            "430100", "1990-01-01", "汉",     kAttack,  "考生"}
                             << QList<QStringList>{{"安全考试", "2024-06-24 09:00:00", "85.0"},
                                                   {"复考 & 补考", "2024-07-01 10:00:00", "92.5"},
                                                   {"<b>补考</b>", "2024-07-02 10:00:00", "缺考"}};
    // A field and a result name with typed line breaks, one of them \r\n, go through both
    // renderers.
    QTest::newRow("typed line breaks") << QStringList{"1003", "王五", "", "", "", "", "", "", "北京市\n东城区\r\n某街",
                                                      "考生"}
                                       << QList<QStringList>{{"第一行\n第二行", "2024-06-24 09:00:00", "60"}};
    // Fewer fields than a full profile and no result rows.
    QTest::newRow("no results, fields missing") << QStringList{"1002", "李四"} << QList<QStringList>{};
}

void TestPaperRender::resultLogDocumentShowsWhatTheHtmlShows()
{
    QFETCH(QStringList, fields);
    QFETCH(QList<QStringList>, results);
    QStandardItemModel model;
    // Each result becomes one row of three items in the order name, time and score, as resultLog
    // sets them up.
    for (const QStringList& result : results)
        model.appendRow(
            {new QStandardItem(result.at(0)), new QStandardItem(result.at(1)), new QStandardItem(result.at(2))});

    // What the document held before is replaced.
    QTextDocument doc;
    doc.setPlainText("上一位考生");
    PaperEngin::ResultLogDocument(&doc, fields, &model);
    // The same texts in the same order; empty cells may leave a blank line more or less.
    const QString html = PaperEngin::ResultLogRender(fields, &model);
    QCOMPARE(doc.toPlainText().split('\n', Qt::SkipEmptyParts), shown(html).split('\n', Qt::SkipEmptyParts));
}

// QTextDocument belongs to Qt GUI, and QTEST_MAIN creates a GUI application when that module is
// linked.
QTEST_MAIN(TestPaperRender)
#include "tst_paperrender.moc"
