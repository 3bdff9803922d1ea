/*
 * Edits paper templates through a tree of question-bank folders, banks and their templates, plus
 * one root holding the mixed templates, whose members are other templates. The tree's current item
 * decides which buttons and actions are live and loads the one table model, m_paramModel, with an
 * ordinary template's parameters, a bank default template's parameters or a mixed template's
 * members; saving, totals and member removal all read that model. m_storeId and m_modeId, set from
 * the tree selection and when a template is added, are the ids that every TemplateCatalog call
 * uses. The fixed papers of the selected template are listed under the table and open in a
 * PaperView.
 */
#include "papermode.h"
#include "ui_papermode.h"

#include "common.h"
#include "examissue.h"
#include "listtable.h"
#include "modeselectdlg.h"
#include "paperrender.h"
#include "paperview.h"
#include "prompt.h"
#include "servicealert.h"
#include "stepprogress.h"
#include "tcolumnfloatspindelegate.h"
#include "tcolumnreadonlyidelegate.h"
#include "tcolumnspindelegate.h"
#include "templatecatalog.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace Console {

namespace {
// Parameter-table columns: amount and score are typed in, and the sum column is the one showTotal
// adds up.
const int kParamAmountColumn = 3;
const int kParamScoreColumn = 4;
const int kParamSumColumn = 5;
// In a mixed template's member table, column 2 holds each member's total.
const int kMixTotalColumn = 2;
}

PaperMode::PaperMode(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::PaperMode)
    , m_readOnlyDelegate(new TColumnReadOnlyIDelegate(this))
    , m_spinDelegate(new TColumnSpinDelegate(this))
    , m_floatSpinDelegate(new TColumnFloatSpinDelegate(this))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    m_paramHeader = TemplateCatalog::paramColumns();
    m_mixHeader = TemplateCatalog::memberColumns();

    // Nothing is selected yet; on_treeWidget_currentItemChanged turns these on by item type.
    for (QAction* action : {ui->actionAdd, ui->actionDel, ui->actionGend, ui->actionPreview, ui->actionPublish})
        action->setEnabled(false);
    ui->grpPaper->hide();
    ui->btnAddPaper->hide();
    ui->btnRemovePaper->hide();
    ui->btnExtract->setEnabled(false);
    ui->btnSave->setEnabled(false);

    ui->tableView->setModel(&m_paramModel);
    ui->tableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Columns 0 to 2 and the sum are display-only; amount takes whole numbers and score decimals
    // through their spin delegates.
    for (int column : {0, 1, 2, kParamSumColumn})
        ui->tableView->setItemDelegateForColumn(column, m_readOnlyDelegate);
    ui->tableView->setItemDelegateForColumn(kParamAmountColumn, m_spinDelegate);
    ui->tableView->setItemDelegateForColumn(kParamScoreColumn, m_floatSpinDelegate);
    // Fires when the current cell moves, so the total is recalculated once an amount or score cell
    // is left after typing.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PaperMode::do_currentChanged);
    iniTree();
}

PaperMode::~PaperMode()
{
    delete ui;
}

void PaperMode::iniTree()
{
    TemplateCatalog::loadBanks(&m_storeModel);
    TemplateCatalog::loadTemplates(&m_modeModel);
    ui->treeWidget->clear();
    // A stack item with id "root" collects the rows whose parent column is "root"; takeChildren
    // moves them into the tree, so the temporary item holds no children when it is destroyed.
    QTreeWidgetItem root;
    root.setData(0, Qt::UserRole, QStringLiteral("root"));
    bindStoreItem(&root);
    ui->treeWidget->addTopLevelItems(root.takeChildren());

    // Its id is TemplateCatalog::mixedStoreId(), so bindModeItem hangs the templates stored under
    // that id, the mixed ones, beneath it.
    auto* mixed = new QTreeWidgetItem(ui->treeWidget, MixedRootItem);
    mixed->setText(0, QStringLiteral("组合试卷"));
    mixed->setData(0, Qt::UserRole, TemplateCatalog::mixedStoreId());
    mixed->setIcon(0, QIcon(QStringLiteral(":/res/mixmode16.png")));
    bindModeItem(mixed);
    ui->treeWidget->expandAll();
}

void PaperMode::bindStoreItem(QTreeWidgetItem* folder)
{
    // Each bank row whose column 2 equals this item's id becomes a child; column 3 equal to "1"
    // marks a folder, which is filled by recursing, and any other row is a bank that receives its
    // templates. Every call scans all rows.
    const QString folderId = folder->data(0, Qt::UserRole).toString();
    for (int row = 0; row < m_storeModel.rowCount(); ++row) {
        if (m_storeModel.index(row, 2).data().toString() != folderId)
            continue;
        const bool isFolder = m_storeModel.index(row, 3).data().toString() == QStringLiteral("1");
        auto* item = new QTreeWidgetItem(folder, isFolder ? FolderItem : BankItem);
        item->setText(0, m_storeModel.index(row, 1).data().toString());
        item->setData(0, Qt::UserRole, m_storeModel.index(row, 0).data().toString());
        if (isFolder) {
            item->setIcon(0, QIcon(QStringLiteral(":/res/folder16.png")));
            bindStoreItem(item);
        } else {
            item->setIcon(0, QIcon(QStringLiteral(":/res/database16.ico")));
            bindModeItem(item);
        }
    }
}

void PaperMode::bindModeItem(QTreeWidgetItem* item)
{
    const QString storeId = item->data(0, Qt::UserRole).toString();
    for (int row = 0; row < m_modeModel.rowCount(); ++row) {
        // Templates are matched to their bank by column 2 of the template model.
        if (m_modeModel.index(row, 2).data().toString() == storeId)
            addTemplateItem(item, m_modeModel.index(row, 0).data().toString(),
                            m_modeModel.index(row, 1).data().toString());
    }
}

QTreeWidgetItem* PaperMode::addTemplateItem(QTreeWidgetItem* parent, const QString& modeId, const QString& name)
{
    auto* item = new QTreeWidgetItem(parent, TemplateItem);
    item->setText(0, name);
    item->setData(0, Qt::UserRole, modeId);
    item->setIcon(0, QIcon(QStringLiteral(":/res/whitepaper16.png")));
    return item;
}

void PaperMode::setTemplateActions(bool add, bool others)
{
    ui->actionAdd->setEnabled(add);
    for (QAction* action : {ui->actionDel, ui->actionGend, ui->actionPreview, ui->actionPublish})
        action->setEnabled(others);
}

void PaperMode::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    ui->btnExtract->show();
    ui->btnAddPaper->hide();
    ui->btnRemovePaper->hide();
    // Without a current item the type is 0, which falls through to the last branch and disables
    // everything.
    const int type = current ? current->type() : 0;
    if (type == BankItem) {
        m_storeId = current->data(0, Qt::UserRole).toString();
        ui->txtStoreName->setText(current->text(0));
        ui->btnExtract->setEnabled(false);
        ui->btnSave->setEnabled(false);
        setTemplateActions(true, false);
        ui->grpPaper->hide();
    } else if (type == TemplateItem) {
        QTreeWidgetItem* parent = current->parent();
        m_storeId = parent->data(0, Qt::UserRole).toString();
        ui->txtStoreName->setText(parent->text(0));
        m_modeId = current->data(0, Qt::UserRole).toString();
        ui->txtModeName->setText(current->text(0));
        ui->actionAdd->setEnabled(false);
        ui->actionPreview->setEnabled(true);
        ui->actionPublish->setEnabled(true);
        // A template whose id equals its bank's id is the bank's default paper: the whole bank,
        // shown read-only, with no extraction, deletion or fixing.
        if (m_modeId == m_storeId) {
            ui->grpPaper->hide();
            ui->actionDel->setEnabled(false);
            ui->actionGend->setEnabled(false);
            ui->btnExtract->setEnabled(false);
            ui->btnSave->setEnabled(true);
            ui->labnotice->setText(QStringLiteral("默认试卷：将整个题库作为试卷,可实现一题一分，在录入题目时请注意给每道题设置分数。"));
            loadDefaultPaperData();
        } else if (m_storeId != TemplateCatalog::mixedStoreId()) {
            ui->btnExtract->setEnabled(true);
            ui->btnSave->setEnabled(true);
            ui->actionDel->setEnabled(true);
            ui->actionGend->setEnabled(true);
            ui->labnotice->clear();
            loadModeData();
            bindModePaperList();
        } else {
            ui->btnExtract->hide();
            ui->btnAddPaper->show();
            ui->btnRemovePaper->show();
            ui->btnAddPaper->setEnabled(true);
            ui->btnRemovePaper->setEnabled(true);
            ui->btnSave->setEnabled(true);
            ui->actionDel->setEnabled(true);
            ui->actionGend->setEnabled(true);
            ui->labnotice->setText(QStringLiteral("组合试卷：将多个试卷组合成一份试卷中，实现跨题库出题。您可以先建立普通试卷，再选入到组合试卷中来。"));
            loadMixModeData();
            bindModePaperList();
        }
    } else if (type == MixedRootItem) {
        m_storeId = TemplateCatalog::mixedStoreId();
        ui->txtStoreName->setText(QStringLiteral("组合试卷"));
        setTemplateActions(true, false);
        ui->grpPaper->hide();
        ui->btnExtract->hide();
        ui->btnAddPaper->show();
        ui->btnRemovePaper->show();
        // Members belong to a mixed template, not to the root: pick one first.
        ui->btnAddPaper->setEnabled(false);
        ui->btnRemovePaper->setEnabled(false);
        ui->btnSave->setEnabled(false);
        ui->labnotice->setText(QStringLiteral("组合试卷:将多个普通试卷组合到一份试卷中，实现跨题库出题。您可以先建立普通试卷，再加入到组合试卷中来。"));
    } else {
        setTemplateActions(false, false);
        ui->grpPaper->hide();
        for (QWidget* widget : {ui->btnExtract, ui->btnSave, ui->btnAddPaper, ui->btnRemovePaper})
            widget->setEnabled(false);
        ui->labnotice->clear();
    }
}

void PaperMode::showTable(const TableHeader& header, bool editable)
{
    // The edit triggers chosen here are what do_currentChanged checks to tell an editable
    // parameter table from a read-only one.
    ui->tableView->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    QList<int> widths;
    for (int i = 0; i < header.length(); ++i)
        widths.append(header.width(i));
    ListTable::setColumnWidths(ui->tableView, widths);
}

void PaperMode::showTotal(int column)
{
    double total = 0;
    for (int row = 0; row < m_paramModel.rowCount(); ++row)
        total += m_paramModel.index(row, column).data().toString().toDouble();
    ui->txtTotalScore->setText(TemplateCatalog::scoreText(total));
}

void PaperMode::loadModeData()
{
    TemplateCatalog::loadParams(m_modeId, &m_paramModel);
    showTable(m_paramHeader, true);
    showTotal(kParamSumColumn);
}

void PaperMode::loadMixModeData()
{
    TemplateCatalog::loadMembers(m_modeId, &m_paramModel);
    showTable(m_mixHeader, false);
    showTotal(kMixTotalColumn);
}

void PaperMode::loadDefaultPaperData()
{
    TemplateCatalog::loadDefaultParams(m_modeId, &m_paramModel);
    showTable(m_paramHeader, false);
    showTotal(kParamSumColumn);
}

void PaperMode::do_currentChanged(const QModelIndex&, const QModelIndex& previous)
{
    // Only an editable table with at least 5 columns is a parameter table; member and default
    // tables are skipped.
    if (ui->tableView->editTriggers() == QAbstractItemView::NoEditTriggers || m_paramModel.columnCount() < 5)
        return;
    if (previous.column() != kParamAmountColumn && previous.column() != kParamScoreColumn)
        return;
    // TemplateCatalog::recalculate works on the model and returns the total that is shown.
    ui->txtTotalScore->setText(TemplateCatalog::scoreText(TemplateCatalog::recalculate(&m_paramModel)));
}

void PaperMode::commitOpenEditor()
{
    const QModelIndex current = ui->tableView->currentIndex();
    // indexWidget gives the open editor for that cell, if any; its value is not yet in the model
    // until setModelData writes it.
    QWidget* editor = ui->tableView->indexWidget(current);
    if (!editor)
        return;
    ui->tableView->itemDelegateForIndex(current)->setModelData(editor, &m_paramModel, current);
    // Leaving the cell closes its editor.
    ui->tableView->setCurrentIndex(current.siblingAtColumn(1));
}

void PaperMode::on_btnSave_clicked()
{
    // Ordinary means neither a mixed nor a default template; only then is the parameter model
    // passed to save, otherwise nullptr.
    const bool ordinary = m_storeId != TemplateCatalog::mixedStoreId() && m_modeId != m_storeId;
    // A value still in its cell editor counts as typed.
    if (ordinary)
        commitOpenEditor();
    // The total goes in from the shown text and comes back through the pointer; the returned value
    // replaces what is shown.
    double total = ui->txtTotalScore->text().toDouble();
    if (!TemplateCatalog::save(m_modeId, ui->txtModeName->text(), ordinary ? &m_paramModel : nullptr, &total)) {
        ServiceAlert::actionFailed(this, QStringLiteral("保存失败"));
        return;
    }
    ui->txtTotalScore->setText(TemplateCatalog::scoreText(total));
    if (QTreeWidgetItem* item = ui->treeWidget->currentItem())
        item->setText(0, ui->txtModeName->text());
    Prompt::information(this, QStringLiteral("提示"), QStringLiteral("保存成功"));
}

void PaperMode::on_btnExtract_clicked()
{
    // The table is reloaded even after a failed reset, so it shows what the service still holds.
    if (!TemplateCatalog::resetParams(m_modeId, m_storeId))
        ServiceAlert::actionFailed(this, QStringLiteral("试卷参数未能重置。"));
    loadModeData();
}

void PaperMode::on_actionAdd_triggered()
{
    QTreeWidgetItem* current = ui->treeWidget->currentItem();
    if (!current || m_storeId.isEmpty())
        return;
    if (current->type() == BankItem) {
        m_storeId = current->data(0, Qt::UserRole).toString();
        // The new name counts the bank's existing children: a bank "数学" with two templates gives
        // "数学试卷(3)".
        addNewTemplate(current, QStringLiteral("%1试卷(%2)").arg(current->text(0)).arg(current->childCount() + 1), true);
    } else if (current->type() == MixedRootItem) {
        m_storeId = TemplateCatalog::mixedStoreId();
        addNewTemplate(current, QStringLiteral("新%1(%2)").arg(current->text(0)).arg(current->childCount() + 1), false);
    }
}

void PaperMode::addNewTemplate(QTreeWidgetItem* parent, const QString& name, bool ordinary)
{
    // The tree item is added only after the service has created the template under this new id.
    const QString modeId = Common::createUuid();
    if (!TemplateCatalog::createTemplate(modeId, name, m_storeId, ordinary)) {
        ServiceAlert::actionFailed(this, QStringLiteral("新建试卷失败。"));
        return;
    }
    m_modeId = modeId;
    QTreeWidgetItem* item = addTemplateItem(parent, modeId, name);
    parent->setExpanded(true);
    // Becoming current runs on_treeWidget_currentItemChanged for the new item, which also sets the
    // ids and loads its table.
    ui->treeWidget->setCurrentItem(item);
    ui->txtModeName->setText(name);
    if (ordinary) {
        loadModeData();
        ui->btnExtract->setEnabled(true);
        ui->btnSave->setEnabled(true);
    }
}

void PaperMode::on_actionDel_triggered()
{
    QTreeWidgetItem* current = ui->treeWidget->currentItem();
    if (!current || current->type() != TemplateItem)
        return;
    // Checks go in this order: the default template is never deleted, then use by exams is looked
    // up, and a failed lookup also stops deletion.
    if (m_modeId == m_storeId) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("默认试卷不能删除。"));
        return;
    }
    QStringList exams;
    if (!TemplateCatalog::examsUsing(m_modeId, &exams)) {
        ServiceAlert::actionFailed(this, QStringLiteral("无法确认试卷是否正被考试使用，试卷未删除。"));
        return;
    }
    if (!exams.isEmpty()) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("试卷正被以下考试使用，不能删除：\n%1\n请待这些考试转入历史考试后再删除。")
                            .arg(exams.join(QLatin1Char('\n'))));
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前所选择的题目吗?")) != QMessageBox::Yes)
        return;
    if (!TemplateCatalog::deleteTemplate(m_modeId)) {
        ServiceAlert::actionFailed(this, QStringLiteral("试卷删除失败。"));
        return;
    }
    // The tree item goes only after the service has deleted the template.
    delete current;
}

void PaperMode::on_btnAddPaper_clicked()
{
    ModeSelectDlg dialog(m_modeId, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList members;
    for (const QString& entry : dialog.selectedItems())
        members << entry.section(QLatin1Char('|'), 0, 0);
    if (!TemplateCatalog::addMembers(m_modeId, members))
        ServiceAlert::actionFailed(this, QStringLiteral("试卷未能添加。"));
    // Reloaded whether or not adding succeeded, so the table matches the service.
    loadMixModeData();
}

void PaperMode::on_btnRemovePaper_clicked()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    // Only a No answer stops the removal.
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定移除吗?")) == QMessageBox::No)
        return;
    QStringList members;
    for (const QModelIndex& row : rows)
        members << m_paramModel.index(row.row(), 0).data().toString();
    if (!TemplateCatalog::removeMembers(m_modeId, members))
        ServiceAlert::actionFailed(this, QStringLiteral("试卷未能移除。"));
    loadMixModeData();
}

void PaperMode::on_actionGend_triggered()
{
    bool ok = false;
    // One to 99 copies, 1 by default; a cancelled prompt leaves ok false.
    const int copies = Prompt::getInt(this, QStringLiteral("固化试卷"), QStringLiteral("请输入固化份数："), 1, 1, 99, 1, &ok);
    if (!ok)
        return;
    const double total = ui->txtTotalScore->text().toDouble();
    StepProgress progress(this, QStringLiteral("正在固化试卷……"), copies);
    // fixPapers returns how many papers were stored, stopping early when progress.check() reports
    // a cancel.
    const int fixed =
        TemplateCatalog::fixPapers(m_modeId, m_storeId, ui->txtModeName->text(), total, copies, progress.check());
    // The list is rebuilt before any report, so papers fixed before a failure or cancel still
    // appear.
    bindModePaperList();
    if (fixed == copies)
        return;
    // Each paper is stored whole with its row or not at all.
    const QString counts = QStringLiteral("已固化%1份，其余%2份未固化。").arg(fixed).arg(copies - fixed);
    if (progress.wasCancelled())
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("固化试卷已取消：") + counts);
    else
        ServiceAlert::actionFailed(this, QStringLiteral("固化试卷失败：") + counts);
}

void PaperMode::bindModePaperList()
{
    ui->listPaper->clear();
    const QStringList papers = TemplateCatalog::fixedPaperIds(m_modeId);
    for (const QString& paperId : papers) {
        // One icon per fixed paper, with no text; the paper id sits in the user role for viewing
        // and deletion.
        auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/res/paper128.png")), QString(), ui->listPaper);
        item->setData(Qt::UserRole, paperId);
    }
    // The group is shown only while the template has fixed papers.
    ui->grpPaper->setVisible(!papers.isEmpty());
}

void PaperMode::viewFixedPaper(const QListWidgetItem* item)
{
    showPaperView(TemplateCatalog::readFixedPaper(m_modeId, item->data(Qt::UserRole).toString()),
                  QStringLiteral("试卷无法读取。"));
}

void PaperMode::on_btnViewPaper_clicked()
{
    if (QListWidgetItem* item = ui->listPaper->currentItem())
        viewFixedPaper(item);
}

void PaperMode::on_listPaper_itemDoubleClicked(QListWidgetItem* item)
{
    viewFixedPaper(item);
}

void PaperMode::on_btnDelPaper_clicked()
{
    QListWidgetItem* item = ui->listPaper->currentItem();
    if (!item)
        return;
    if (Prompt::question(this, QStringLiteral("询问"), QStringLiteral("确认要删除当前试卷吗？")) == QMessageBox::No)
        return;
    if (TemplateCatalog::deleteFixedPaper(m_modeId, item->data(Qt::UserRole).toString()))
        delete item;
    else
        ServiceAlert::actionFailed(this, QStringLiteral("试卷未能删除。"));
}

void PaperMode::on_actionPreview_triggered()
{
    showPaperView(TemplateCatalog::composePreview(m_modeId, m_storeId), QStringLiteral("试卷未能生成。"));
}

void PaperMode::showPaperView(const QByteArray& paper, const QString& failure)
{
    // Pages come from the service's bytes and carry the template name as shown.
    PreviewPages pages(paper, ui->txtModeName->text());
    // No empty viewer for a paper the service did not give.
    if (pages.count() == 0) {
        ServiceAlert::actionFailed(this, failure);
        return;
    }
    // The view has no parent and deletes itself on close, so each call opens an independent
    // window.
    auto* view = new PaperView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setPages(std::move(pages));
    view->showMaximized();
}

void PaperMode::on_actionPublish_triggered()
{
    // Publishing uses the ids and name of the template selected in the tree.
    ExamIssue dialog(m_modeId, m_storeId, ui->txtModeName->text());
    dialog.exec();
}

void PaperMode::on_treeWidget_itemPressed(QTreeWidgetItem* item, int)
{
    // Only a right-button press opens a menu; other presses just select.
    if (QApplication::mouseButtons() != Qt::RightButton || !item)
        return;
    QMenu menu;
    menu.setStyleSheet(Common::contextMenuStyle);
    // The menu reuses the window's actions, so they stay enabled or disabled as the current item
    // set them; folders get no menu.
    if (item->type() == BankItem || item->type() == MixedRootItem) {
        menu.addAction(ui->actionAdd);
    } else if (item->type() == TemplateItem) {
        menu.addAction(ui->actionDel);
        menu.addSeparator();
        menu.addActions({ui->actionGend, ui->actionPreview, ui->actionPublish});
    } else {
        return;
    }
    menu.exec(QCursor::pos());
}

} // namespace Console
