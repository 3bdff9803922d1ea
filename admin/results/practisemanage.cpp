/*
 * Main window for practice banks. iniTree loads every store row into m_stores and builds the tree
 * from rows whose parent is "root", and bindStoreItem attaches children recursively under folders.
 * Choosing a bank stores its id in m_storeId and loads its members into m_model through
 * PracticeSql, shown via m_proxy. Right-click menus offer opening or closing the bank and adding
 * examinees, or removing selected members. m_storeId keeps the last bank chosen, so removing and
 * exporting still act on it after a folder is selected.
 */
#include "practisemanage.h"
#include "ui_practisemanage.h"

#include "customsortfilterproxy.h"
#include "examaddexamnee.h"
#include "kitset.h"
#include "listtable.h"
#include "practicesql.h"
#include "prompt.h"
#include "servicealert.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace Console {

namespace {
// Tree item types; the bank type also decides which actions are enabled and whether the
// right-click menu opens.
const int kBankItem = 1001;
const int kFolderItem = 1002;
// Holds a bank's flag text on its tree item so the menu can choose between open and close without
// a reload.
const int kFlagRole = Qt::UserRole + 1;
// These indexes follow the field order of PracticeSql::loadBanks.
const int kIdColumn = 0;
const int kNameColumn = 1;
const int kParentColumn = 2;
const int kTypeColumn = 3;
const int kFlagColumn = 4;

QIcon bankIcon(bool shared)
{
    return QIcon(shared ? QStringLiteral(":/res/opendatabase.png") : QStringLiteral(":/res/database16.ico"));
}

void stylePopup(QMenu& menu, const QString& name)
{
    menu.setObjectName(name);
    menu.setStyleSheet(QStringLiteral("background-color: rgb(218, 218, 218);"));
}
}

PractiseManage::PractiseManage(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::PractiseManage)
    , m_proxy(new CustomSortFilterProxy(this))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    ui->actionOpenShare->setEnabled(false);
    ui->actionAddIn->setEnabled(false);

    m_header.AddColumn(QStringLiteral("考号"), QStringLiteral("examneeId"));
    m_header.AddColumn(QStringLiteral("姓名"), QStringLiteral("name"));
    m_header.AddColumn(QStringLiteral("练习次数"), QStringLiteral("acount"));
    m_header.AddColumn(QStringLiteral("平均分"), QStringLiteral("avgscore"));
    m_header.AddColumn(QStringLiteral("最近一次练习时间"), QStringLiteral("recent"), 200);
    m_model.setNumberColumns({2, 3});
    m_proxy->setSourceModel(&m_model);
    ListTable::setUp(ui->tableView, m_proxy);
    ListTable::paintTextCells(ui->tableView);

    iniTree();
}

PractiseManage::~PractiseManage()
{
    delete ui;
}

QTreeWidgetItem* PractiseManage::newStoreItem(int row) const
{
    // Type "0" marks a bank; any other value makes a folder.
    const bool bank = m_stores.item(row, kTypeColumn)->text() == QLatin1String("0");
    auto* item = new QTreeWidgetItem(QStringList(m_stores.item(row, kNameColumn)->text()), bank ? kBankItem : kFolderItem);
    item->setData(0, Qt::UserRole, m_stores.item(row, kIdColumn)->text());
    if (bank) {
        const QString flag = m_stores.item(row, kFlagColumn)->text();
        item->setData(0, kFlagRole, flag);
        item->setIcon(0, bankIcon(flag == QLatin1String("1")));
    } else {
        item->setIcon(0, QIcon(QStringLiteral(":/res/folder16.png")));
    }
    return item;
}

void PractiseManage::iniTree()
{
    ui->treeWidget->clear();
    PracticeSql::loadBanks(&m_stores);
    for (int row = 0; row < m_stores.rowCount(); ++row) {
        // Only rows whose parent is "root" start the tree. A row whose parent is never reached
        // from a root row does not appear.
        if (m_stores.item(row, kParentColumn)->text() != QLatin1String("root"))
            continue;
        QTreeWidgetItem* item = newStoreItem(row);
        ui->treeWidget->addTopLevelItem(item);
        bindStoreItem(item);
    }
    ui->treeWidget->expandAll();
}

void PractiseManage::bindStoreItem(QTreeWidgetItem* item)
{
    const QString id = item->data(0, Qt::UserRole).toString();
    for (int row = 0; row < m_stores.rowCount(); ++row) {
        // A row listed as its own parent would recurse without end.
        if (m_stores.item(row, kParentColumn)->text() != id || m_stores.item(row, kIdColumn)->text() == id)
            continue;
        QTreeWidgetItem* child = newStoreItem(row);
        item->addChild(child);
        // Only folders are walked further; a bank never gets children.
        if (child->type() == kFolderItem)
            bindStoreItem(child);
    }
}

void PractiseManage::loadData()
{
    PracticeSql::loadMembers(m_storeId, m_header, &m_model);
    // Widths are applied after each load, since loading may rebuild the columns.
    ListTable::applyWidths(ui->tableView, m_header);
}

QTreeWidgetItem* PractiseManage::currentBank() const
{
    QTreeWidgetItem* item = ui->treeWidget->currentItem();
    return item && item->type() == kBankItem ? item : nullptr;
}

void PractiseManage::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // Open and add-in are enabled only for a bank. Choosing a folder leaves m_storeId and the
    // member list as they were.
    const bool bank = current && current->type() == kBankItem;
    ui->actionOpenShare->setEnabled(bank);
    ui->actionAddIn->setEnabled(bank);
    if (!bank)
        return;
    m_storeId = current->data(0, Qt::UserRole).toString();
    loadData();
}

void PractiseManage::on_treeWidget_itemPressed(QTreeWidgetItem* item, int)
{
    // itemPressed fires for any mouse button, so the menu is limited to right presses.
    if (!item || item->type() != kBankItem || QGuiApplication::mouseButtons() != Qt::RightButton)
        return;
    QMenu menu(this);
    stylePopup(menu, QStringLiteral("bankMenu"));
    // Offers open when the stored flag is anything other than "1", and close otherwise.
    menu.addAction(item->data(0, kFlagRole).toString() != QLatin1String("1") ? ui->actionOpenShare : ui->actionClose);
    menu.addSeparator();
    menu.addAction(ui->actionAddIn);
    menu.exec(QCursor::pos());
}

void PractiseManage::on_tableView_pressed(const QModelIndex& index)
{
    if (!index.isValid() || QGuiApplication::mouseButtons() != Qt::RightButton)
        return;
    QMenu menu(this);
    stylePopup(menu, QStringLiteral("memberMenu"));
    menu.addAction(ui->actionRemove);
    menu.exec(QCursor::pos());
}

void PractiseManage::on_actionOpenShare_triggered()
{
    if (Prompt::question(this, QStringLiteral("温馨提示"),
                         QStringLiteral("题库开放后所有考生均可练习使用。如果要定向开放，您可以关闭开放，然后将考生加入到练习即可。"),
                         QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    QTreeWidgetItem* bank = currentBank();
    if (!bank)
        return;
    // The icon changes only when the update touched a row.
    if (PracticeSql::setShared(bank->data(0, Qt::UserRole).toString(), true))
        bank->setIcon(0, bankIcon(true));
}

void PractiseManage::on_actionClose_triggered()
{
    QTreeWidgetItem* bank = currentBank();
    if (!bank)
        return;
    if (PracticeSql::setShared(bank->data(0, Qt::UserRole).toString(), false))
        bank->setIcon(0, bankIcon(false));
}

void PractiseManage::on_actionAddIn_triggered()
{
    if (m_storeId.isEmpty())
        return;
    // Modal; the member list is reloaded afterwards whether or not anything was added.
    ExamAddExamnee dialog(m_storeId, this);
    dialog.exec();
    loadData();
}

void PractiseManage::on_actionRemove_triggered()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    QStringList examneeIds;
    for (const QModelIndex& row : rows)
        examneeIds << m_proxy->index(row.row(), 0).data().toString();
    if (!PracticeSql::removeMembers(m_storeId, examneeIds))
        ServiceAlert::actionFailed(this, QStringLiteral("考生未能移除。"));
    // Reloaded even after a failure, so the list shows what the database really holds.
    loadData();
}

void PractiseManage::on_actionExport_triggered()
{
    if (m_storeId.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("请先选择题库。"));
        return;
    }
    const QString file = Prompt::getSaveFileName(this, QStringLiteral("数据导出"), QStringLiteral("./练习情况一览表.xlsx"),
                                                 QStringLiteral("Excel文档(*.xlsx)"));
    if (file.isEmpty())
        return;
    // Exports m_model, which holds the members of the last bank chosen.
    if (KitSet::exportExcel(file, QStringLiteral("练习情况一览表"), &m_model))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成."));
    else
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("导出失败."));
}

} // namespace Console
