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
    QStringList lines;
    for (int row = 0; row < ui->listWidget->count(); ++row)
        lines << createBank(ui->listWidget->item(row)->text());
    m_done = true;
    ui->listWidget->clear();
    Prompt::information(this, QStringLiteral("提示"),
                        QStringLiteral("批量建库执行完毕。\n") + lines.join(QLatin1Char('\n')));
    accept();
}

QString StoreBatCreateDlg::createBank(const QString& file)
{
    const QString name = QFileInfo(file).fileName().section(QLatin1Char('.'), 0, 0);
    // A file that is no workbook must not leave an empty bank behind.
    XlsxWorkbook book;
    if (!book.open(file) || !book.selectSheet(0))
        return QStringLiteral("%1：文件无法读取，未建库。").arg(name);
    const QString id = Common::createUuid();
    if (!BankCatalog::createBank(id, name, m_folderId, QStringLiteral("[%1]默认试卷").arg(name)))
        return QStringLiteral("%1：建库失败。").arg(name);

    const std::unique_ptr<QStandardItemModel> sheet(KitSet::importExcel(file, 0, QuestionStore::sheetColumns()));
    QuestionImport questions(sheet.get());
    questions.insertInto(id);
    return name + QStringLiteral("：") + questions.report();
}

} // namespace Console
