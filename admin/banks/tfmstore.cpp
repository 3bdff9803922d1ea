/*
 * Main window that lists the question banks and folders of one catalog folder as icons and runs
 * catalog actions on them through BankCatalog. Each list item carries its id, password, type and
 * last stored name in item data roles. loadData rebuilds the list for m_folderId, and entering a
 * folder or going back to the root changes m_folderId and reloads. The count labels show
 * m_detailId, the entry last pressed, and are refreshed after copying, importing, deleting and
 * question edits. Renames arrive through itemChanged, so the code blocks the list's signals
 * whenever it changes an item itself.
 */
#include "tfmstore.h"
#include "ui_tfmstore.h"

#include "bankcatalog.h"
#include "common.h"
#include "kitset.h"
#include "prompt.h"
#include "questionimport.h"
#include "questionstore.h"
#include "servicealert.h"
#include "stepprogress.h"
#include "storebatcreatedlg.h"
#include "subjectattach.h"
#include "subjectcopydlg.h"
#include "tfmimport.h"
#include "tfmsubject.h"

#include <QCursor>
#include <QGuiApplication>
#include <QListWidgetItem>
#include <QMenu>
#include <QSignalBlocker>

namespace Console {

namespace {
// Item data roles used alongside Qt::UserRole, which holds the id.
const int kPasswordRole = Qt::UserRole + 1;
const int kTypeRole = Qt::UserRole + 2;
// The name as stored, to go back to when a rename is refused.
const int kNameRole = Qt::UserRole + 3;
// The type value of a folder; any other value is a bank, and new banks get "0".
const QString kFolderType = QStringLiteral("1");

bool isFolder(const QListWidgetItem* item)
{
    return item->data(kTypeRole).toString() == kFolderType;
}

QString idOf(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toString();
}
} // namespace

TFmStore::TFmStore(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TFmStore)
    , m_folderId(BankCatalog::rootId)
    , m_bankIcon(QStringLiteral(":/res/database32px.png"))
    , m_folderIcon(QStringLiteral(":/res/folder32.png"))
    , m_lockedIcon(QStringLiteral(":/res/lockedStore.png"))
{
    ui->setupUi(this);
    ui->listWidget->setViewMode(QListView::IconMode);
    ui->listWidget->setSpacing(6);
    ui->listWidget->setEditTriggers(QAbstractItemView::SelectedClicked);
    ui->actionDelete->setEnabled(false);
    ui->actionCopy->setEnabled(false);
    ui->actionExport->setEnabled(false);
    loadData();
}

TFmStore::~TFmStore()
{
    delete ui;
}

QIcon TFmStore::entryIcon(const QString& type, const QString& password) const
{
    // A folder gets the folder icon whatever its password; a bank gets the locked icon when its
    // password is non-empty.
    if (type == kFolderType)
        return m_folderIcon;
    return password.isEmpty() ? m_bankIcon : m_lockedIcon;
}

QListWidgetItem* TFmStore::newEntry(const QString& storeId, const QString& name, const QString& type,
                                    const QString& password) const
{
    // Filled before it joins the list, so building it is not taken for a rename.
    auto* item = new QListWidgetItem(entryIcon(type, password), name);
    item->setData(Qt::UserRole, storeId);
    item->setData(kPasswordRole, password);
    item->setData(kTypeRole, type);
    item->setData(kNameRole, name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    return item;
}

void TFmStore::loadData()
{
    // loadFolder fills m_model, and columns 0, 1, 2 and 4 supply the id, name, type and password
    // of each entry.
    BankCatalog::loadFolder(m_folderId, &m_model);
    ui->listWidget->clear();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const auto text = [this, row](int column) { return m_model.index(row, column).data().toString(); };
        ui->listWidget->addItem(newEntry(text(0), text(1), text(2), text(4)));
    }
}

void TFmStore::loadStoreDetail(const QString& storeId)
{
    // Each key of the details map fills one label; a key the map lacks shows the fallback chosen
    // below.
    const QList<QPair<QString, QLabel*>> labels{
        {QStringLiteral("totalcount"), ui->labTotalCount}, {QStringLiteral("totalscore"), ui->labTotalScore},
        {QStringLiteral("1"), ui->labSingleCount},         {QStringLiteral("2"), ui->labMultiCount},
        {QStringLiteral("3"), ui->labJudgeCount},          {QStringLiteral("4"), ui->labFillCount},
        {QStringLiteral("6"), ui->labReplyCount}};
    // An empty id (a folder) has no question table. Without the service the counts are
    // unknown, not zero.
    m_detailId = storeId;
    const QMap<QString, QString> values = storeId.isEmpty() ? QMap<QString, QString>() : BankCatalog::details(storeId);
    const QString unknown = ServiceAlert::unreachable() ? QStringLiteral("-") : QStringLiteral("0");
    for (const auto& label : labels)
        label.second->setText(values.value(label.first, unknown));
}

int TFmStore::getChildrenCount(const QString& storeId)
{
    return BankCatalog::childrenCount(storeId);
}

bool TFmStore::passwordGate(QListWidgetItem* item)
{
    const QString password = item->data(kPasswordRole).toString();
    // An empty password passes without asking.
    if (password.isEmpty())
        return true;
    const QString typed = Prompt::getText(this, QStringLiteral("请输入密码："), QString());
    // Cancelling returns a null string, which fails like a wrong password and shows the same
    // warning.
    if (!typed.isNull() && typed == password)
        return true;
    Prompt::warning(this, QStringLiteral("警示"), QStringLiteral("密码错误！"));
    return false;
}

QListWidgetItem* TFmStore::currentBank() const
{
    QListWidgetItem* item = ui->listWidget->currentItem();
    // Null when nothing is selected or the selection is a folder.
    return item && !isFolder(item) ? item : nullptr;
}

void TFmStore::openStore(QListWidgetItem* item)
{
    if (!item || !passwordGate(item))
        return;
    if (isFolder(item)) {
        m_folderId = idOf(item);
        // The path only grows: entering A and then B shows ">>A>>B". Only on_btnroot_clicked
        // clears it.
        ui->labpath->setText(ui->labpath->text() + QStringLiteral(">>") + item->text());
        loadData();
        return;
    }
    auto* subject = new TFmSubject(idOf(item), this);
    // The refresh uses m_detailId, the entry last pressed, which may not be the bank opened here.
    connect(subject, &TFmSubject::questionsChanged, this, [this] { loadStoreDetail(m_detailId); });
    subject->setWindowTitle(item->text());
    // The subject window deletes itself when closed.
    subject->setAttribute(Qt::WA_DeleteOnClose);
    subject->showMaximized();
}

void TFmStore::on_actionOpen_triggered()
{
    openStore(ui->listWidget->currentItem());
}

void TFmStore::on_listWidget_itemDoubleClicked(QListWidgetItem* item)
{
    openStore(item);
}

void TFmStore::on_btnroot_clicked()
{
    m_folderId = BankCatalog::rootId;
    ui->labpath->clear();
    loadData();
}

void TFmStore::on_actionCreat_triggered()
{
    const QString name = tr("新题库（未命名）") + QString::number(ui->listWidget->count() + 1);
    const QString id = Common::createUuid();
    // The item is added only after the catalog created the bank. The name suffix is the list count
    // plus one, so a list of 3 gives 4.
    if (!BankCatalog::createBank(id, name, m_folderId)) {
        ServiceAlert::actionFailed(this, QStringLiteral("题库未能建立。"));
        return;
    }
    ui->listWidget->addItem(newEntry(id, name, QStringLiteral("0"), QString()));
}

void TFmStore::on_actionFolder_triggered()
{
    const QString name = tr("新建文件夹") + QString::number(ui->listWidget->count() + 1);
    const QString id = Common::createUuid();
    if (!BankCatalog::createFolder(id, name, m_folderId)) {
        ServiceAlert::actionFailed(this, QStringLiteral("文件夹未能建立。"));
        return;
    }
    ui->listWidget->addItem(newEntry(id, name, kFolderType, QString()));
}

void TFmStore::on_actionRename_triggered()
{
    if (QListWidgetItem* item = ui->listWidget->currentItem())
        ui->listWidget->editItem(item);
}

void TFmStore::on_listWidget_itemChanged(QListWidgetItem* item)
{
    // Resetting the text inside this handler would emit itemChanged again and re-enter it.
    const QSignalBlocker blocker(ui->listWidget);
    // A blank name is refused and the item gets back the name held in kNameRole.
    if (item->text().trimmed().isEmpty()) {
        item->setText(item->data(kNameRole).toString());
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("名称不能为空。"));
        return;
    }
    if (!BankCatalog::rename(idOf(item), item->text())) {
        item->setText(item->data(kNameRole).toString());
        ServiceAlert::actionFailed(this, QStringLiteral("重命名失败，名称未保存。"));
        return;
    }
    // kNameRole follows the new name only after the catalog accepted it.
    item->setData(kNameRole, item->text());
}

void TFmStore::on_listWidget_currentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    const bool bank = current && !isFolder(current);
    // Deleting works on any entry; copying and exporting only on banks.
    ui->actionDelete->setEnabled(current != nullptr);
    ui->actionCopy->setEnabled(bank);
    ui->actionExport->setEnabled(bank);
}

void TFmStore::on_listWidget_itemPressed(QListWidgetItem* item)
{
    // A folder is shown with an empty id, so every label takes the fallback.
    loadStoreDetail(isFolder(item) ? QString() : idOf(item));
    // The menu opens only if the right button is held at the moment of the press.
    if (!(QGuiApplication::mouseButtons() & Qt::RightButton))
        return;
    QMenu menu(this);
    buildContextMenu(&menu, item);
    menu.exec(QCursor::pos());
}

void TFmStore::buildContextMenu(QMenu* menu, QListWidgetItem* item)
{
    menu->setStyleSheet(Common::contextMenuStyle);
    menu->addAction(ui->actionOpen);
    menu->addSeparator();
    // Folders get only the open, rename, delete and move actions.
    if (!isFolder(item)) {
        menu->addAction(ui->actionLock);
        menu->addSeparator();
        menu->addAction(ui->actionImport);
        menu->addAction(ui->actionExport);
        menu->addSeparator();
        menu->addAction(ui->actionCopy);
        menu->addSeparator();
    }
    menu->addAction(ui->actionRename);
    menu->addAction(ui->actionDelete);
    menu->addSeparator();
    QMenu* moveMenu = menu->addMenu(QStringLiteral("移动到"));
    moveMenu->setStyleSheet(Common::contextMenuStyle);
    bindMovetoAction(moveMenu, idOf(item));
}

void TFmStore::bindMovetoAction(QMenu* menu, const QString& storeId)
{
    // The root entry is offered only when the list is not already at the root.
    if (m_folderId != BankCatalog::rootId) {
        connect(menu->addAction(QStringLiteral("根目录")), &QAction::triggered, this,
                [this, storeId] { on_moveto_selected(storeId, BankCatalog::rootId); });
    }
    for (const auto& folder : BankCatalog::moveTargets(storeId, m_folderId)) {
        const QString target = folder.first;
        // A folder's name as typed: an "&" in it is shown, not taken as a mnemonic.
        const QString name = QString(folder.second).replace(QLatin1Char('&'), QLatin1String("&&"));
        connect(menu->addAction(name), &QAction::triggered, this,
                [this, storeId, target] { on_moveto_selected(storeId, target); });
    }
}

void TFmStore::on_moveto_selected(const QString& storeId, const QString& targetFolderId)
{
    if (!BankCatalog::move(storeId, targetFolderId))
        ServiceAlert::actionFailed(this, QStringLiteral("题库未能移动。"));
    // The list is reloaded even after a failed move, so it shows the catalog as it stands.
    loadData();
}

void TFmStore::on_actionDelete_triggered()
{
    QListWidgetItem* item = ui->listWidget->currentItem();
    // The password is asked before any check or confirmation.
    if (!item || !passwordGate(item))
        return;
    const QString id = idOf(item);
    bool deleted = false;
    if (isFolder(item)) {
        // A folder that is not empty is refused before the confirmation.
        if (getChildrenCount(id) > 0) {
            Prompt::information(this, QStringLiteral("提示"), QStringLiteral("文件夹不为空，不能删除。"));
            return;
        }
        if (Prompt::question(this, QStringLiteral("删除确认"), QStringLiteral("确定要删除当前文件夹吗？"))
            != QMessageBox::Yes)
            return;
        deleted = BankCatalog::deleteFolder(id);
    } else {
        if (!deletableBank(item))
            return;
        if (Prompt::question(this, QStringLiteral("删除确认"),
                             QStringLiteral("确定要删除当前题库？题库所属的题目、试卷都将被删除！"))
            != QMessageBox::Yes)
            return;
        deleted = BankCatalog::deleteBank(id);
    }
    if (!deleted) {
        ServiceAlert::actionFailed(this, QStringLiteral("删除失败，没有删除任何内容。"));
        return;
    }
    // If the deleted entry is the one whose counts are shown, the labels are reset.
    if (id == m_detailId)
        loadStoreDetail(QString());
    // Deleting the QListWidgetItem also removes it from the list.
    delete item;
}

bool TFmStore::deletableBank(const QListWidgetItem* item)
{
    QStringList exams;
    // If the check itself fails, deletion is refused rather than treating the bank as unused.
    if (!BankCatalog::examsUsing(idOf(item), &exams)) {
        ServiceAlert::actionFailed(this, QStringLiteral("无法确认题库是否正被考试使用，题库未删除。"));
        return false;
    }
    if (exams.isEmpty())
        return true;
    Prompt::warning(this, QStringLiteral("提示"),
                    QStringLiteral("题库“%1”正被以下考试使用，不能删除：\n%2\n请待这些考试转入历史考试后再删除。")
                        .arg(item->text(), exams.join(QLatin1Char('\n'))));
    return false;
}

void TFmStore::on_actionLock_triggered()
{
    QListWidgetItem* item = currentBank();
    if (!item)
        return;
    const QString password = Prompt::getText(this, QStringLiteral("设置锁密码"), QStringLiteral("请输入密码并牢记。"));
    // Only cancelling stops here. An empty entry is passed on, and a bank with an empty password
    // then shows the plain icon and passes passwordGate.
    if (password.isNull())
        return;
    if (!BankCatalog::setPassword(idOf(item), password)) {
        Prompt::information(this, QStringLiteral("提示"),
                            QStringLiteral("抱歉，上锁失败，注意不要用特殊字符作为锁密码。"));
        return;
    }
    {
        // A new password or icon is no rename.
        const QSignalBlocker blocker(ui->listWidget);
        item->setData(kPasswordRole, password);
        item->setIcon(entryIcon(item->data(kTypeRole).toString(), password));
    }
    Prompt::information(this, QStringLiteral("提示"), QStringLiteral("上锁成功。"));
}

void TFmStore::on_actionCopy_triggered()
{
    QListWidgetItem* item = ui->listWidget->currentItem();
    if (!item) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("请先选择一个题库。"));
        return;
    }
    // Folders and a failed password end without a message.
    if (isFolder(item) || !passwordGate(item))
        return;
    const QString id = idOf(item);
    subjectCopyDlg dialog(id, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool oneToMany = dialog.getDirection() == 1;
    QList<QPair<QString, QString>> copies;
    for (const QString& other : dialog.getSelectedItems())
        copies.append(oneToMany ? qMakePair(other, id) : qMakePair(id, other));
    if (copies.isEmpty())
        return;
    const int targets = int(copies.size());
    StepProgress progress(this, QStringLiteral("正在复制题库……"), targets);
    // copyBanks returns how many banks were fully copied, and progress.check lets the user cancel
    // between banks.
    const int copied = BankCatalog::copyBanks(copies, progress.check());
    // The bar is completed only when every bank was copied.
    if (copied == targets)
        progress.step(targets);
    loadStoreDetail(m_detailId);
    if (copied == targets)
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("题库复制完成，共复制%1个题库。").arg(copied));
    else if (progress.wasCancelled())
        // Each bank is copied by one statement: stopping between two leaves none half copied.
        Prompt::information(
            this, QStringLiteral("提示"),
            QStringLiteral("题库复制已取消：已完整复制%1个题库，其余%2个未作改动。").arg(copied).arg(targets - copied));
    else
        Prompt::warning(
            this, QStringLiteral("提示"),
            QStringLiteral("题库复制失败：已完整复制%1个题库，其余%2个未作改动。").arg(copied).arg(targets - copied));
}

void TFmStore::on_actionExport_triggered()
{
    QListWidgetItem* item = currentBank();
    if (!item || !passwordGate(item))
        return;
    // The default file name is the bank's name followed by "题目.xlsx" in the working directory.
    const QString file = Prompt::getSaveFileName(this, QStringLiteral("题目导出"),
                                                 QStringLiteral("./") + item->text() + QStringLiteral("题目.xlsx"),
                                                 QStringLiteral("Excel文档(*.xlsx)"));
    if (file.isEmpty())
        return;
    QStandardItemModel questions;
    // An unread bank is not written as an empty sheet over the file chosen.
    if (QuestionStore::loadForExport(idOf(item), &questions) < 0) {
        ServiceAlert::actionFailed(this, QStringLiteral("题目未能读取，没有导出。"));
        return;
    }
    if (KitSet::exportExcel(file, item->text() + QStringLiteral("题目"), &questions))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成。"));
    else
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("导出失败，文件未能写入。"));
}

void TFmStore::on_actionImport_triggered()
{
    QListWidgetItem* item = currentBank();
    if (!item)
        return;
    TFmImport dialog(this);
    // The dialog maps the sheet's columns to QuestionStore::sheetColumns().
    dialog.setHeader(QuestionStore::sheetColumns());
    if (dialog.exec() != QDialog::Accepted)
        return;
    StepProgress progress(this, QStringLiteral("正在检查题目……"), dialog.getFieldModelData()->rowCount());
    QuestionImport questions(dialog.getFieldModelData(), progress.check());
    // Rows are checked first; the bar then restarts with questions.count() steps for the insert.
    progress.restart(QStringLiteral("正在导入题目……"), questions.count());
    const bool stored = questions.insertInto(idOf(item), progress.check());
    loadStoreDetail(m_detailId);
    // The import report is shown either way, as information on success and as a warning otherwise.
    if (stored)
        Prompt::information(this, QStringLiteral("提示"), questions.report());
    else
        Prompt::warning(this, QStringLiteral("提示"), questions.report());
}

void TFmStore::on_actionBatCreat_triggered()
{
    // Banks are created in the current folder, and the list reloads only when the dialog is
    // accepted.
    StoreBatCreateDlg dialog(m_folderId, this);
    dialog.setWindowTitle(QStringLiteral("批量建库"));
    if (dialog.exec() == QDialog::Accepted)
        loadData();
}

void TFmStore::on_actionAttach_triggered()
{
    SubjectAttach dialog(this);
    // The select button is hidden, so the dialog only shows and manages attachments.
    dialog.setSelectButtonVisible(false);
    dialog.exec();
}

} // namespace Console
