/*
 * Shows the item analysis of one exam's handed-in papers. analyse() reads each paper through
 * HandedInPapers::sweep and feeds every readable one to an ItemAnalysis. It then fills the item
 * table (showItems) and the score histogram with its statistics line (showDistribution). The table
 * lives in m_model, which the view sees only through a sort/filter proxy, and the table export
 * writes m_model itself. The chart is built anew on each showDistribution call and replaces the
 * one in the view, so the export buttons always work on whatever the last analyse() put in place.
 */
#include "itemanalysisdlg.h"
#include "ui_itemanalysisdlg.h"

#include "customsortfilterproxy.h"
#include "handedinpapers.h"
#include "kitset.h"
#include "listtable.h"
#include "paperdoc.h"
#include "prompt.h"
#include "screenfit.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QStandardItemModel>
#include <QTextDocumentFragment>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace Console {

namespace {

// Background given to every cell of a row that raises at least one review flag.
const QBrush kFlagged(QColor(255, 224, 224));

// Rounds to two decimals before formatting. For example, 0.8567 becomes 85.67, rounds to 86 and is
// divided back to 0.86, which PaperDoc::number then turns into text.
QString figure(double value)
{
    return PaperDoc::number(std::round(value * 100.0) / 100.0);
}

// Option column title: letter 0 gives A, 1 gives B and so on, after the prefix 选.
QString optionTitle(int letter)
{
    return QStringLiteral("选") + QChar(u'A' + letter);
}

// A vertical marker across the histogram at a score.
QLineSeries* marker(const QString& name, double x, double top, const QPen& pen)
{
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPen(pen);
    // Both points share the same x, from count 0 up to top, so the line is vertical. Here x is in
    // band-axis units, not in points.
    line->append(x, 0);
    line->append(x, top);
    return line;
}

} // namespace

// The model is owned by the dialog. The view reaches it only through the proxy, so sorting in the
// view never reorders m_model.
ItemAnalysisDlg::ItemAnalysisDlg(const QString& examId, const QString& examName, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ItemAnalysisDlg)
    , m_model(new QStandardItemModel(this))
    , m_examId(examId)
    , m_examName(examName)
{
    ui->setupUi(this);
    ScreenFit::fit(this);
    ui->labExamName->setText(QStringLiteral("考试名称：") + examName);
    auto* proxy = new CustomSortFilterProxy(this);
    proxy->setSourceModel(m_model);
    ListTable::setUp(ui->tableView, proxy);
    ui->chartView->setRenderHint(QPainter::Antialiasing);
    ui->chartView->setMinimumSize(600, 360);
}

ItemAnalysisDlg::~ItemAnalysisDlg()
{
    delete ui;
}

bool ItemAnalysisDlg::analyse()
{
    // The list of handed-in rows is kept so that its size can later be compared with the number of
    // papers actually analysed.
    const QList<HandedIn> rows = HandedInPapers::of(m_examId);
    ItemAnalysis analysis;
    const bool done = HandedInPapers::sweep(this, QStringLiteral("正在读取已交试卷……"), m_examId, rows,
                                            [&analysis](int, const QDomDocument& paper) {
                                                // A null document is a paper that could not be read.
                                                // It is skipped here and surfaces in the summary as
                                                // the gap between rows.size() and paperCount().
                                                if (!paper.isNull())
                                                    analysis.addPaper(paper);
                                            });
    // On cancel the partly filled analysis is dropped and neither the table nor the chart changes.
    if (!done)
        return false;
    const QList<ItemFigures> items = analysis.items();
    showItems(items);
    showDistribution(analysis.distribution());
    // An item counts once however many of the three flags it raises, matching the rows tinted in
    // the table.
    const auto flagged = std::count_if(items.cbegin(), items.cend(), [](const ItemFigures& item) {
        return item.tooHard() || item.tooEasy() || item.weakDiscrimination();
    });
    QString summary = QStringLiteral("共分析 %1 份试卷、%2 道试题").arg(analysis.paperCount()).arg(items.size());
    // For example, 40 rows with 38 analysed papers add a note of 2 unreadable papers.
    if (analysis.paperCount() < rows.size())
        summary += QStringLiteral("（另有 %1 份试卷无法读取）").arg(rows.size() - analysis.paperCount());
    // The thresholds in this text are words only. The tests themselves are tooHard, tooEasy and
    // weakDiscrimination, so this text must follow any change to them.
    summary += flagged ? QStringLiteral("；%1 道试题需要复查（得分率低于 0.2 或高于 0.95，或区分度低于 0.2），已标红。")
                             .arg(flagged)
                       : QStringLiteral("。");
    ui->labSummary->setText(summary);
    return true;
}

void ItemAnalysisDlg::showItems(const QList<ItemFigures>& items)
{
    // The option columns are as many as the item with the most options has. Items with fewer
    // options leave the extra cells blank.
    int options = 0;
    for (const ItemFigures& item : items)
        options = std::max(options, static_cast<int>(item.optionShares.size()));

    QStringList titles{QStringLiteral("序号"),     QStringLiteral("题型"),     QStringLiteral("试题"),
                       QStringLiteral("分值"),     QStringLiteral("作答人数"), QStringLiteral("得分率"),
                       QStringLiteral("区分度(相关)"), QStringLiteral("区分度(27%)")};
    for (int letter = 0; letter < options; ++letter)
        titles << optionTitle(letter);
    titles << QStringLiteral("未答人数") << QStringLiteral("提示");
    // clear() also removes the header labels, so they are set again right after it.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(titles);

    for (int i = 0; i < items.size(); ++i) {
        const ItemFigures& item = items.at(i);
        QStringList flags;
        if (item.tooHard())
            flags << QStringLiteral("过难");
        if (item.tooEasy())
            flags << QStringLiteral("过易");
        if (item.weakDiscrimination())
            flags << QStringLiteral("区分度低");

        // The cell order must match titles: eight fixed columns, then one per option, then blanks
        // and flags. The question text is stripped of markup and its runs of whitespace collapsed.
        // Discrimination cells show "-" when that figure is not available.
        QStringList cells{QString::number(i + 1),
                          KitSet::getQuesTypeName(item.type),
                          QTextDocumentFragment::fromHtml(item.text).toPlainText().simplified(),
                          figure(item.fullMark),
                          QString::number(item.papers),
                          figure(item.facility),
                          item.hasRestCorrelation ? figure(item.restCorrelation) : QStringLiteral("-"),
                          item.hasUpperLower ? figure(item.upperLower) : QStringLiteral("-")};
        for (int letter = 0; letter < options; ++letter)
            cells << (letter < item.optionShares.size() ? figure(item.optionShares.at(letter)) : QString());
        cells << QString::number(item.blanks) << flags.join(QStringLiteral("、"));

        QList<QStandardItem*> row;
        for (const QString& cell : cells) {
            auto* standardItem = new QStandardItem(cell);
            // The tint goes on every cell, so a flagged row stands out whichever columns are
            // visible.
            if (!flags.isEmpty())
                standardItem->setBackground(kFlagged);
            row << standardItem;
        }
        // The text column is set to a fixed width below, so the full text stays readable as a
        // tooltip.
        row.at(2)->setToolTip(row.at(2)->text());
        m_model->appendRow(row);
    }
    // Every column except the type, the text and the final flag column sorts as a number. With 4
    // options there are 14 columns, and columns 0 and 3 through 12 are numeric.
    QList<int> numeric;
    for (int column = 0; column < titles.size() - 1; ++column) {
        if (column != 1 && column != 2)
            numeric << column;
    }
    ListTable::sortAsNumbers(m_model, numeric);
    ui->tableView->resizeColumnsToContents();
    // Set after resizing to contents, so the text column gets this width however long the
    // questions are.
    ui->tableView->setColumnWidth(2, 320);
}

void ItemAnalysisDlg::showDistribution(const ScoreDistribution& d)
{
    // The first five values go in one arg() call and the two counts in two further calls, which
    // fill %6 and %7 in turn.
    ui->labStatistics->setText(
        QStringLiteral("平均分：%1　　中位数：%2　　标准差：%3　　及格线：%4（满分 %5 的 60%）　　及格：%6 / %7 份")
            .arg(figure(d.mean), figure(d.median), figure(d.standardDeviation), figure(d.passLine),
                 figure(d.fullMarks))
            .arg(d.passed)
            .arg(d.papers));

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("%1 成绩分布").arg(m_examName));
    auto* counts = new QBarSet(QStringLiteral("人数"));
    // Starting at 1 keeps the count axis at a height above zero even when every band is empty.
    int highest = 1;
    for (const int count : d.bands) {
        *counts << count;
        highest = std::max(highest, count);
    }
    auto* bars = new QBarSeries;
    bars->setName(counts->label());
    bars->append(counts);
    bars->setBarWidth(0.9);
    bars->setLabelsVisible(true);
    chart->addSeries(bars);

    // Band i is drawn over i - 0.5 .. i + 0.5, so a score s stands at s / width - 0.5.
    auto* bandAxis = new QCategoryAxis;
    // The range runs half a unit past the first and last band, so each bar sits centred in its own
    // slot.
    bandAxis->setRange(-0.5, ScoreDistribution::kBands - 0.5);
    bandAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    const double width = d.bandWidth();
    for (int band = 0; band < ScoreDistribution::kBands; ++band)
        bandAxis->append(QStringLiteral("%1-%2").arg(figure(band * width), figure((band + 1) * width)), band + 0.5);
    bandAxis->setTitleText(QStringLiteral("总分"));
    auto* countAxis = new QValueAxis;
    countAxis->setRange(0, highest + 1);
    // applyNiceNumbers may raise the maximum, so the marker height is read back from the axis
    // afterwards rather than taken from highest.
    countAxis->applyNiceNumbers();
    countAxis->setLabelFormat(QStringLiteral("%d"));
    countAxis->setTitleText(QStringLiteral("试卷份数"));
    chart->addAxis(bandAxis, Qt::AlignBottom);
    chart->addAxis(countAxis, Qt::AlignLeft);
    bars->attachAxis(bandAxis);
    bars->attachAxis(countAxis);

    if (d.papers > 0 && width > 0) {
        const double top = countAxis->max();
        QPen passPen(QColor(200, 30, 30), 2, Qt::DashLine);
        QPen meanPen(QColor(30, 90, 200), 2);
        QPen medianPen(QColor(20, 140, 60), 2, Qt::DotLine);
        for (QLineSeries* line : {marker(QStringLiteral("及格线 %1").arg(figure(d.passLine)), d.passLine / width - 0.5, top, passPen),
                                  marker(QStringLiteral("平均分 %1").arg(figure(d.mean)), d.mean / width - 0.5, top, meanPen),
                                  marker(QStringLiteral("中位数 %1").arg(figure(d.median)), d.median / width - 0.5, top, medianPen)}) {
            chart->addSeries(line);
            line->attachAxis(bandAxis);
            line->attachAxis(countAxis);
        }
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart releases ownership of the previous chart without deleting it, so the old chart is
    // deleted here once the view holds the new one.
    QChart* old = ui->chartView->chart();
    ui->chartView->setChart(chart);
    delete old;
}

void ItemAnalysisDlg::on_btnExportTable_clicked()
{
    const QString file = Prompt::getSaveFileName(this, QStringLiteral("导出表格"),
                                                 QStringLiteral("./") + m_examName + QStringLiteral("试题分析.xlsx"),
                                                 QStringLiteral("Excel文档(*.xlsx)"));
    if (file.isEmpty())
        return;
    // Exports m_model rather than the proxy, so every row is written whatever the view shows.
    if (KitSet::exportExcel(file, m_examName + QStringLiteral("试题分析"), m_model))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成."));
    else
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("导出失败."));
}

void ItemAnalysisDlg::on_btnExportChart_clicked()
{
    const QString file = Prompt::getSaveFileName(this, QStringLiteral("导出图表"),
                                                 QStringLiteral("./") + m_examName + QStringLiteral("成绩分布.png"),
                                                 QStringLiteral("PNG图片(*.png)"));
    if (file.isEmpty())
        return;
    // The picture is the chart as shown, so it is brought to the front first.
    ui->tabWidget->setCurrentWidget(ui->tabChart);
    // grab() renders the chart view as it is laid out, which is why the chart tab is made current
    // first.
    if (ui->chartView->grab().save(file, "PNG"))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成."));
    else
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("导出失败."));
}

} // namespace Console
