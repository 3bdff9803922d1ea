#include "paperrender.h"

#include "chinesefaces.h"
#include "kitset.h"
#include "paperdoc.h"

#include <QAbstractItemModel>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>

namespace {

// QTextDocument takes class selectors, margins, colours and font settings; layout
// beyond that is done with paragraphs and tables.
const QString kStyle = QStringLiteral("<style>body{font-size:11pt;font-family:") + ChineseFaces::cssFamilies()
                      + QStringLiteral(
                          ";}"
                          "h2{font-size:18pt;}"
                          "p.info{color:#555555;margin-bottom:12px;}"
                          "p.section{font-size:13pt;font-weight:bold;margin-top:18px;margin-bottom:4px;}"
                          "p.part{font-size:14pt;font-weight:bold;color:#1f3a93;margin-top:22px;margin-bottom:4px;}"
                          "p.q{margin-top:12px;margin-bottom:2px;}"
                          "p.opt{margin-left:28px;margin-top:0px;margin-bottom:0px;}"
                          "p.result{margin-left:28px;margin-top:3px;margin-bottom:0px;color:#444444;}"
                          "span.lost{color:#c00000;font-weight:bold;}"
                          "span.full{color:#2e7d32;font-weight:bold;}"
                          "span.none{color:#999999;}"
                          "table{border-collapse:collapse;}"
                          "td{vertical-align:middle;}"
                          "th{background-color:#f0f0f0;vertical-align:middle;}"
                          "td.label{background-color:#f0f0f0;}"
                          "</style>");
const QString kGap = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");

QString htmlDocument(const QString& body)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"/>") + kStyle + QStringLiteral("</head><body>")
           + body + QStringLiteral("</body></html>");
}

// Typed text shown as typed: markup becomes visible text, line breaks stay.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

// Points as people read them: at most six significant digits, no trailing zeros.
QString points(double value)
{
    return QString::number(value, 'g', 6);
}

QString typeName(const QString& type)
{
    const QString name = KitSet::getQuesTypeName(type);
    return name.isEmpty() ? QStringLiteral("其他题") : name;
}

bool hasOptions(const QString& type)
{
    return type.startsWith(QLatin1Char('1')) || type.startsWith(QLatin1Char('2'));
}

// Answers and keys; the blanks of a fill-in question are set apart.
QString answerText(const QString& type, const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("<span class=\"none\">未作答</span>");
    QString html = escaped(text);
    if (type.startsWith(QLatin1Char('4')))
        html.replace(QLatin1Char('|'), QStringLiteral("&nbsp;|&nbsp;"));
    return html;
}

// An item's own fields from its attributes, whichever reader holds them: value(name) gives
// an attribute's text, empty when it is missing.
template <typename Value>
PaperItem itemWithAttributes(Value value, bool hasKey)
{
    PaperItem item;
    item.type = value(PaperDoc::kType);
    item.score = value(PaperDoc::kScore).toDouble();
    item.mark = value(PaperDoc::kMark).toDouble();
    item.hasKey = hasKey;
    item.key = value(PaperDoc::kKey);
    item.answer = value(PaperDoc::kAnswer);
    return item;
}

// The item as a document tree holds it.
PaperItem itemOf(const QDomElement& element)
{
    PaperItem item = itemWithAttributes([&element](const QString& name) { return element.attribute(name); },
                                        element.hasAttribute(PaperDoc::kKey));
    QDomElement child = element.firstChildElement();
    item.text = child.text();
    for (child = child.nextSiblingElement(); !child.isNull(); child = child.nextSiblingElement())
        item.options.append(child.text());
    return item;
}

std::vector<PaperItem> itemsOf(const QDomElement& root)
{
    std::vector<PaperItem> items;
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement())
        items.push_back(itemOf(element));
    return items;
}

// The text of the element the reader is at, as a document tree gives it: its text and its
// descendants' in order, without the text nodes a document tree leaves out (those of
// nothing but white space, CDATA sections apart). Leaves the reader at its end.
QString elementText(QXmlStreamReader& reader)
{
    QString text;
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA() || !reader.text().trimmed().isEmpty())
                text += reader.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// The items of the paper the reader is at the root element of; false for a text that is
// not one well-formed document.
bool readItems(QXmlStreamReader& reader, std::vector<PaperItem>& items)
{
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes attributes = reader.attributes();
        PaperItem item = itemWithAttributes(
            [&attributes](const QString& name) { return attributes.value(name).toString(); },
            attributes.hasAttribute(PaperDoc::kKey));
        for (bool first = true; reader.readNextStartElement(); first = false) {
            if (first)
                item.text = elementText(reader);
            else
                item.options.append(elementText(reader));
        }
        items.push_back(std::move(item));
    }
    // The rest of the text: a document ends with its root element.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

struct Totals
{
    int count = 0;
    double score = 0;
    double mark = 0;
};

bool isHeading(const PaperItem& item)
{
    return item.type == PaperDoc::kPartType;
}

// The section that starts at first runs to the next question of another type; part
// headings in between do not end it (the terminal does the same).
Totals sectionFrom(std::vector<PaperItem>::const_iterator first, std::vector<PaperItem>::const_iterator end)
{
    Totals totals;
    const QString& type = first->type;
    for (auto item = first; item != end; ++item) {
        if (isHeading(*item))
            continue;
        if (item->type != type)
            break;
        ++totals.count;
        totals.score += item->score;
    }
    return totals;
}

Totals paperTotals(const std::vector<PaperItem>& items)
{
    Totals totals;
    for (const PaperItem& item : items) {
        if (isHeading(item))
            continue;
        ++totals.count;
        totals.score += item.score;
        totals.mark += item.mark;
    }
    return totals;
}

// The paper as the terminal lays it out: part headings, a caption at every change of
// question type, questions numbered through. visit(lead, item, number) gets each question
// with the headings just before it; headings after the last question come with no item.
template <typename Visit>
void forEachQuestion(const std::vector<PaperItem>& items, Visit visit)
{
    QString lead;
    int section = 1;
    int part = 1;
    int number = 1;
    QString previous;
    for (auto item = items.cbegin(); item != items.cend(); ++item) {
        if (isHeading(*item)) {
            lead += QStringLiteral("<p class=\"part\">第%1部分&nbsp;&nbsp;%2（%3分）</p>")
                        .arg(KitSet::getUpperNum(part++), escaped(item->text), points(item->score));
            continue;
        }
        if (item->type != previous) {
            const Totals totals = sectionFrom(item, items.cend());
            lead += QStringLiteral("<p class=\"section\">%1、%2（共%3题，计%4分）</p>")
                        .arg(KitSet::getUpperNum(section++), typeName(item->type), QString::number(totals.count),
                             points(totals.score));
            previous = item->type;
        }
        visit(lead, &*item, number++);
        lead.clear();
    }
    if (!lead.isEmpty())
        visit(lead, nullptr, number);
}

// The whole paper; question(item, number) renders one question.
template <typename Question>
QString walk(const std::vector<PaperItem>& items, Question question)
{
    QString html;
    forEachQuestion(items, [&](const QString& lead, const PaperItem* item, int number) {
        html += lead;
        if (item)
            html += question(*item, number);
    });
    return html;
}

// Number, text (kept as HTML) and points, then the lettered options of choice questions.
QString questionBody(const PaperItem& q, const QString& number)
{
    QString html = QStringLiteral("<p class=\"q\"><b>%1、</b>%2&nbsp;&nbsp;（%3分）</p>")
                       .arg(number, q.text, points(q.score));
    if (!hasOptions(q.type))
        return html;
    int index = 0;
    for (const QString& option : q.options)
        html += QStringLiteral("<p class=\"opt\">%1、%2</p>").arg(QString(QChar(u'A' + index++)), escaped(option));
    return html;
}

QString answeredQuestion(const PaperItem& q, int number)
{
    const double lost = q.score - q.mark;
    const bool lostPoints = lost > 1e-9;
    const QString numberText = lostPoints ? QStringLiteral("<span class=\"lost\">%1</span>").arg(number)
                                          : QString::number(number);
    const QString result = lostPoints
        ? QStringLiteral("<span class=\"lost\">%1 / %2分（扣%3分）</span>").arg(points(q.mark), points(q.score), points(lost))
        : QStringLiteral("<span class=\"full\">%1 / %2分</span>").arg(points(q.mark), points(q.score));
    QStringList lines{QStringLiteral("考生答案：") + answerText(q.type, q.answer)};
    // A paper without keys is one whose keys the reader may not see yet: no key line at all.
    if (q.hasKey)
        lines << QStringLiteral("正确答案：") + answerText(q.type, q.key);
    lines << QStringLiteral("得分：") + result;
    // Letters fit on one line; written answers get a line each.
    const QString separator = hasOptions(q.type) || q.type.startsWith(QLatin1Char('3'))
        ? kGap
        : QStringLiteral("</p><p class=\"result\">");
    return questionBody(q, numberText) + QStringLiteral("<p class=\"result\">%1</p>").arg(lines.join(separator));
}

} // namespace

QString PaperRender::answered(const QDomDocument& doc)
{
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return QString();
    const std::vector<PaperItem> items = itemsOf(root);
    const Totals totals = paperTotals(items);
    const QString mark = root.hasAttribute(PaperDoc::kMark) ? points(root.attribute(PaperDoc::kMark).toDouble())
                                                            : points(totals.mark);
    QStringList info;
    if (!root.attribute(PaperDoc::kExamneeName).isEmpty() || !root.attribute(PaperDoc::kExamneeId).isEmpty()) {
        info << QStringLiteral("考生：%1（%2）")
                    .arg(escaped(root.attribute(PaperDoc::kExamneeName)), escaped(root.attribute(PaperDoc::kExamneeId)));
    }
    if (!root.attribute(PaperDoc::kStamp).isEmpty())
        info << QStringLiteral("时间：%1").arg(escaped(root.attribute(PaperDoc::kStamp)));
    info << QStringLiteral("得分：<b>%1</b> / %2分").arg(mark, points(totals.score));

    return htmlDocument(QStringLiteral("<h2 align=\"center\">%1</h2><p class=\"info\" align=\"center\">%2</p>")
                    .arg(escaped(root.attribute(PaperDoc::kExamName)), info.join(kGap))
                + walk(items, answeredQuestion));
}

PreviewPages::PreviewPages(const QByteArray& paper, const QString& title)
{
    QXmlStreamReader reader(paper);
    std::vector<PaperItem> items;
    if (!reader.readNextStartElement() || !readItems(reader, items))
        return;
    const Totals totals = paperTotals(items);
    m_count = totals.count;
    m_header = QStringLiteral("<h2 align=\"center\">%1</h2><p class=\"info\" align=\"center\">共%2题，满分%3分</p>")
                   .arg(escaped(title), QString::number(totals.count), points(totals.score));
    m_questions.reserve(size_t(m_count));
    forEachQuestion(items, [this](const QString& lead, const PaperItem* item, int) {
        if (item)
            m_questions.push_back({lead, *item});
        else
            m_trailingLead = lead;
    });
    const int perPage = PaperRender::QuestionsPerPage;
    m_questionPages = qMax(1, (m_count + perPage - 1) / perPage);
    // A short paper has its keys on its one page.
    if (m_count > perPage)
        m_keyPages = (m_count + PaperRender::KeysPerPage - 1) / PaperRender::KeysPerPage;
}

int PreviewPages::count() const
{
    return m_questionPages + m_keyPages;
}

QString PreviewPages::page(int index) const
{
    return index >= 0 && index < count() ? htmlDocument(body(index)) : QString();
}

QString PreviewPages::body(int index) const
{
    if (index >= m_questionPages)
        return keys(index - m_questionPages);
    const int perPage = PaperRender::QuestionsPerPage;
    QString html = index == 0 ? m_header : QString();
    const int last = qMin((index + 1) * perPage, m_count);
    for (int number = index * perPage + 1; number <= last; ++number) {
        const Question& question = m_questions.at(size_t(number - 1));
        html += question.lead + questionBody(question.item, QString::number(number));
    }
    if (index == m_questionPages - 1) {
        html += m_trailingLead;
        if (m_keyPages == 0)
            html += keys(0);
    }
    return html;
}

QString PreviewPages::keys(int keyPage) const
{
    const int perPage = PaperRender::KeysPerPage;
    QString html = keyPage == 0 ? QStringLiteral("<p class=\"section\">参考答案</p>") : QString();
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                           "<tr><th width=\"12%\">题号</th><th>答案</th></tr>");
    const int last = qMin((keyPage + 1) * perPage, m_count);
    for (int number = keyPage * perPage + 1; number <= last; ++number) {
        const PaperItem& q = m_questions.at(size_t(number - 1)).item;
        html += QStringLiteral("<tr><td align=\"center\">%1</td><td>%2</td></tr>")
                    .arg(QString::number(number), answerText(q.type, q.key));
    }
    return html + QStringLiteral("</table>");
}

namespace {

const QStringList& recordLabels()
{
    static const QStringList labels = {
        QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("岗位"),
        QStringLiteral("性别"), QStringLiteral("身份证号"), QStringLiteral("出生日期"), QStringLiteral("民族"),
        QStringLiteral("地址"), QStringLiteral("角色"),
    };
    return labels;
}

const QStringList& recordColumns()
{
    static const QStringList columns = {QStringLiteral("序号"), QStringLiteral("考试名称"), QStringLiteral("考试时间"),
                                        QStringLiteral("成绩")};
    return columns;
}

QString recordTitle()
{
    return QStringLiteral("个人成绩档案");
}

QString recordPersonSection()
{
    return QStringLiteral("基本信息");
}

QString recordCount(int rows)
{
    return QStringLiteral("考试成绩（共%1次）").arg(rows);
}

QString recordNoResults()
{
    return QStringLiteral("暂无考试成绩。");
}

// A result's row as typed: its number in the record, exam name, time stamp and total,
// the total as points where it is a number.
QStringList recordRow(const QAbstractItemModel* model, int row)
{
    const QString total = model->index(row, 2).data().toString();
    bool number = false;
    const double value = total.toDouble(&number);
    return {QString::number(row + 1), model->index(row, 0).data().toString(), model->index(row, 1).data().toString(),
            number ? points(value) : total};
}

} // namespace

QString PaperRender::resultLog(const QStringList& fields, const QAbstractItemModel* model)
{
    const QStringList& labels = recordLabels();
    QString person;
    for (int i = 0; i < labels.size(); i += 2) {
        person += QStringLiteral("<tr><td class=\"label\" width=\"15%\">%1</td><td width=\"35%\">%2</td>"
                                 "<td class=\"label\" width=\"15%\">%3</td><td width=\"35%\">%4</td></tr>")
                      .arg(labels.at(i), escaped(fields.value(i)), labels.at(i + 1), escaped(fields.value(i + 1)));
    }

    const int rows = model ? model->rowCount() : 0;
    QString results;
    for (int row = 0; row < rows; ++row) {
        const QStringList texts = recordRow(model, row);
        results += QStringLiteral("<tr><td align=\"center\">%1</td><td>%2</td><td align=\"center\">%3</td>"
                                  "<td align=\"center\">%4</td></tr>")
                       .arg(texts.at(0), escaped(texts.at(1)), escaped(texts.at(2)), escaped(texts.at(3)));
    }
    const QStringList& columns = recordColumns();
    const QString table = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" width=\"100%\">");
    QString body = QStringLiteral("<h2 align=\"center\">%1</h2><p class=\"section\">%2</p>")
                       .arg(recordTitle(), recordPersonSection())
                   + table + person + QStringLiteral("</table>")
                   + QStringLiteral("<p class=\"section\">%1</p>").arg(recordCount(rows));
    if (rows == 0) {
        body += QStringLiteral("<p class=\"info\">%1</p>").arg(recordNoResults());
    } else {
        body += table
                + QStringLiteral("<tr><th width=\"8%\">%1</th><th>%2</th><th width=\"25%\">%3</th>"
                                 "<th width=\"12%\">%4</th></tr>")
                      .arg(columns.at(0), columns.at(1), columns.at(2), columns.at(3))
                + results + QStringLiteral("</table>");
    }
    return htmlDocument(body);
}

namespace {

// Writes the record's blocks and tables with a cursor, in the look kStyle gives the HTML.
class RecordWriter
{
public:
    explicit RecordWriter(QTextDocument* doc)
        : m_cursor(doc)
    {
        m_text.setFontFamilies(ChineseFaces::families() << QStringLiteral("sans-serif"));
        m_text.setFontPointSize(11);
        m_bold = m_text;
        m_bold.setFontWeight(QFont::Bold);
    }

    void title(const QString& text)
    {
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setTopMargin(16);
        block.setBottomMargin(12);
        // The size QTextDocument gives <h2>: a step up from the document's font, whatever
        // the style sheet says.
        QTextCharFormat format = m_bold;
        format.clearProperty(QTextFormat::FontPointSize);
        format.setProperty(QTextFormat::FontSizeAdjustment, 2);
        m_cursor.setBlockFormat(block);
        m_cursor.insertText(text, format);
    }

    void section(const QString& text)
    {
        QTextCharFormat format = m_bold;
        format.setFontPointSize(13);
        paragraph(text, format, 18, 4);
    }

    void info(const QString& text)
    {
        QTextCharFormat format = m_text;
        format.setForeground(QColor(0x55, 0x55, 0x55));
        paragraph(text, format, 12, 12);
    }

    // A table filling the width, its columns as wide as widths say (percent, adding up to
    // 100). Collapsed borders cost a look at every neighbouring cell's format whenever the
    // table is laid out or painted: the lines here are the table's background showing
    // between cells one pixel apart.
    QTextTable* table(int rows, const QList<qreal>& widths)
    {
        QTextTableFormat format;
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBorder(0);
        format.setCellSpacing(1);
        format.setCellPadding(5);
        format.setBackground(QColor(0xc0, 0xc0, 0xc0));
        QList<QTextLength> constraints;
        for (qreal width : widths)
            constraints.append(QTextLength(QTextLength::PercentageLength, width));
        // Shares of exactly 100% come out a pixel wider than the page at many widths (each
        // is rounded up), and a horizontal scroll bar appears; a hundredth less never does.
        constraints.last() = QTextLength(QTextLength::PercentageLength, widths.last() - 0.01);
        format.setColumnWidthConstraints(constraints);
        return m_cursor.insertTable(rows, int(widths.size()), format);
    }

    enum Cell { Plain, Label, Heading };
    void cell(QTextTable* table, int row, int column, const QString& text, Cell kind, Qt::Alignment alignment)
    {
        QTextTableCell cell = table->cellAt(row, column);
        QTextTableCellFormat format;
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        format.setBackground(kind == Plain ? QColor(Qt::white) : QColor(0xf0, 0xf0, 0xf0));
        cell.setFormat(format);
        QTextCursor cursor = cell.firstCursorPosition();
        QTextBlockFormat block;
        block.setAlignment(alignment);
        cursor.setBlockFormat(block);
        cursor.insertText(lineBreaks(text), kind == Heading ? m_bold : m_text);
    }

    // Typed line breaks stay inside the cell's one paragraph, as escaped()'s <br/> keeps
    // them, and a carriage return shows as the space HTML makes of it; a cursor would
    // begin a paragraph at either.
    static QString lineBreaks(QString text)
    {
        return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);
    }

    // Goes on below the table just written.
    void leaveTable() { m_cursor.movePosition(QTextCursor::End); }

private:
    // A new paragraph with its margins above and below.
    void paragraph(const QString& text, const QTextCharFormat& format, int top, int bottom)
    {
        QTextBlockFormat block;
        block.setTopMargin(top);
        block.setBottomMargin(bottom);
        m_cursor.insertBlock(block);
        m_cursor.insertText(text, format);
    }

    QTextCursor m_cursor;
    QTextCharFormat m_text;
    QTextCharFormat m_bold;
};

} // namespace

void PaperRender::resultLog(QTextDocument* doc, const QStringList& fields, const QAbstractItemModel* model)
{
    // As QTextDocument::setHtml does: one edit, so the document is laid out once, and
    // nothing kept for undoing.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor edit(doc);
    edit.beginEditBlock();
    doc->clear();
    RecordWriter out(doc);
    out.title(recordTitle());
    out.section(recordPersonSection());
    const QStringList& labels = recordLabels();
    QTextTable* person = out.table(int(labels.size() / 2), {15, 35, 15, 35});
    for (int i = 0; i < labels.size(); ++i) {
        const int row = i / 2;
        const int column = (i % 2) * 2;
        out.cell(person, row, column, labels.at(i), RecordWriter::Label, Qt::AlignLeft);
        out.cell(person, row, column + 1, fields.value(i), RecordWriter::Plain, Qt::AlignLeft);
    }
    out.leaveTable();

    const int rows = model ? model->rowCount() : 0;
    out.section(recordCount(rows));
    if (rows == 0) {
        out.info(recordNoResults());
    } else {
        const QStringList& columns = recordColumns();
        QTextTable* results = out.table(rows + 1, {8, 55, 25, 12});
        for (int column = 0; column < columns.size(); ++column)
            out.cell(results, 0, column, columns.at(column), RecordWriter::Heading, Qt::AlignHCenter);
        for (int row = 0; row < rows; ++row) {
            const QStringList texts = recordRow(model, row);
            for (int column = 0; column < texts.size(); ++column)
                out.cell(results, row + 1, column, texts.at(column), RecordWriter::Plain,
                         column == 1 ? Qt::AlignLeft : Qt::AlignHCenter);
        }
        out.leaveTable();
    }
    edit.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}
