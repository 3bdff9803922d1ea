/*
 * Shows per-exam result statistics with a quick search and an Excel export. The constructor adds
 * the search line, whose text filters the proxy, defines the columns in m_header and puts the
 * proxy over m_model, then loads. loadData asks ResultSql for rows by m_header and only then sets
 * number sorting and widths, so the header must be complete before it runs.
 */
#include "resulttotal.h"
#include "ui_resulttotal.h"

#include "customsortfilterproxy.h"
#include "kitset.h"
#include "listtable.h"
#include "prompt.h"
#include "resultsql.h"
#include "searchbar.h"

#include <QLineEdit>
#include <QStandardItemModel>

namespace Console {

ResultTotal::ResultTotal(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultTotal)
    , m_model(new QStandardItemModel(this))
    , m_proxy(new CustomSortFilterProxy(this))
{
    ui->setupUi(this);
    QLineEdit* search = SearchBar::addTo(ui->toolBar, SearchBar::AfterButtons);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { ListTable::filter(m_proxy, text); });

    m_header.AddColumn(QStringLiteral("考试名称"), QStringLiteral("examname"), 300);
    m_header.AddColumn(QStringLiteral("考试日期"), QStringLiteral("endDate"), 200);
    m_header.AddColumn(QStringLiteral("参考人次"), QStringLiteral("acount"));
    m_header.AddColumn(QStringLiteral("合格人次(≥满分60%)"), QStringLiteral("passcount"), 150);
    m_header.AddColumn(QStringLiteral("合格率(%)"), QStringLiteral("passrate"));
    m_header.AddColumn(QStringLiteral("平均分数"), QStringLiteral("avgscore"));
    m_header.AddColumn(QStringLiteral("最高分数"), QStringLiteral("maxscore"));
    m_header.AddColumn(QStringLiteral("最低分数"), QStringLiteral("minscore"));
    m_header.AddColumn(QStringLiteral("满分"), QStringLiteral("fullscore"));
    m_proxy->setSourceModel(m_model);
    ListTable::setUp(ui->tableView, m_proxy);

    loadData();
}

ResultTotal::~ResultTotal()
{
    delete ui;
}

void ResultTotal::loadData()
{
    ResultSql::loadStatistics(m_header, m_model);
    // Indices 2 to 8 are acount through fullscore in the order m_header sets, so counts, rates and
    // scores sort by value.
    ListTable::sortAsNumbers(m_model, {2, 3, 4, 5, 6, 7, 8});
    ListTable::applyWidths(ui->tableView, m_header);
}

void ResultTotal::on_actionExport_triggered()
{
    const QString file = Prompt::getSaveFileName(this, QStringLiteral("导出成绩"), QStringLiteral("./成绩统计表.xlsx"),
                                                 QStringLiteral("Excel文档(*.xlsx)"));
    // An empty name means the save dialog was cancelled, so nothing is written.
    if (file.isEmpty())
        return;
    // Exports m_model rather than the proxy, so the file holds every exam whatever the search text
    // or sort order.
    if (KitSet::exportExcel(file, QStringLiteral("成绩统计表"), m_model))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成."));
    else
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("导出失败."));
}

} // namespace Console
