/*
 * Keeps a tree of local files waiting for upload and a table, m_model, of the files the service
 * lists in attachDir. Upload, delete and open all go through DataPipe with the path
 * attachDir/name, and after each upload or delete the table is read again. As a picker it stores
 * the chosen name in m_selectedFile and accepts.
 */
#include "subjectattach.h"
#include "ui_subjectattach.h"

#include "bankcatalog.h"
#include "common.h"
#include "datapipe.h"
#include "kitset.h"
#include "listtable.h"
#include "prompt.h"
#include "servicealert.h"
#include "stepprogress.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidgetItem>
#include <QUrl>

namespace Console {

const QString SubjectAttach::attachDir = QStringLiteral("./attach");

namespace {
// The item type given to each pending file in the tree; it is at least QTreeWidgetItem::UserType,
// so it is a custom type.
const int kPendingFileType = 1002;
}

SubjectAttach::SubjectAttach(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SubjectAttach)
{
    ui->setupUi(this);
    ui->tableView->setModel(&m_model);
    ListTable::setReadOnlyRows(ui->tableView);
    ui->tableView->setAlternatingRowColors(true);
    buildTreeHeader();
    loadFileList();
}

SubjectAttach::~SubjectAttach()
{
    delete ui;
}

void SubjectAttach::setSelectButtonVisible(bool visible)
{
    ui->btnSelect->setVisible(visible);
}

QString SubjectAttach::getSelectedFile() const
{
    return m_selectedFile;
}

void SubjectAttach::buildTreeHeader()
{
    ui->treeWidget->setColumnCount(3);
    ui->treeWidget->setHeaderLabels({QStringLiteral("文件名称"), QStringLiteral("文件路径"), QStringLiteral("大小")});
    ui->treeWidget->setColumnWidth(0, 300);
}

void SubjectAttach::loadFileList()
{
    m_model.clear();
    KitSet::deserializeItemModel(DataPipe::getFileList(attachDir), &m_model,
                                 {QStringLiteral("fileName"), QStringLiteral("size")});
    // The labels are set after unpacking, so an empty folder still shows both columns.
    m_model.setHorizontalHeaderLabels({QStringLiteral("文件名"), QStringLiteral("大小")});
    ui->tableView->setColumnWidth(0, 400);
}

// The absolute path is kept in UserRole, and the upload reads the file from there. Column 2 is the
// size in bytes.
void SubjectAttach::addFileItem(const QString& path)
{
    const QFileInfo info(path);
    auto* item = new QTreeWidgetItem(ui->treeWidget, kPendingFileType);
    item->setText(0, info.fileName());
    item->setText(1, info.absoluteFilePath());
    item->setText(2, QString::number(info.size()));
    item->setData(0, Qt::UserRole, info.absoluteFilePath());
}

void SubjectAttach::on_btnBroswer_clicked()
{
    const QStringList files = Prompt::getOpenFileNames(this, QStringLiteral("选择文件"), QString(),
                                                           QStringLiteral("所有类型(*.*)"));
    for (const QString& file : files)
        addFileItem(file);
}

void SubjectAttach::on_btnRemove_clicked()
{
    // With no current item this deletes a null pointer, which does nothing.
    delete ui->treeWidget->currentItem();
}

void SubjectAttach::on_btnUpload_clicked()
{
    const int total = ui->treeWidget->topLevelItemCount();
    if (total == 0) {
        Prompt::warning(this, tr("注意"), tr("请先加入文件。"));
        return;
    }
    StepProgress progress(this, QStringLiteral("正在上传附件……"), total);
    QStringList sent;
    QStringList refused;
    // 取消 stops between two files; the files not yet sent stay in the list.
    for (int handled = 0; handled < total && progress.step(handled); ++handled) {
        QTreeWidgetItem* item = ui->treeWidget->topLevelItem(0);
        QFile file(item->data(0, Qt::UserRole).toString());
        // Files over uploadLimit are refused without being read.
        if (file.size() > Common::uploadLimit) {
            refused << Common::uploadTooLarge(item->text(0));
        } else if (file.open(QIODevice::ReadOnly)) {
            if (DataPipe::writeFile(attachDir + QLatin1Char('/') + item->text(0), file.readAll()))
                sent << item->text(0);
            else
                refused << Common::uploadRefused(item->text(0));
        }
        delete item;
    }
    // A cancel is recognised by items left in the tree.
    const bool cancelled = ui->treeWidget->topLevelItemCount() > 0;
    if (!cancelled)
        progress.step(total);
    loadFileList();
    QStringList lines;
    if (cancelled)
        lines << QStringLiteral("上传已取消：已上传%1个文件%2，其余%3个文件仍在待上传列表中。")
                     .arg(sent.size())
                     .arg(sent.isEmpty() ? QString() : QStringLiteral("（%1）").arg(sent.join(QStringLiteral("、"))))
                     .arg(ui->treeWidget->topLevelItemCount());
    lines << refused;
    if (!refused.isEmpty())
        Prompt::warning(this, QStringLiteral("提示"), lines.join(QLatin1Char('\n')));
    else if (cancelled)
        Prompt::information(this, QStringLiteral("提示"), lines.join(QLatin1Char('\n')));
    else
        Prompt::information(this, QStringLiteral("提示"),
                            QStringLiteral("上传完成，共上传%1个文件。").arg(sent.size()));
}

void SubjectAttach::on_btnDelete_clicked()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    QString question = QStringLiteral("确定要删除当前所选择的附件吗?");
    // Uses are summed over the selection: files used by 3 and 1 questions give 4. If any count is
    // negative, the total becomes -1 and the question says that use could not be confirmed.
    int uses = 0;
    for (const QModelIndex& row : rows) {
        const int count = BankCatalog::attachmentUses(m_model.index(row.row(), 0).data().toString());
        if (count < 0) {
            uses = -1;
            break;
        }
        uses += count;
    }
    if (uses > 0)
        question = QStringLiteral("所选附件仍被%1道题目使用，删除后这些题目将无法显示或打开它。确定要删除吗?").arg(uses);
    else if (uses < 0)
        question = QStringLiteral("无法确认所选附件是否仍被题目使用。确定要删除吗?");
    if (Prompt::question(this, QStringLiteral("提示"), question) != QMessageBox::Yes)
        return;
    // Each file is deleted on its own, and the failures are counted for one message.
    int kept = 0;
    for (const QModelIndex& row : rows) {
        if (!DataPipe::deleteFile(attachDir + QLatin1Char('/') + m_model.index(row.row(), 0).data().toString()))
            ++kept;
    }
    if (kept > 0)
        ServiceAlert::actionFailed(this, QStringLiteral("%1个附件未能删除。").arg(kept));
    loadFileList();
}

void SubjectAttach::on_btnOpen_clicked()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("请先选择附件。"));
        return;
    }
    openAttachment(m_model.index(current.row(), 0).data().toString());
}

void SubjectAttach::on_tableView_doubleClicked(const QModelIndex& index)
{
    openAttachment(m_model.index(index.row(), 0).data().toString());
}

void SubjectAttach::openAttachment(const QString& fileName)
{
    // A copy in a folder of its own, opened by the program the desktop names for it.
    const QString local = QDir::temp().filePath(QStringLiteral("zevano-attach/") + fileName);
    if (!DataPipe::downFile(attachDir + QLatin1Char('/') + fileName, local)) {
        ServiceAlert::actionFailed(this, QStringLiteral("附件“%1”未能读取，无法打开。").arg(fileName));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(local)))
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("没有可以打开附件“%1”的程序。").arg(fileName));
}

void SubjectAttach::on_btnSelect_clicked()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("请先选择附件。"));
        return;
    }
    m_selectedFile = m_model.index(current.row(), 0).data().toString();
    accept();
}

// Tab 1 is reloaded each time it is shown, so it reflects uploads made on the other tab.
void SubjectAttach::on_tabWidget_currentChanged(int index)
{
    if (index == 1)
        loadFileList();
}

} // namespace Console
