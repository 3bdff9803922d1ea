#include "papermode.h"
#include "ui_papermode.h"

#include "common.h"
#include "datapipe.h"
#include "kitset.h"
#include "examissue.h"
#include "modeselectdlg.h"
#include "prompt.h"
#include "paperengin.h"
#include "paperview.h"
#include "tcolumnfloatspindelegate.h"
#include "tcolumnreadonlyidelegate.h"
#include "tcolumnspindelegate.h"
#include "templatecatalog.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QMenu>

namespace {
const int kParamAmountColumn = 3;
const int kParamScoreColumn = 4;
const int kParamSumColumn = 5;
const int kMixTotalColumn = 2;
const char* const kMenuStyle = "background-color: rgb(218, 218, 218);";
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
    m_paramHeader.AddColumn(QStringLiteral("题型ID"), "quesType", 0);
    m_paramHeader.AddColumn(QStringLiteral("题型名称"), "name", 100);
    m_paramHeader.AddColumn(QStringLiteral("可用题数"), "acount", 100);
    m_paramHeader.AddColumn(QStringLiteral("出题数"), "amount", 100);
    m_paramHeader.AddColumn(QStringLiteral("每题分数"), "score", 100);
    m_paramHeader.AddColumn(QStringLiteral("合计分数"), "sumscore", 100);
    m_mixHeader.AddColumn(QStringLiteral("试卷ID"), "modeId", 0);
    m_mixHeader.AddColumn(QStringLiteral("试卷名称"), "modeName", 400);
    m_mixHeader.AddColumn(QStringLiteral("分数"), "totalScore", 100);

    for (QAction* action : {ui->actionAdd, ui->actionDel, ui->actionGend, ui->actionPreview, ui->actionPublish})
        action->setEnabled(false);
    ui->grpPaper->hide();
    ui->btnAddPaper->hide();
    ui->btnRemovePaper->hide();
    ui->btnExtract->setEnabled(false);
    ui->btnSave->setEnabled(false);

    ui->tableView->setModel(&m_paramModel);
    ui->tableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int column : {0, 1, 2, kParamSumColumn})
        ui->tableView->setItemDelegateForColumn(column, m_readOnlyDelegate);
    ui->tableView->setItemDelegateForColumn(kParamAmountColumn, m_spinDelegate);
    ui->tableView->setItemDelegateForColumn(kParamScoreColumn, m_floatSpinDelegate);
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
    DataPipe::execQuery(QStringLiteral("select storeId,storeName,parentId,type from store_list"),
                        {"storeId", "storeName", "parentId", "type"}, &m_storeModel);
    DataPipe::execQuery(QStringLiteral("select modeId,modeName,storeId,totalscore from mode_list"),
                        {"modeId", "modeName", "storeId", "totalScore"}, &m_modeModel);
    ui->treeWidget->clear();
    QTreeWidgetItem root;
    root.setData(0, Qt::UserRole, QStringLiteral("root"));
    bindStoreItem(&root);
    ui->treeWidget->addTopLevelItems(root.takeChildren());

    auto* mixed = new QTreeWidgetItem(ui->treeWidget, MixedRootItem);
    mixed->setText(0, QStringLiteral("组合试卷"));
    mixed->setData(0, Qt::UserRole, TemplateCatalog::mixedStoreId());
    mixed->setIcon(0, QIcon(":/res/mixmode16.png"));
    bindModeItem(mixed);
    ui->treeWidget->expandAll();
}

void PaperMode::bindStoreItem(QTreeWidgetItem* folder)
{
    const QString folderId = folder->data(0, Qt::UserRole).toString();
    for (int row = 0; row < m_storeModel.rowCount(); ++row) {
        if (m_storeModel.index(row, 2).data().toString() != folderId)
            continue;
        const bool isFolder = m_storeModel.index(row, 3).data().toString() == "1";
        auto* item = new QTreeWidgetItem(folder, isFolder ? FolderItem : BankItem);
        item->setText(0, m_storeModel.index(row, 1).data().toString());
        item->setData(0, Qt::UserRole, m_storeModel.index(row, 0).data().toString());
        if (isFolder) {
            item->setIcon(0, QIcon(":/res/folder16.png"));
            bindStoreItem(item);
        } else {
            item->setIcon(0, QIcon(":/res/database16.ico"));
            bindModeItem(item);
        }
    }
}

void PaperMode::bindModeItem(QTreeWidgetItem* item)
{
    const QString storeId = item->data(0, Qt::UserRole).toString();
    for (int row = 0; row < m_modeModel.rowCount(); ++row) {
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
    item->setIcon(0, QIcon(":/res/whitepaper16.png"));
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
    ui->tableView->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < header.length(); ++i) {
        ui->tableView->setColumnHidden(i, header.width(i) == 0);
        if (header.width(i) > 0)
            ui->tableView->setColumnWidth(i, header.width(i));
    }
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
    m_paramModel.clear();
    DataPipe::execQuery(TemplateCatalog::ordinaryParamsQuery(m_modeId), m_paramHeader.headerList(),
                        m_paramHeader.fieldList(), &m_paramModel);
    showTable(m_paramHeader, true);
    showTotal(kParamSumColumn);
}

void PaperMode::loadMixModeData()
{
    m_paramModel.clear();
    DataPipe::execQuery(TemplateCatalog::mixedMembersQuery(m_modeId), m_mixHeader.headerList(),
                        m_mixHeader.fieldList(), &m_paramModel);
    showTable(m_mixHeader, false);
    showTotal(kMixTotalColumn);
}

void PaperMode::loadDefaultPaperData()
{
    m_paramModel.clear();
    DataPipe::execQuery(TemplateCatalog::defaultParamsQuery(m_modeId), m_paramHeader.headerList(),
                        m_paramHeader.fieldList(), &m_paramModel);
    showTable(m_paramHeader, false);
    showTotal(kParamSumColumn);
}

void PaperMode::do_currentChanged(const QModelIndex&, const QModelIndex& previous)
{
    if (ui->tableView->editTriggers() == QAbstractItemView::NoEditTriggers || m_paramModel.columnCount() < 5)
        return;
    if (previous.column() != kParamAmountColumn && previous.column() != kParamScoreColumn)
        return;
    ui->txtTotalScore->setText(TemplateCatalog::scoreText(TemplateCatalog::recalculate(&m_paramModel)));
}

void PaperMode::on_btnSave_clicked()
{
    QStringList batch;
    if (m_storeId != TemplateCatalog::mixedStoreId() && m_modeId != m_storeId)
        batch = TemplateCatalog::paramUpdateStatements(&m_paramModel, m_modeId);
    batch << TemplateCatalog::templateUpdateStatement(m_modeId, ui->txtModeName->text(), ui->txtTotalScore->text());
    if (DataPipe::execBatCommand(batch) < 0) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("保存失败"));
        return;
    }
    if (QTreeWidgetItem* item = ui->treeWidget->currentItem())
        item->setText(0, ui->txtModeName->text());
    Prompt::information(this, QStringLiteral("提示"), QStringLiteral("保存成功"));
}

void PaperMode::on_btnExtract_clicked()
{
    const QStringList batch = TemplateCatalog::resetParamStatements(m_modeId, m_storeId);
    qDebug() << batch;
    DataPipe::execBatCommand(batch);
    loadModeData();
}

void PaperMode::on_actionAdd_triggered()
{
    QTreeWidgetItem* current = ui->treeWidget->currentItem();
    if (!current || m_storeId.isEmpty())
        return;
    if (current->type() == BankItem) {
        m_storeId = current->data(0, Qt::UserRole).toString();
        addNewTemplate(current, QStringLiteral("%1试卷(%2)").arg(current->text(0)).arg(current->childCount() + 1), true);
    } else if (current->type() == MixedRootItem) {
        m_storeId = TemplateCatalog::mixedStoreId();
        addNewTemplate(current, QStringLiteral("新%1(%2)").arg(current->text(0)).arg(current->childCount() + 1), false);
    }
}

void PaperMode::addNewTemplate(QTreeWidgetItem* parent, const QString& name, bool ordinary)
{
    const QString modeId = Common::createUuid();
    QStringList batch{TemplateCatalog::insertTemplateStatement(modeId, name, m_storeId)};
    if (ordinary)
        batch << TemplateCatalog::resetParamStatements(modeId, m_storeId).last();
    if (DataPipe::execBatCommand(batch) < 0) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("新建试卷失败。"));
        return;
    }
    m_modeId = modeId;
    QTreeWidgetItem* item = addTemplateItem(parent, modeId, name);
    parent->setExpanded(true);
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
    if (m_modeId == m_storeId) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("默认试卷不能删除。"));
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前所选择的题目吗?")) == QMessageBox::No)
        return;
    if (DataPipe::execBatCommand(TemplateCatalog::deleteTemplateStatements(m_modeId)) < 0)
        return;
    delete current;
}

void PaperMode::on_btnAddPaper_clicked()
{
    ModeSelectDlg dialog(m_modeId, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList members;
    for (const QString& entry : dialog.selectedItems())
        members << entry.section('|', 0, 0);
    DataPipe::execBatCommand(TemplateCatalog::addMemberStatements(m_modeId, members));
    loadMixModeData();
}

void PaperMode::on_btnRemovePaper_clicked()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("当前未选择任何记录。"));
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定移除吗?")) == QMessageBox::No)
        return;
    QStringList members;
    for (const QModelIndex& row : rows)
        members << m_paramModel.index(row.row(), 0).data().toString();
    DataPipe::execBatCommand(TemplateCatalog::removeMemberStatements(m_modeId, members));
    loadMixModeData();
}

void PaperMode::on_actionGend_triggered()
{
    bool ok = false;
    const int copies = Prompt::getInt(this, QStringLiteral("固化试卷"), QStringLiteral("请输入固化份数："), 1, 1, 99, 1, &ok);
    if (!ok)
        return;
    const double total = ui->txtTotalScore->text().toDouble();
    for (int i = 0; i < copies; ++i)
        TemplateCatalog::fixPaper(m_modeId, m_storeId, ui->txtModeName->text(), total);
    bindModePaperList();
}

void PaperMode::bindModePaperList()
{
    ui->listPaper->clear();
    QStandardItemModel papers;
    DataPipe::execQuery(QStringLiteral("select paperid,modeId from mode_paper where modeid='%1'").arg(KitSet::sqlText(m_modeId)),
                        {"paperId", "modeId"}, &papers);
    for (int row = 0; row < papers.rowCount(); ++row) {
        auto* item = new QListWidgetItem(QIcon(":/res/paper128.png"), QString(), ui->listPaper);
        item->setData(Qt::UserRole, papers.index(row, 0).data().toString());
    }
    ui->grpPaper->setVisible(papers.rowCount() > 0);
}

void PaperMode::viewFixedPaper(const QListWidgetItem* item)
{
    showPaperView(DataPipe::cryptReadXml(
        TemplateCatalog::fixedPaperPath(m_modeId, item->data(Qt::UserRole).toString())));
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
}

void PaperMode::on_actionPreview_triggered()
{
    showPaperView(DataPipe::createPaper(m_modeId, m_storeId, QString()));
}

void PaperMode::showPaperView(QDomDocument doc)
{
    const QString html = PaperEngin::htmlPreviewRender(doc, ui->txtModeName->text());
    auto* view = new PaperView(std::move(doc));
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setHtml(html);
    view->showMaximized();
}

void PaperMode::on_actionPublish_triggered()
{
    ExamIssue dialog(m_modeId, m_storeId, ui->txtModeName->text());
    dialog.exec();
}

void PaperMode::on_treeWidget_itemPressed(QTreeWidgetItem* item, int)
{
    if (QApplication::mouseButtons() != Qt::RightButton || !item)
        return;
    QMenu menu;
    menu.setStyleSheet(kMenuStyle);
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
