/*
 * Lists the backup files through DataPipe, copies the database into a new one, copies a chosen one
 * back over the database, and deletes chosen files. m_model backs the table: column 0 holds the
 * file name that fileNameAt reads by row, and column 1 holds the size. loadFileList refills the
 * model after each backup or deletion. New names come from BackupFileName, checked against a
 * listing read into a separate model, so the shown rows are left alone.
 */
#include "databackupdlg.h"
#include "ui_databackupdlg.h"

#include "backupfilename.h"
#include "datapipe.h"
#include "kitset.h"
#include "listtable.h"
#include "prompt.h"
#include "servicealert.h"

#include <QDateTime>
#include <QLocale>

namespace Console {

namespace {
const QString kDatabase = QStringLiteral("./data/zevanoexam.db");
const QString kBackupDir = QStringLiteral("./data_bak");
// Field names of the listing rows: column 0 is the file name, column 1 the byte count.
const QStringList kFields = {QStringLiteral("fileName"), QStringLiteral("size")};

QString backupPath(const QString& fileName)
{
    return kBackupDir + QLatin1Char('/') + fileName;
}
} // namespace

DataBackupDlg::DataBackupDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DataBackupDlg)
{
    ui->setupUi(this);
    ui->tableView->setModel(&m_model);
    ListTable::setReadOnlyRows(ui->tableView);
    ui->tableView->setAlternatingRowColors(true);
    loadFileList();
    ui->tableView->setColumnWidth(0, 360);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
}

DataBackupDlg::~DataBackupDlg()
{
    delete ui;
}

void DataBackupDlg::loadFileList()
{
    KitSet::deserializeItemModel(DataPipe::getFileList(kBackupDir), &m_model,
                                 {QStringLiteral("备份文件"), QStringLiteral("大小")}, kFields);
    // The service counts bytes; people read KB and MB. The count stays as user data.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (QStandardItem* size = m_model.item(row, 1)) {
            // A text that is not a number gives 0 bytes, which shows as "0.0 KB".
            const qint64 bytes = size->text().toLongLong();
            size->setData(bytes, Qt::UserRole);
            size->setText(sizeText(bytes));
            size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// Sizes start in KB, even below 1 KB: 512 bytes give "0.5 KB". 5,000,000 bytes give 4882.8 KB, and
// one division turns that into "4.8 MB". GB is the last unit, so 2 TB shows as "2048.0 GB".
QString DataBackupDlg::sizeText(qint64 bytes)
{
    static const QStringList units = {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")};
    double amount = bytes / 1024.0;
    int unit = 0;
    // What would show as 1024.0 of one unit is 1.0 of the next.
    for (; amount >= 1023.95 && unit < units.size() - 1; ++unit)
        amount /= 1024;
    // The default locale picks the decimal sign. Group separators are left out so that 2048.0 does
    // not show as "2,048.0".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("%1 %2").arg(locale.toString(amount, 'f', 1), units.at(unit));
}

QStringList DataBackupDlg::storedBackups() const
{
    // A throwaway model without headers, so the shown table is not refilled just to find the taken
    // names.
    QStandardItemModel listing;
    KitSet::deserializeItemModel(DataPipe::getFileList(kBackupDir), &listing, kFields);
    QStringList names;
    for (int row = 0; row < listing.rowCount(); ++row)
        names.append(listing.index(row, 0).data().toString());
    return names;
}

QString DataBackupDlg::fileNameAt(int row) const
{
    return m_model.index(row, 0).data().toString();
}

void DataBackupDlg::on_btnExec_clicked()
{
    // Asked afresh, since other consoles may have backed up since the list was shown.
    const QString name = BackupFileName::next(QDateTime::currentDateTime(), storedBackups());
    if (!DataPipe::copyFile(kDatabase, backupPath(name))) {
        // When ServiceAlert::tell has not already reported the failure, a generic error is shown
        // instead. The list stays as it was.
        if (!ServiceAlert::tell(this))
            Prompt::critical(this, QStringLiteral("错误"), QStringLiteral("抱歉，备份失败了！请重试"));
        return;
    }
    // Refilled so that the new file appears in the table.
    loadFileList();
}

void DataBackupDlg::on_btnRestore_clicked()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("请选择用来还原的备份文件。"));
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"),
                         QStringLiteral("请谨慎操作：所有数据都将被覆盖且不可回滚！！！\r\n确定要使用当前备份还原数据库码?"))
        != QMessageBox::Yes)
        return;
    // Only the first selected row is used, even when several are selected.
    if (DataPipe::copyFile(backupPath(fileNameAt(rows.first().row())), kDatabase))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("数据还原成功。"));
    else if (!ServiceAlert::tell(this))
        Prompt::critical(this, QStringLiteral("提示"), QStringLiteral("数据还原失败。"));
}

void DataBackupDlg::on_btnDelete_clicked()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前所选择的备份文件吗?"))
        != QMessageBox::Yes)
        return;
    // Every selected file is tried; failures are collected and do not stop the loop.
    QStringList kept;
    for (const QModelIndex& row : rows) {
        // Names are read from m_model before loadFileList refills it, while the selected row
        // numbers still match the shown rows.
        if (!DataPipe::deleteFile(backupPath(fileNameAt(row.row()))))
            kept.append(fileNameAt(row.row()));
    }
    // Reloaded even after a partial failure, so the files that were removed leave the table.
    loadFileList();
    if (!kept.isEmpty())
        ServiceAlert::actionFailed(this, QStringLiteral("以下备份文件未能删除：\n%1").arg(kept.join(QLatin1Char('\n'))));
}

} // namespace Console
