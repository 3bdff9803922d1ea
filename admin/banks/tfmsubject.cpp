/*
 * Shows one bank's questions a page at a time and edits them. The constructor connects a search
 * bar and the type tree to the QuestionFilter proxy that sits between m_model and the table, then
 * builds the pager and loads the first page. loadData refills m_model for m_page. reload rebuilds
 * the pager first, because adding, deleting or importing changes the number of questions and so
 * the number of pages. Every action that changes stored questions ends by emitting
 * questionsChanged.
 */
#include "tfmsubject.h"
#include "ui_tfmsubject.h"

#include "common.h"
#include "kitset.h"
#include "listtable.h"
#include "prompt.h"
#include "questionimport.h"
#include "questionstore.h"
#include "searchbar.h"
#include "servicealert.h"
#include "subjectcopydlg.h"
#include "subjecteditor.h"
#include "tfmimport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidgetItem>
#include <QtMath>

namespace Console {

namespace {
// Positions in QuestionStore::listColumns(): the question number (题号), the type the filter matches
// (handed to m_proxy in the constructor) and the score (分数).
const int kIdColumn = 0;
const int kTypeColumn = 1;
const int kScoreColumn = 10;
}

TFmSubject::TFmSubject(const QString& storeId, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TFmSubject)
    , m_model(new QStandardItemModel(this))
    , m_proxy(kTypeColumn)
    , m_storeId(storeId)
{
    ui->setupUi(this);

    m_search = SearchBar::addTo(ui->toolBar);
    m_filterState = new QLabel(this);
    m_filterState->setObjectName(QStringLiteral("labFilterState"));
    ui->statusbar->addPermanentWidget(m_filterState);

    // The column count comes from listColumns, so the table has all its columns even when the page
    // is empty.
    m_model->setColumnCount(QuestionStore::listColumns().length());
    m_proxy.setSourceModel(m_model);
    ListTable::numberRows(ui->tableView);
    ui->tableView->setModel(&m_proxy);
    ListTable::setReadOnlyRows(ui->tableView);
    ListTable::paintTextCells(ui->tableView);
    ui->tableView->setAlternatingRowColors(true);
    ui->tableView->setSortingEnabled(true);
    ui->tableView->sortByColumn(0, Qt::AscendingOrder);
    // Every header click goes through sortBy, which sets the indicator from m_sortToggle rather
    // than from the column's last order.
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFmSubject::sortBy);
    // A change to the search text refilters the rows already loaded and updates the status label;
    // the page is not reloaded.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_proxy.setSearchText(text);
        showFilterState();
    });

    // The pager must exist before loadData, so that m_page has already been clamped to a page the
    // bank has.
    IniPager();
    Common::bindQuestypeTree(ui->treeWidget);
    loadData();
}

TFmSubject::~TFmSubject()
{
    delete ui;
}

void TFmSubject::IniPager()
{
    const int count = QuestionStore::count(m_storeId);
    // Worked example: 450 questions with pageSize 200 gives qCeil(2.25) = 3 pages. An empty bank
    // gives 0 pages and an empty pager.
    const int pages = count > 0 ? qCeil(double(count) / pageSize) : 0;
    QListWidget* pager = ui->listPagerWidget;
    // Without blocking, clear and setCurrentRow would fire on_listPagerWidget_currentRowChanged
    // and load pages while the pager is still being rebuilt.
    const QSignalBlocker quiet(pager);
    pager->clear();
    for (int page = 1; page <= pages; ++page)
        pager->addItem(QString::number(page));
    // Keeps m_page between 1 and the page count. For example, if deletions bring 401 questions
    // down to 400, page 3 becomes page 2. With no pages, m_page stays 1.
    m_page = qBound(1, m_page, qMax(1, pages));
    pager->setCurrentRow(m_page - 1);
    // One row of page numbers; a bank of more pages than the row holds scrolls it, with
    // room for the bar below the numbers.
    const int row = pages > 0 ? pager->sizeHintForRow(0) : pager->fontMetrics().height();
    pager->setFixedHeight(row + pager->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * pager->frameWidth());
}

void TFmSubject::reload()
{
    IniPager();
    loadData();
}

void TFmSubject::showFilterState()
{
    QStringList parts;
    if (!m_proxy.typeName().isEmpty())
        parts << QStringLiteral("题型：%1").arg(m_proxy.typeName());
    if (!m_search->text().isEmpty())
        parts << QStringLiteral("检索：%1").arg(m_search->text());
    // The second number is m_model's row count, which is the loaded page; the first is what
    // remains after the type and search filters.
    parts << QStringLiteral("本页显示%1题，共%2题").arg(m_proxy.rowCount()).arg(m_model->rowCount());
    m_filterState->setText(parts.join(QStringLiteral("  ")));
}

void TFmSubject::loadData()
{
    ListTable::fillDetached(&m_proxy, [this] {
        QuestionStore::loadPage(m_storeId, pageSize, m_page, m_model);
        // The numeric marks are added after showPlainText, so they are read from the text the
        // table shows.
        QuestionStore::showPlainText(m_model);
        // Numbers in the user role make 题号 and 分数 sort as numbers (9 before 10).
        for (int row = 0; row < m_model->rowCount(); ++row) {
            for (int column : {kIdColumn, kScoreColumn}) {
                // Text that is not a number is marked as 0.
                if (QStandardItem* item = m_model->item(row, column))
                    item->setData(item->text().toDouble(), Qt::UserRole);
            }
        }
    });
    // Widths are applied after the fill, once the page's columns and rows are in place.
    ListTable::applyWidths(ui->tableView, QuestionStore::listColumns());
    showFilterState();
}

void TFmSubject::sortBy(int column)
{
    // Order alternates on every click, whichever column is clicked. m_sortToggle starts at 1, so
    // the first click gives 1^1 = 0 (ascending) and the second gives descending.
    ui->tableView->horizontalHeader()->setSortIndicator(column, Qt::SortOrder(m_sortToggle ^ 1));
    m_sortToggle ^= 1;
}

void TFmSubject::on_listPagerWidget_currentRowChanged(int row)
{
    // Clicked or reached with the keys.
    if (row < 0)
        return;
    // Rows count from 0 and pages from 1, so row 2 loads page 3. The pager itself stays as it is.
    m_page = row + 1;
    loadData();
}

// Only the per-type children of the tree are type 1. Choosing the top item, or no item, clears the
// type filter.
void TFmSubject::on_treeWidget_currentItemChanged(QTreeWidgetItem* item, QTreeWidgetItem*)
{
    // Clicked or reached with the keys.
    m_proxy.setTypeName(item && item->type() == 1 ? item->text(0) : QString());
    showFilterState();
}

void TFmSubject::on_actionAdd_triggered()
{
    SubjectEditor editor(m_storeId, this);
    editor.exec();
    // The editor's isDone decides, not exec's result. If nothing was added, the page is left as it
    // is.
    if (!editor.isDone())
        return;
    reload();
    emit questionsChanged();
}

void TFmSubject::on_actionEdit_triggered()
{
    editRow(ui->tableView->currentIndex());
}

void TFmSubject::on_tableView_doubleClicked(const QModelIndex& index)
{
    editRow(index);
}

void TFmSubject::editRow(const QModelIndex& proxyIndex)
{
    if (!proxyIndex.isValid())
        return;
    // The proxy sorts and filters, so the view's row is mapped to its row in m_model.
    const int row = m_proxy.mapToSource(proxyIndex).row();
    QList<QStandardItem*> items;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // Empty cells have no item; the editor writes its values back into these.
        if (!m_model->item(row, column))
            m_model->setItem(row, column, new QStandardItem);
        items << m_model->item(row, column);
    }
    SubjectEditor editor(m_storeId, this);
    editor.bindSubject(items);
    // No reload: the editor wrote into the row's own items, so the table already shows the change.
    if (editor.exec() == QDialog::Accepted)
        emit questionsChanged();
}

QList<int> TFmSubject::selectedQuestionIds() const
{
    QList<int> ids;
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    for (const QModelIndex& index : rows)
        ids << m_model->index(m_proxy.mapToSource(index).row(), kIdColumn).data().toInt();
    return ids;
}

void TFmSubject::on_actionDel_triggered()
{
    const QList<int> ids = selectedQuestionIds();
    if (ids.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前所选择的题目吗?"))
        != QMessageBox::Yes)
        return;
    // The page is reloaded and the signal emitted even after a failure, so the list matches
    // whatever the store now holds.
    if (QuestionStore::deleteQuestions(m_storeId, ids) <= 0)
        ServiceAlert::actionFailed(this, QStringLiteral("题目删除失败，没有删除任何题目。"));
    reload();
    emit questionsChanged();
}

void TFmSubject::on_actionCopy_triggered()
{
    const QList<int> ids = selectedQuestionIds();
    if (ids.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    subjectCopyDlg dialog(m_storeId, this);
    dialog.setOneDirectionOnly();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList targets = dialog.getSelectedItems();
    if (targets.isEmpty())
        return;
    // This bank is unchanged by a copy, so it is not reloaded; questionsChanged is emitted only
    // when at least one copy succeeded.
    if (QuestionStore::copyQuestions(targets, m_storeId, ids) > 0) {
        emit questionsChanged();
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("题目批量复制完成。"));
    } else
        ServiceAlert::actionFailed(this, QStringLiteral("题目复制失败，没有复制任何题目。"));
}

void TFmSubject::on_actionImport_triggered()
{
    TFmImport dialog(this);
    dialog.setHeader(QuestionStore::listColumns());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The window stays disabled through checking and inserting, so no other action can run on the
    // bank in the meantime.
    setEnabled(false);
    ui->statusbar->showMessage(tr("正在导入数据..."), 9000);
    // Progress runs in two phases: first over the dialog's rows while they are checked, then over
    // the accepted questions while they are inserted.
    StepProgress progress(this, QStringLiteral("正在检查题目……"), dialog.getFieldModelData()->rowCount());
    QuestionImport questions(dialog.getFieldModelData(), progress.check());
    progress.restart(QStringLiteral("正在导入题目……"), questions.count());
    const bool stored = questions.insertInto(m_storeId, progress.check());
    // The reload and the signal happen whether or not the insert succeeded; only the kind of
    // report box depends on it.
    reload();
    emit questionsChanged();
    ui->statusbar->showMessage(tr("数据导入完成。"), 3000);
    setEnabled(true);
    if (stored)
        Prompt::information(this, QStringLiteral("提示"), questions.report());
    else
        Prompt::warning(this, QStringLiteral("提示"), questions.report());
}

void TFmSubject::on_actionExport_triggered()
{
    const QString file = Prompt::getSaveFileName(this, QStringLiteral("题目导出"),
                                                 QStringLiteral("./") + windowTitle() + QStringLiteral("题目.xlsx"),
                                                 QStringLiteral("Excel文档(*.xlsx)"));
    if (file.isEmpty())
        return;
    // The page as stored, rich text and pictures included, so an import gives it back.
    QStandardItemModel page;
    // An unread page is not written as an empty sheet over the file chosen.
    if (QuestionStore::loadPage(m_storeId, pageSize, m_page, &page) < 0) {
        ServiceAlert::actionFailed(this, QStringLiteral("题目未能读取，没有导出。"));
        return;
    }
    // Only the current page (m_page) is exported, not the whole bank.
    if (KitSet::exportExcel(file, windowTitle() + QStringLiteral("题目"), &page))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成。"));
    else
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("导出失败，文件未能写入。"));
}

void TFmSubject::on_actionRuleCheck_triggered()
{
    // The check reads m_model, so rows hidden by the type or search filter are checked as well.
    // Columns: 1 is the type, 2 the stem, 9 the answer, 3 the options.
    const auto text = [this](int row, int column) { return m_model->index(row, column).data().toString(); };
    QString report;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QString message;
        const QString type = text(row, 1);
        if (type.isEmpty())
            message += QStringLiteral(" 题型缺失。");
        if (text(row, 2).isEmpty())
            message += QStringLiteral("题干缺失。");
        if (text(row, 9).isEmpty())
            message += QStringLiteral("答案缺失。");
        // Options are required only for 单选题 and 多选题. A 单选题 row with a stem but no answer and no
        // options reports "答案缺失。选项缺失。".
        if ((type == QStringLiteral("单选题") || type == QStringLiteral("多选题")) && text(row, 3).isEmpty())
            message += QStringLiteral("选项缺失。");
        if (!message.isEmpty())
            report += QStringLiteral("第%1题，%2\n\r").arg(text(row, kIdColumn), message);
    }
    if (report.isEmpty())
        Prompt::information(this, QStringLiteral("检查通过"), QStringLiteral("本页没有不合规、不完整的题目。"));
    else
        Prompt::warning(this, QStringLiteral("检查未通过"), report);
}

} // namespace Console
