#include "paperview.h"
#include "ui_paperview.h"

#include "prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>
#include <QTextDocumentWriter>

PaperView::PaperView(QDomDocument doc, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::PaperView)
    , m_doc(std::move(doc))
{
    ui->setupUi(this);
}

PaperView::~PaperView()
{
    delete ui;
}

void PaperView::setHtml(const QString& html)
{
    ui->textBrowser->setHtml(html);
}

void PaperView::on_action_word_triggered()
{
    const QString proposed = QCoreApplication::applicationDirPath() + "/" + QStringLiteral("试卷.docx");
    const QString fileName = Prompt::getSaveFileName(this, QStringLiteral("导出到word"), proposed,
                                                     QStringLiteral("word文档(*.docx)"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Word opens HTML under a .docx name, so the shown paper is written as HTML.
    QTextDocument document;
    document.setHtml(ui->textBrowser->toHtml());
    QTextDocumentWriter writer(&file, "HTML");
    if (writer.write(&document))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
    else
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("保存失败！"));
}
