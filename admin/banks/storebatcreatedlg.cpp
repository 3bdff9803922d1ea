/*
 * Collects .xlsx files in a list, and on 执行 creates one bank per file in turn under a StepProgress
 * that counts files. For each file the workbook is opened, a bank is created in the catalog, and
 * QuestionImport checks and stores the first sheet's rows using the same stop check. A bank whose
 * import does not finish is deleted again. Every file gives one line of the closing message, and
 * files not reached are reported as cancelled.
 */
#include "storebatcreatedlg.h"
#include "ui_storebatcreatedlg.h"

#include "bankcatalog.h"
#include "common.h"
#include "kitset.h"
#include "prompt.h"
#include "questionimport.h"
#include "questionstore.h"
#include "xlsxworkbook.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QStandardItemModel>

#include <memory>

namespace Console {

StoreBatCreateDlg::StoreBatCreateDlg(const QString& folderId, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::StoreBatCreateDlg)
    , m_folderId(folderId)
{
    ui->setupUi(this);
    ui->listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

StoreBatCreateDlg::~StoreBatCreateDlg()
{
    delete ui;
}

// Choosing files replaces the list instead of adding to it.
void StoreBatCreateDlg::on_actionAddFile_triggered()
{
    ui->listWidget->clear();
    const QStringList files = Prompt::getOpenFileNames(this, QStringLiteral("选择Excel文件"), QString(),
                                                           QStringLiteral("Excel文档(*.xlsx)"));
    for (const QString& file : files)
        new QListWidgetItem(QIcon(QStringLiteral(":/res/excel.png")), file, ui->listWidget);
}

void StoreBatCreateDlg::on_actionRemoveFile_triggered()
{
    qDeleteAll(ui->listWidget->selectedItems());
}

void StoreBatCreateDlg::on_actionExec_triggered()
{
    if (ui->listWidget->count() == 0) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("请先加入文件。"));
        return;
    }
    const int files = ui->listWidget->count();
    StepProgress progress(this, QStringLiteral("正在批量建库……"), files);
    QStringList lines;
    int row = 0;
    // 取消 stops before the next file; the bank in the making is not left half filled.
    for (; row < files && progress.step(row); ++row)
        lines << createBank(ui->listWidget->item(row)->text(), [&progress, row](int) { return progress.step(row); });
    // row < files covers a stop before a file. wasCancelled covers a stop inside the last file's
    // import, where the loop still reaches its end: with 3 files cancelled during the third, row
    // is 3, yet the run counts as cancelled.
    const bool cancelled = row < files || progress.wasCancelled();
    if (!cancelled)
        progress.step(files);
    for (; row < files; ++row)
        lines << QStringLiteral("%1：已取消，未建库。").arg(bankName(ui->listWidget->item(row)->text()));
    // Set even after a cancel, since earlier banks may already exist.
    m_done = true;
    ui->listWidget->clear();
    Prompt::information(this, QStringLiteral("提示"),
                        (cancelled ? QStringLiteral("批量建库已取消。\n") : QStringLiteral("批量建库执行完毕。\n"))
                            + lines.join(QLatin1Char('\n')));
    accept();
}

QString StoreBatCreateDlg::createBank(const QString& file, const StepCheck& step)
{
    const QString name = bankName(file);
    // A file that is no workbook must not leave an empty bank behind.
    XlsxWorkbook book;
    // The workbook is checked before any bank exists, so an unreadable file creates nothing.
    if (!book.open(file) || !book.selectSheet(0))
        return QStringLiteral("%1：文件无法读取，未建库。").arg(name);
    const QString id = Common::createUuid();
    if (!BankCatalog::createBank(id, name, m_folderId, QStringLiteral("[%1]默认试卷").arg(name)))
        return QStringLiteral("%1：建库失败。").arg(name);

    // The model is owned here and freed on every return below.
    const std::unique_ptr<QStandardItemModel> sheet(KitSet::importExcel(file, 0, QuestionStore::sheetColumns()));
    QuestionImport questions(sheet.get(), step);
    if (questions.insertInto(id, step))
        return name + QStringLiteral("：") + questions.report();
    // A bank is there with all its questions or not at all.
    if (!BankCatalog::deleteBank(id))
        return QStringLiteral("%1：%2题库未能删除，请手动删除。").arg(name, questions.report());
    return questions.wasCancelled() ? QStringLiteral("%1：已取消，未建库。").arg(name)
                                    : QStringLiteral("%1：数据导入失败，未建库。").arg(name);
}

QString StoreBatCreateDlg::bankName(const QString& file)
{
    // Everything from the first dot is cut: "a.b.xlsx" gives "a".
    return QFileInfo(file).fileName().section(QLatin1Char('.'), 0, 0);
}

} // namespace Console
