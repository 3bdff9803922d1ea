#include "tfmimport.h"
#include "ui_tfmimport.h"

#include "kitset.h"
#include "prompt.h"
#include "spreadsheetimport.h"
#include "xlsxworkbook.h"

#include <QPushButton>
#include <QSettings>

namespace Console {

namespace {
const QString kSettingsFile = QStringLiteral("./setting.ini");
const QString kLastFilePath = QStringLiteral("LastFilePath");
constexpr int kWidestColumn = 400;
}

TFmImport::TFmImport(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::TFmImport)
{
    ui->setupUi(this);
    ui->tableView->setModel(&m_model);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setAlternatingRowColors(true);
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No sort indicator at first, so the preview keeps the sheet's row order until the
    // operator sorts.
    ui->tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView->setSortingEnabled(true);
    setOkButtonEnable(false);
}

TFmImport::~TFmImport()
{
    delete ui;
}

void TFmImport::setHeader(const TableHeader& header)
{
    m_header = header;
}

QStandardItemModel* TFmImport::getFieldModelData()
{
    m_model.setHorizontalHeaderLabels(m_found.fieldList());
    return &m_model;
}

QStandardItemModel* TFmImport::getHeaderModelData()
{
    m_model.setHorizontalHeaderLabels(m_found.headerList());
    return &m_model;
}

QByteArray TFmImport::getByteData() const
{
    if (!hasData())
        return QByteArray();
    return KitSet::serializeItemModel(&m_model, m_found.fieldList());
}

void TFmImport::setOkButtonEnable(bool enable)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(enable);
}

bool TFmImport::hasData() const
{
    return m_model.rowCount() > 0 && m_model.columnCount() > 0;
}

void TFmImport::clearPreview()
{
    m_model.clear();
    m_found.clear();
    setOkButtonEnable(false);
}

void TFmImport::on_btnOpenFile_clicked()
{
    QSettings settings(kSettingsFile, QSettings::IniFormat);
    const QString fileName = Prompt::getOpenFileName(this, QStringLiteral("打开Excel文档"),
                                                     settings.value(kLastFilePath).toString(),
                                                     QStringLiteral("excel文档(*.xlsx)"));
    if (fileName.isEmpty())
        return;
    settings.setValue(kLastFilePath, fileName);
    // The previous file's rows go at once, so a file without sheets leaves nothing to accept.
    clearPreview();
    ui->cmbSheet->clear();
    ui->txtFilePath->setText(fileName);
    XlsxWorkbook book;
    if (!book.open(fileName)) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("无法读取所选文件：它不是Excel工作簿（.xlsx），或已损坏、加密。"));
        return;
    }
    if (book.sheetNames().isEmpty()) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("所选工作簿中没有工作表。"));
        return;
    }
    ui->cmbSheet->addItems(book.sheetNames());
}

void TFmImport::on_cmbSheet_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    clearPreview();
    XlsxWorkbook book;
    if (!book.open(ui->txtFilePath->text()) || !book.selectSheet(index)) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("无法读取工作表“%1”。").arg(ui->cmbSheet->itemText(index)));
        return;
    }
    SpreadsheetImport::Report report;
    m_found = SpreadsheetImport::read(book, m_header, &m_model, &report);
    // Wide enough for the longest text, yet a long question leaves room for the others.
    ui->tableView->resizeColumnsToContents();
    for (int column = 0; column < m_model.columnCount(); ++column)
        ui->tableView->setColumnWidth(column, qMin(ui->tableView->columnWidth(column), kWidestColumn));
    setOkButtonEnable(hasData());
    if (report.headerRow == 0) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("未找到与所需列标题匹配的标题行。\n所需的列标题：%1")
                            .arg(report.missing.join(QStringLiteral("、"))));
    }
}

void TFmImport::on_buttonBox_accepted()
{
    if (!hasData()) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("没有任何数据可导入。"));
        return;
    }
    accept();
}

void TFmImport::on_buttonBox_rejected()
{
    reject();
}

} // namespace Console
