#include "tfmimport.h"
#include "ui_tfmimport.h"

#include "kitset.h"
#include "listtable.h"
#include "prompt.h"
#include "spreadsheetimport.h"
#include "xlsxworkbook.h"

#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>

namespace Console {

namespace {
const QString kSettingsFile = QStringLiteral("./setting.ini");
const QString kLastFilePath = QStringLiteral("LastFilePath");
constexpr int kWidestColumn = 400;

// The width QTableView::resizeColumnsToContents gives column, but at most widest: its
// title's or its widest cell's among the rows the view measures (those in view, then
// alternately one below and one above them until the header's resizeContentsPrecision
// rows are measured). Laying out a cell's text is what costs, so a cell that needs
// widest settles the column, and a text met again is not laid out again: the preview's
// cells carry nothing but their text, so equal texts need equal widths.
int fittedColumnWidth(const QTableView* view, int column, int widest)
{
    view->ensurePolished();
    const QHeaderView* header = view->horizontalHeader();
    const QHeaderView* rows = view->verticalHeader();
    const QAbstractItemModel* model = view->model();
    const int grid = view->showGrid() ? 1 : 0;
    const int precision = header->resizeContentsPrecision();
    const int last = model->rowCount() - 1;
    int content = 0;
    int measured = 0;
    QHash<QString, int> textWidths;
    const auto measure = [&](int visualRow) {
        const int row = rows->logicalIndex(visualRow);
        if (rows->isSectionHidden(row))
            return false;
        const QModelIndex cell = model->index(row, column);
        const QString text = cell.data().toString();
        auto known = textWidths.constFind(text);
        if (known == textWidths.constEnd())
            known = textWidths.insert(text, view->sizeHintForIndex(cell).width());
        content = qMax(content, *known);
        ++measured;
        return true;
    };
    int above = qMax(0, rows->visualIndexAt(0));
    int bottom = rows->visualIndexAt(view->viewport()->height());
    if (!view->isVisible() || bottom == -1)
        bottom = last;
    int below = above;
    while (below <= bottom && content + grid < widest) {
        if (measure(below++) && measured == precision)
            break;
    }
    while (precision != 0 && measured != precision && content + grid < widest && (above > 0 || below <= last)) {
        if ((measured % 2 != 0 && above > 0) || below > last) {
            while (above > 0 && !measure(--above)) {
            }
        } else {
            while (below <= last && !measure(below++)) {
            }
        }
    }
    const int width = qBound(header->minimumSectionSize(), qMax(content + grid, header->sectionSizeHint(column)),
                             header->maximumSectionSize());
    return qMin(width, widest);
}
}

TFmImport::TFmImport(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::TFmImport)
    , m_book(std::make_unique<XlsxWorkbook>())
    , m_model(new QStandardItemModel(this))
{
    ui->setupUi(this);
    ui->tableView->setModel(m_model);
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
    m_model->setHorizontalHeaderLabels(m_found.fieldList());
    return m_model;
}

QStandardItemModel* TFmImport::getHeaderModelData()
{
    m_model->setHorizontalHeaderLabels(m_found.headerList());
    return m_model;
}

QByteArray TFmImport::getByteData() const
{
    if (!hasData())
        return QByteArray();
    return KitSet::serializeItemModel(m_model, m_found.fieldList());
}

void TFmImport::setOkButtonEnable(bool enable)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(enable);
}

bool TFmImport::hasData() const
{
    return m_model->rowCount() > 0 && m_model->columnCount() > 0;
}

void TFmImport::clearPreview()
{
    m_model->clear();
    m_found.clear();
    setOkButtonEnable(false);
}

// The rows are read into a model of their own and shown when complete: a model the view
// already shows would have the view follow every one of its cells as it is set.
void TFmImport::showPreview(QStandardItemModel* rows)
{
    ui->tableView->setModel(rows);
    delete m_model;  // and with it the view's selection model for it
    m_model = rows;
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
    if (!m_book->open(fileName)) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("无法读取所选文件：它不是Excel工作簿（.xlsx），或已损坏、加密。"));
        return;
    }
    if (m_book->sheetNames().isEmpty()) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("所选工作簿中没有工作表。"));
        return;
    }
    ui->cmbSheet->addItems(m_book->sheetNames());
}

void TFmImport::on_cmbSheet_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    clearPreview();
    if (!m_book->selectSheet(index)) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("无法读取工作表“%1”。").arg(ui->cmbSheet->itemText(index)));
        return;
    }
    SpreadsheetImport::Report report;
    auto* rows = new QStandardItemModel(this);
    m_found = SpreadsheetImport::read(*m_book, m_header, rows, &report);
    showPreview(rows);
    // Wide enough for the longest text, yet a long question leaves room for the others.
    QList<int> widths;
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths.append(fittedColumnWidth(ui->tableView, column, kWidestColumn));
    ListTable::setColumnWidths(ui->tableView, widths);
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
