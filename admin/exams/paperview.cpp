/*
 * Shows a paper in a viewer window, one page at a time. The constructor appends previous and next
 * actions and a page label to the toolbar. setHtml and setPages both wrap their input as
 * DocumentParts and pass it to showPages, which stores it and always starts at page 0. showPage
 * renders a single part into the text browser and updates the controls. Saving and printing ignore
 * the current page and pass every part to DocumentOutput.
 */
#include "paperview.h"
#include "ui_paperview.h"

#include "documentoutput.h"
#include "paperrender.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

#include <memory>

namespace Console {

PaperView::PaperView(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::PaperView)
{
    ui->setupUi(this);
    ui->toolBar->addSeparator();
    // The actions only ask for the neighbouring page. showPage ignores a number out of range, so a
    // click past either end does nothing, although the actions are disabled there anyway.
    m_previous = ui->toolBar->addAction(QStringLiteral("上一页"), this, [this] { showPage(m_page - 1); });
    m_previous->setObjectName(QStringLiteral("actionPreviousPage"));
    m_pageLabel = new QLabel(ui->toolBar);
    m_pageLabel->setObjectName(QStringLiteral("labPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    ui->toolBar->addWidget(m_pageLabel);
    m_next = ui->toolBar->addAction(QStringLiteral("下一页"), this, [this] { showPage(m_page + 1); });
    m_next->setObjectName(QStringLiteral("actionNextPage"));
}

PaperView::~PaperView()
{
    delete ui;
}

void PaperView::setHtml(const QString& html)
{
    showPages(DocumentParts::of({html}));
}

void PaperView::setPages(PreviewPages pages)
{
    // The pages move into a shared const holder that the lambda captures. Every copy of the
    // DocumentParts, including m_pages, keeps them alive after the argument is gone, and each page
    // is produced only when asked for.
    const auto shared = std::make_shared<const PreviewPages>(std::move(pages));
    showPages({shared->count(), [shared](int page) { return shared->page(page); }});
}

void PaperView::showPages(const DocumentParts& pages)
{
    m_pages = pages;
    // Navigation appears only for two or more pages; a single page shows just the text.
    for (QAction* action : {m_previous, m_next})
        action->setVisible(m_pages.count > 1);
    m_pageLabel->setVisible(m_pages.count > 1);
    showPage(0);
}

void PaperView::showPage(int page)
{
    if (page < 0 || page >= m_pages.count)
        return;
    m_page = page;
    ui->textBrowser->setHtml(m_pages.at(page));
    // Shown numbers are 1-based: index 2 of 5 pages reads as page 3 of 5.
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(page + 1).arg(m_pages.count));
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < m_pages.count);
}

// A paper shown page by page is saved and printed whole, a page at a time.
void PaperView::on_action_word_triggered()
{
    DocumentOutput::saveAs(this, QStringLiteral("导出试卷"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/试卷.doc"), m_pages);
}

void PaperView::on_actionPrint_triggered()
{
    DocumentOutput::print(this, QStringLiteral("打印试卷"), m_pages);
}

} // namespace Console
