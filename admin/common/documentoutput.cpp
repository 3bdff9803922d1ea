#include "documentoutput.h"

#include "chinesefaces.h"
#include "prompt.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

namespace Console {

namespace {

enum class Format { None, Html, Pdf };

Format formatOf(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    if (suffix == QLatin1String("doc") || suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return Format::Html;
    return Format::None;
}

// QTextDocument::print lays the text out within margins of its own (2 cm) and numbers
// the pages, so the page itself keeps none.
QByteArray pdf(QTextDocument* document, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zevano网络考试系统"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    document->print(&writer);
    return buffer.data();
}

// One document of several, each from a new page.
void fill(QTextDocument* document, const QStringList& documents)
{
    if (documents.size() == 1) {
        document->setHtml(documents.first());
        return;
    }
    QTextCursor cursor(document);
    QTextBlockFormat startsPage;
    startsPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (int i = 0; i < documents.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(startsPage);
        cursor.insertHtml(documents.at(i));
    }
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

const QString DocumentOutput::filter =
    QStringLiteral("Word 文档(*.doc);;PDF 文件(*.pdf);;网页(*.html)");

bool DocumentOutput::writes(const QString& fileName)
{
    return formatOf(fileName) != Format::None;
}

bool DocumentOutput::write(const QString& html, const QString& fileName, QString* error)
{
    const Format format = formatOf(fileName);
    if (format == Format::None)
        return fail(error, QStringLiteral("不支持的文件类型，请保存为 .doc、.pdf 或 .html 文件。"));
    QTextDocument document;
    document.setHtml(html);
    // Made whole in memory and written in one piece: a short write (a full disk) is then
    // seen, where the PDF writer's many small writes would not tell.
    const QByteArray bytes = format == Format::Pdf ? pdf(&document, QFileInfo(fileName).completeBaseName())
                                                   : document.toHtml().toUtf8(); // QTextDocumentWriter's "HTML"
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(error, file.error() == QFileDevice::NoError ? QStringLiteral("文件未能完整写入。") : file.errorString());
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

void DocumentOutput::saveAs(QWidget* parent, const QString& title, const QString& proposed, const QString& html)
{
    const QString fileName = Prompt::getSaveFileName(parent, title, proposed, filter);
    if (fileName.isEmpty())
        return;
    QString error;
    if (write(html, fileName, &error))
        Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("保存成功！"));
    else
        Prompt::warning(parent, QStringLiteral("提示"), QStringLiteral("保存失败！") + QLatin1Char('\n') + error);
}

void DocumentOutput::print(QWidget* parent, const QString& title, const QStringList& documents)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Zevano网络考试系统"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!Prompt::print(parent, title, &printer))
        return;
    QTextDocument document;
    fill(&document, documents);
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        Prompt::warning(parent, QStringLiteral("提示"), QStringLiteral("打印失败！"));
}

QString DocumentOutput::table(const QString& title, const QAbstractItemModel* model)
{
    // A header in <thead> is repeated on every printed page.
    QString rows = QStringLiteral("<thead><tr>");
    for (int column = 0; column < model->columnCount(); ++column)
        rows += QStringLiteral("<th>%1</th>").arg(model->headerData(column, Qt::Horizontal).toString().toHtmlEscaped());
    rows += QStringLiteral("</tr></thead>");
    for (int row = 0; row < model->rowCount(); ++row) {
        rows += QStringLiteral("<tr>");
        for (int column = 0; column < model->columnCount(); ++column)
            rows += QStringLiteral("<td>%1</td>").arg(model->index(row, column).data().toString().toHtmlEscaped());
        rows += QStringLiteral("</tr>");
    }
    return QStringLiteral("<html><head><meta charset=\"utf-8\"/><style>body{font-size:10pt;font-family:")
           + ChineseFaces::cssFamilies()
           + QStringLiteral(";}"
                          "th{background-color:#f0f0f0;}"
                          "</style></head><body><h2 align=\"center\">%1</h2>"
                          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">%2</table>"
                          "</body></html>")
        .arg(title.toHtmlEscaped(), rows);
}

} // namespace Console
