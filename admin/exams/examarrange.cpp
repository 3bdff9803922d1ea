/*
 * Main window for running published exams: a tree of exams by period and, for the chosen exam, its
 * enrolled examinees with the state of their attempt in a filterable, sortable table. Choosing an
 * exam item stores its id in m_examId and loads the roster. Each roster action sends the selected
 * examinee numbers for that exam to the service and then reloads. Exam actions work on the tree's
 * current item. Exam-level actions stay disabled until an exam item is current, and row actions
 * until a load returns rows.
 */
#include "examarrange.h"
#include "ui_examarrange.h"

#include "common.h"
#include "customsortfilterproxy.h"
#include "examaddexamnee.h"
#include "examcatalog.h"
#include "examissue.h"
#include "examroster.h"
#include "examtree.h"
#include "hallmonitor.h"
#include "kitset.h"
#include "listtable.h"
#include "prompt.h"
#include "rosteractions.h"
#include "scancarddlg.h"
#include "searchbar.h"
#include "servicealert.h"
#include "tfmimport.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

namespace Console {

namespace {
// Index of the onlineState column in m_header: 考号 0, 姓名 1, 剩余机会 2, 状态 3.
const int kStateColumn = 3;
// The onlineState text of an examinee who is sitting the exam; hand-in is sent only for rows that
// show it.
const QString kInExam = QStringLiteral("考试中");
}

ExamArrange::ExamArrange(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ExamArrange)
    , m_proxy(new CustomSortFilterProxy(this))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    m_header.AddColumn(QStringLiteral("考号"), QStringLiteral("examneeId"), 140);
    m_header.AddColumn(QStringLiteral("姓名"), QStringLiteral("name"), 120);
    m_header.AddColumn(QStringLiteral("剩余机会"), QStringLiteral("retryTimes"));
    m_header.AddColumn(QStringLiteral("状态"), QStringLiteral("onlineState"));
    m_header.AddColumn(QStringLiteral("开始时间"), QStringLiteral("loginTime"), 200);
    m_header.AddColumn(QStringLiteral("交卷时间"), QStringLiteral("leaveTime"), 200);
    m_header.AddColumn(QStringLiteral("终端IP"), QStringLiteral("clientIp"), 120);
    m_header.AddColumn(QStringLiteral("试卷状态"), QStringLiteral("paperStatus"), 200);
    m_header.AddColumn(QStringLiteral("加时(分钟)"), QStringLiteral("extraMinutes"), 80);
    // The import dialog looks for just these two columns by title; only examneeId is read from its
    // rows.
    m_importHeader.AddColumn(QStringLiteral("考号"), QStringLiteral("examneeId"));
    m_importHeader.AddColumn(QStringLiteral("姓名"), QStringLiteral("name"));

    m_model.setHeaderLabels(m_header.headerList());
    m_proxy->setSourceModel(&m_model);
    // Column -1 lets the search text match any column.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ListTable::numberRows(ui->tableView);
    ui->tableView->setModel(m_proxy);
    ui->tableView->sortByColumn(0, Qt::AscendingOrder);
    ListTable::styleHeader(ui->tableView);
    ListTable::paintTextCells(ui->tableView);
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, &ExamArrange::sortByHeader);
    connect(SearchBar::addTo(ui->toolBar), &QLineEdit::textChanged, this, &ExamArrange::filterRows);

    // Nothing is chosen yet, so both action groups start disabled.
    setExamActions(false);
    setRowActions(false);
    iniTree();
}

ExamArrange::~ExamArrange()
{
    delete ui;
}

void ExamArrange::setExamActions(bool enabled)
{
    for (QAction* action :
         {ui->actionEditExam, ui->actionDel, ui->actionAdd, ui->actionExcel, ui->actionScanCard, ui->actionMonitor})
        action->setEnabled(enabled);
}

void ExamArrange::setRowActions(bool enabled)
{
    for (QAction* action : {ui->actionRemove, ui->actionAgain, ui->actionCommit, ui->actionExtraTime})
        action->setEnabled(enabled);
}

void ExamArrange::iniTree()
{
    ExamTree::fillByPeriod(ui->treeWidget);
}

void ExamArrange::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // Period and other non-exam items only disable the exam actions; m_examId and the table keep
    // the last exam's data.
    if (!current || current->type() != ExamTree::ExamItem) {
        setExamActions(false);
        return;
    }
    m_examId = current->data(0, Qt::UserRole).toString();
    setExamActions(true);
    loadData();
}

void ExamArrange::loadData()
{
    // An unreachable service shows in the main window's status bar; the list stays empty.
    ExamRoster(m_examId).loadExaminees(m_header, &m_model);
    // Row actions need rows to act on, so an empty or failed load disables them.
    setRowActions(m_model.rowCount() > 0);
    ListTable::applyWidths(ui->tableView, m_header);
}

void ExamArrange::filterRows(const QString& text)
{
    ListTable::filter(m_proxy, text);
}

void ExamArrange::sortByHeader(int column)
{
    ui->tableView->horizontalHeader()->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_ascending = !m_ascending;
}

void ExamArrange::on_treeWidget_itemPressed(QTreeWidgetItem* item, int)
{
    // Only a right press on an exam item opens its menu; other presses go on to normal selection.
    if (QApplication::mouseButtons() != Qt::RightButton || !item || item->type() != ExamTree::ExamItem)
        return;
    QMenu menu;
    menu.setStyleSheet(Common::contextMenuStyle);
    menu.addAction(ui->actionEditExam);
    menu.addSeparator();
    menu.addAction(ui->actionDel);
    menu.exec(QCursor::pos());
}

void ExamArrange::on_tableView_pressed(const QModelIndex& index)
{
    // A right press on a valid cell opens the row menu, which also holds actionEditRetryTimes, an
    // action in neither enable group.
    if (QApplication::mouseButtons() != Qt::RightButton || !index.isValid())
        return;
    QMenu menu;
    menu.setStyleSheet(Common::contextMenuStyle);
    menu.addAction(ui->actionRemove);
    menu.addSeparator();
    menu.addAction(ui->actionEditRetryTimes);
    menu.addSeparator();
    menu.addActions({ui->actionAgain, ui->actionCommit, ui->actionExtraTime});
    menu.exec(QCursor::pos());
}

void ExamArrange::on_actionRemove_triggered()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    if (Prompt::question(this, QStringLiteral("询问"), QStringLiteral("确认要将所选考生移出考试吗？")) == QMessageBox::No)
        return;
    // The roster is reloaded even after a failure, so the table shows what the service actually
    // did.
    if (ExamRoster(m_examId).remove(ListTable::selectedIds(ui->tableView)) < 0)
        ServiceAlert::actionFailed(this, QStringLiteral("移出考生失败，请重试。"));
    loadData();
}

void ExamArrange::on_actionAgain_triggered()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    // RosterActions talks to the service itself; the table is reloaded only when it returns true.
    if (RosterActions::retake(this, m_examId, ListTable::selectedIds(ui->tableView)))
        loadData();
}

void ExamArrange::on_actionEditRetryTimes_triggered()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    bool ok = false;
    const int attempts = Prompt::getInt(this, QStringLiteral("修改考试机会"),
                                              QStringLiteral("修改选中人员的考试机会，请输入："), 1, 0, 100, 1, &ok);
    // Nothing is sent unless ok comes back true; the one value entered is applied to every
    // selected examinee.
    if (!ok)
        return;
    if (ExamRoster(m_examId).setAttempts(ListTable::selectedIds(ui->tableView), attempts) < 0)
        ServiceAlert::actionFailed(this, QStringLiteral("修改考试机会失败，请重试。"));
    loadData();
}

void ExamArrange::on_actionCommit_triggered()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    QStringList inExam;
    // The state cell is read through the proxy because the selection indexes the proxy's rows, not
    // m_model's. For example, selecting three rows of which one shows 考试中 hands in one id.
    for (const QModelIndex& row : ui->tableView->selectionModel()->selectedRows(0)) {
        if (m_proxy->index(row.row(), kStateColumn).data().toString() == kInExam)
            inExam << row.data().toString();
    }
    if (RosterActions::handIn(this, m_examId, inExam))
        loadData();
}

void ExamArrange::on_actionExtraTime_triggered()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    if (RosterActions::extraTime(this, m_examId, ListTable::selectedIds(ui->tableView)))
        loadData();
}

void ExamArrange::on_actionMonitor_triggered()
{
    QTreeWidgetItem* item = ui->treeWidget->currentItem();
    if (!item || item->type() != ExamTree::ExamItem)
        return;
    // The monitor is modeless and parented to this window; WA_DeleteOnClose frees it when it
    // closes, so no pointer to it is kept here.
    auto* monitor = new HallMonitor(m_examId, item->text(0), this);
    monitor->setAttribute(Qt::WA_DeleteOnClose);
    // The desk shows what the monitor changed once it is closed.
    connect(monitor, &QDialog::finished, this, &ExamArrange::loadData);
    monitor->show();
}

void ExamArrange::on_actionAdd_triggered()
{
    // Modal; the roster is reloaded after it closes whether or not anyone was enrolled.
    ExamAddExamnee dialog(m_examId, this);
    dialog.exec();
    loadData();
}

void ExamArrange::on_actionScanCard_triggered()
{
    ScanCardDlg dialog(this);
    dialog.exec();
}

void ExamArrange::on_actionExcel_triggered()
{
    TFmImport dialog(this);
    dialog.setHeader(m_importHeader);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The model belongs to the dialog, which lives in this stack frame, so rows stays valid to the
    // end of the method, after loadData included.
    const QStandardItemModel* rows = dialog.getFieldModelData();
    int idColumn = -1;
    // Columns are labelled by field name. If several are examneeId the last one wins; with none,
    // idColumn stays -1 and no ids are collected.
    for (int column = 0; column < rows->columnCount(); ++column) {
        if (rows->headerData(column, Qt::Horizontal).toString() == QLatin1String("examneeId"))
            idColumn = column;
    }
    QStringList ids;
    for (int row = 0; idColumn >= 0 && row < rows->rowCount(); ++row) {
        const QString id = rows->index(row, idColumn).data().toString();
        if (!id.isEmpty())
            ids << id;
    }
    const ExamRoster roster(m_examId);
    const int before = roster.enrolledCount();
    // The enrolled count is read before and after, so the number enrolled comes from the service
    // and not from ids. The result is -1 when the first count fails or a non-empty enrol fails.
    // With no ids nothing is sent, and the second count is simply read.
    const int after = before < 0 || (!ids.isEmpty() && roster.enrol(ids) < 0) ? -1 : roster.enrolledCount();
    loadData();
    // Not counted as skipped rows: the service did not take them.
    if (after < 0) {
        ServiceAlert::actionFailed(this, QStringLiteral("考生未能选入。"));
        return;
    }
    // Example: 10 rows, 30 enrolled before and 37 after gives 7 enrolled and 3 skipped. qMax keeps
    // a count that fell meanwhile from going negative.
    const int enrolled = qMax(0, after - before);
    Prompt::information(this, QStringLiteral("提示"),
                        QStringLiteral("共选入 %1 名考生，跳过 %2 行（未登记、已在本考试中或无考号）。")
                            .arg(enrolled)
                            .arg(rows->rowCount() - enrolled));
}

void ExamArrange::on_actionEditExam_triggered()
{
    QTreeWidgetItem* item = ui->treeWidget->currentItem();
    if (!item || item->type() != ExamTree::ExamItem)
        return;
    // Opened without a parent, and the tree is not reloaded afterwards; the dialog gets the exam
    // id stored in the item.
    ExamIssue dialog;
    dialog.setExamInfo(item->data(0, Qt::UserRole).toString());
    dialog.exec();
}

void ExamArrange::on_actionDel_triggered()
{
    QTreeWidgetItem* item = ui->treeWidget->currentItem();
    if (!item || item->type() != ExamTree::ExamItem)
        return;
    if (Prompt::question(this, QStringLiteral("询问"), QStringLiteral("确认要删除当前考试吗？")) == QMessageBox::No)
        return;
    // The item is deleted, and so taken out of the tree, only when the service reports at least
    // one row removed.
    if (ExamCatalog::remove(item->data(0, Qt::UserRole).toString()) > 0)
        delete item;
    else
        ServiceAlert::actionFailed(this, QStringLiteral("考试未能删除。"));
}

} // namespace Console
