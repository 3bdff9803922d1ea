#include "documentoutput.h"

#include "chinesefaces.h"
#include "prompt.h"

#include <QAbstractItemModel>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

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

// The resolution text is laid out in before the layout scales it to a printer's: the
// screen's, as Qt takes it.
QPointF layoutDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi) || !screen)
        return QPointF(96, 96);
    return QPointF(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
}

// Paints documents on the pages of a printer or a PDF writer as QTextDocument::print lays
// one out (margins of 2 cm, each page's number at its foot), one after another, each from
// a new page, the page numbers running on. The device is begun with the first document,
// so that nothing is printed when there is nothing to print.
class PagePainter
{
public:
    explicit PagePainter(QPagedPaintDevice* device)
        : m_device(device)
    { }

    // False when the device cannot be painted on.
    bool paint(const QString& html);
    int pages() const { return m_pages; }
    void end()
    {
        if (m_painter.isActive())
            m_painter.end();
    }

private:
    QPagedPaintDevice* m_device;
    QPainter m_painter;
    int m_pages = 0;
};

bool PagePainter::paint(const QString& html)
{
    if (!m_painter.isActive() && !m_painter.begin(m_device))
        return false;
    QTextDocument document;
    document.setHtml(html);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->setPaintDevice(m_device);
    // The margins in layout pixels, which the layout scales to the device; the page in the
    // device's pixels.
    const QPointF dpi = layoutDpi();
    const int marginX = int(2 / 2.54 * dpi.x());
    const int marginY = int(2 / 2.54 * dpi.y());
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(marginX);
    frame.setRightMargin(marginX);
    frame.setTopMargin(marginY);
    frame.setBottomMargin(marginY);
    document.rootFrame()->setFrameFormat(frame);
    const QSizeF page(m_device->width(), m_device->height());
    document.setPageSize(page);
    const QPointF numberAt(page.width() - marginX * m_device->logicalDpiX() / dpi.x(),
                           page.height() - marginY * m_device->logicalDpiY() / dpi.y()
                               + QFontMetrics(document.defaultFont(), m_device).ascent()
                               + 5 * m_device->logicalDpiY() / 72.0);

    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (m_pages > 0)
            m_device->newPage();
        ++m_pages;
        const QRectF view(0, index * page.height(), page.width(), page.height());
        m_painter.save();
        m_painter.translate(0, -view.top());
        m_painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Black on the paper whatever the screen's palette.
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&m_painter, context);
        m_painter.setClipping(false);
        m_painter.setFont(document.defaultFont());
        const QString number = QString::number(m_pages);
        m_painter.drawText(qRound(numberAt.x() - m_painter.fontMetrics().horizontalAdvance(number)),
                           qRound(numberAt.y() + view.top()), number);
        m_painter.restore();
    }
    return true;
}

enum class Painted { All, Stopped, Failed };

// The documents painted one at a time (an empty one is skipped), step asked after each;
// *done tells how many were gone through.
Painted paintAll(PagePainter& painter, const DocumentParts& documents, const StepCheck& step, int* done)
{
    for (*done = 0; *done < documents.count;) {
        const QString html = documents.at(*done);
        if (!html.isEmpty() && !painter.paint(html))
            return Painted::Failed;
        ++*done;
        if (step && !step(*done))
            return Painted::Stopped;
    }
    return Painted::All;
}

// An A4 PDF of the documents.
Painted pdf(const DocumentParts& documents, const QString& title, const StepCheck& step, QByteArray* bytes)
{
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zevano网络考试系统"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    PagePainter painter(&writer);
    int done = 0;
    const Painted painted = paintAll(painter, documents, step, &done);
    painter.end();
    return painted == Painted::All && painter.pages() == 0 ? Painted::Failed : painted;
}

// The documents as one HTML document, each from a new page.
Painted html(const DocumentParts& documents, const StepCheck& step, QByteArray* bytes)
{
    QTextDocument document;
    bool written = false;
    if (documents.count == 1) {
        const QString whole = documents.at(0);
        document.setHtml(whole);
        written = !whole.isEmpty();
    } else {
        QTextCursor cursor(&document);
        QTextBlockFormat startsPage;
        startsPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        for (int index = 0; index < documents.count; ++index) {
            const QString part = documents.at(index);
            if (!part.isEmpty()) {
                if (written)
                    cursor.insertBlock(startsPage);
                cursor.insertHtml(part);
                written = true;
            }
            if (step && !step(index + 1))
                return Painted::Stopped;
        }
    }
    if (!written)
        return Painted::Failed;
    *bytes = document.toHtml().toUtf8(); // QTextDocumentWriter's "HTML"
    return Painted::All;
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

DocumentParts DocumentParts::of(const QStringList& documents)
{
    return {int(documents.size()), [documents](int index) { return documents.at(index); }};
}

bool DocumentOutput::write(const DocumentParts& documents, const QString& fileName, QString* error,
                           const StepCheck& step)
{
    const Format format = formatOf(fileName);
    if (format == Format::None)
        return fail(error, QStringLiteral("不支持的文件类型，请保存为 .doc、.pdf 或 .html 文件。"));
    // Made whole in memory and written in one piece: a short write (a full disk) is then
    // seen, where the PDF writer's many small writes would not tell.
    QByteArray bytes;
    const Painted made = format == Format::Pdf
                             ? pdf(documents, QFileInfo(fileName).completeBaseName(), step, &bytes)
                             : html(documents, step, &bytes);
    if (made == Painted::Stopped)
        return fail(error, QString());
    if (made == Painted::Failed)
        return fail(error, QStringLiteral("没有可写出的内容。"));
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

void DocumentOutput::saveAs(QWidget* parent, const QString& title, const QString& proposed,
                            const DocumentParts& documents)
{
    const QString fileName = Prompt::getSaveFileName(parent, title, proposed, filter);
    if (fileName.isEmpty())
        return;
    QString error;
    switch (writeShowingProgress(parent, QStringLiteral("正在保存……"), documents, fileName, &error)) {
    case Written::Yes:
        Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("保存成功！"));
        break;
    case Written::Stopped:
        Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("保存已取消，未写出文件。"));
        break;
    case Written::Failed:
        Prompt::warning(parent, QStringLiteral("提示"), QStringLiteral("保存失败！") + QLatin1Char('\n') + error);
        break;
    }
}

DocumentOutput::Written DocumentOutput::writeShowingProgress(QWidget* parent, const QString& label,
                                                             const DocumentParts& documents, const QString& fileName,
                                                             QString* error)
{
    StepProgress progress(parent, label, documents.count);
    if (write(documents, fileName, error, progress.check()))
        return Written::Yes;
    return progress.wasCancelled() ? Written::Stopped : Written::Failed;
}

void DocumentOutput::print(QWidget* parent, const QString& title, const DocumentParts& documents)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Zevano网络考试系统"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!Prompt::print(parent, title, &printer))
        return;
    StepProgress progress(parent, QStringLiteral("正在打印……"), documents.count);
    PagePainter painter(&printer);
    int done = 0;
    const Painted painted = paintAll(painter, documents, progress.check(), &done);
    // A print job cannot be taken back: a stopped print sends what was painted, whole
    // documents, and says how far it went.
    painter.end();
    if (painted == Painted::Failed || printer.printerState() == QPrinter::Error)
        Prompt::warning(parent, QStringLiteral("提示"), QStringLiteral("打印失败！"));
    else if (painter.pages() == 0)
        Prompt::warning(parent, QStringLiteral("提示"), QStringLiteral("没有可打印的内容，未打印。"));
    else if (painted == Painted::Stopped)
        Prompt::information(parent, QStringLiteral("提示"),
                            QStringLiteral("打印已停止：已完成的 %1 / %2 已送往打印机。").arg(done).arg(documents.count));
}

DocumentParts DocumentOutput::table(const QString& title, const QAbstractItemModel* model)
{
    // A header in <thead> is repeated on every printed page.
    QString header = QStringLiteral("<thead><tr>");
    for (int column = 0; column < model->columnCount(); ++column)
        header += QStringLiteral("<th>%1</th>").arg(model->headerData(column, Qt::Horizontal).toString().toHtmlEscaped());
    header += QStringLiteral("</tr></thead>");
    const int rowCount = model->rowCount();
    const int parts = qMax(1, (rowCount + RowsPerPart - 1) / RowsPerPart);
    // The model is read as each part is written: it stays the caller's until then.
    return {parts, [title, header, model, rowCount](int part) {
                QString rows = header;
                for (int row = part * RowsPerPart; row < qMin(rowCount, (part + 1) * RowsPerPart); ++row) {
                    rows += QStringLiteral("<tr>");
                    for (int column = 0; column < model->columnCount(); ++column)
                        rows += QStringLiteral("<td>%1</td>").arg(model->index(row, column).data().toString().toHtmlEscaped());
                    rows += QStringLiteral("</tr>");
                }
                return QStringLiteral("<html><head><meta charset=\"utf-8\"/><style>body{font-size:10pt;font-family:")
                       + ChineseFaces::cssFamilies()
                       + QStringLiteral(";}"
                                        "th{background-color:#f0f0f0;}"
                                        "</style></head><body>%1"
                                        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">%2</table>"
                                        "</body></html>")
                             .arg(part == 0 ? QStringLiteral("<h2 align=\"center\">%1</h2>").arg(title.toHtmlEscaped())
                                            : QString(),
                                  rows);
            }};
}

} // namespace Console
