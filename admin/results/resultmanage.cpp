/*
 * Manages one exam's results. The period tree sets m_examId, and loadData fills m_model with every
 * stored attempt or only each examinee's best one, depending on the raw-data check box. The table
 * shows m_model through a filtering, sorting proxy. Every action that reads table rows (deletion,
 * marking, paper export, printing, viewing) maps them through m_proxy and identifies an attempt by
 * its examinee id in column 0 and its timestamp in column 3. Papers are read from AnsweredPaper
 * and rendered as HTML by PaperEngin for viewing, files and printing.
 */
#include "resultmanage.h"
#include "ui_resultmanage.h"

#include "answeredpaper.h"
#include "common.h"
#include "customsortfilterproxy.h"
#include "documentoutput.h"
#include "examtree.h"
#include "itemanalysisdlg.h"
#include "listtable.h"
#include "paperengin.h"
#include "papermarkingview.h"
#include "paperview.h"
#include "prompt.h"
#include "regradedlg.h"
#include "resultexport.h"
#include "resultsql.h"
#include "searchbar.h"
#include "servicealert.h"
#include "stepprogress.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

namespace Console {

namespace {
// These indices follow the AddColumn order in the constructor; reordering the columns means
// changing them.
const int kTimestampColumn = 3;
const int kScoreColumn = 4;
const int kPaperColumn = 5;
const int kExtraMinutesColumn = 6;
// The text the paper column shows for an attempt with a handed-in paper. Clicks and printing
// compare against it and treat any other text as having no paper.
const QString kPaperLink = QStringLiteral("查看试卷");
}

ResultManage::ResultManage(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultManage)
    , m_proxy(new CustomSortFilterProxy(this))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);

    Common::gatherIntoMenu(ui->toolBar, QStringLiteral("导出/打印"),
                           {ui->actionExport, ui->actionExportWord, ui->actionExportPdf, ui->actionPrintPapers});
    Common::gatherIntoMenu(ui->toolBar, QStringLiteral("数据维护"),
                           {ui->actionLock, ui->actionUnLock, ui->actionBestOnly});
    m_rawData = new QCheckBox(QStringLiteral("查看原始数据"), ui->toolBar);
    m_rawData->setObjectName(QStringLiteral("chkRawData"));
    ui->toolBar->addWidget(m_rawData);
    m_search = SearchBar::addTo(ui->toolBar, SearchBar::AfterButtons);
    // Toggling the box reloads at once, switching between all rows and best rows. m_rawState also
    // gates the context menu.
    connect(m_rawData, &QCheckBox::stateChanged, this, [this](int state) {
        m_rawState = static_cast<Qt::CheckState>(state);
        loadData();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { ListTable::filter(m_proxy, text); });

    m_header.AddColumn(QStringLiteral("考号"), QStringLiteral("examneeId"));
    m_header.AddColumn(QStringLiteral("姓名"), QStringLiteral("name"));
    m_header.AddColumn(QStringLiteral("单位"), QStringLiteral("groupName"));
    m_header.AddColumn(QStringLiteral("时间戳"), QStringLiteral("timestamp"), 190);
    m_header.AddColumn(QStringLiteral("考试总分"), QStringLiteral("totalScore"));
    m_header.AddColumn(QStringLiteral("试卷"), QStringLiteral("paperFile"));
    m_header.AddColumn(QStringLiteral("加时(分钟)"), QStringLiteral("extraMinutes"), 80);
    m_model.setNumberColumns({kScoreColumn, kExtraMinutesColumn});
    m_proxy->setSourceModel(&m_model);
    ListTable::setUp(ui->tableView, m_proxy);
    ListTable::paintTextCells(ui->tableView);

    iniTree();
}

ResultManage::~ResultManage()
{
    delete ui;
}

void ResultManage::iniTree()
{
    ExamTree::fillByPeriod(ui->treeWidget);
    ui->treeWidget->expandAll();
}

void ResultManage::loadData()
{
    // Nothing loads before an exam is chosen.
    if (m_examId.isEmpty())
        return;
    if (m_rawState == Qt::Checked)
        ResultSql::loadAll(m_examId, m_header, &m_model);
    else
        ResultSql::loadBest(m_examId, m_header, &m_model);
    ListTable::applyWidths(ui->tableView, m_header);
}

void ResultManage::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (!current || current->type() != ExamTree::ExamItem)
        return;
    m_examId = current->data(0, Qt::UserRole).toString();
    m_examName = current->text(0);
    loadData();
}

void ResultManage::on_actionRefresh_triggered()
{
    loadData();
}

// These are proxy indices; callers use their row() with m_proxy, not with m_model.
QModelIndexList ResultManage::selectedRows() const
{
    return ui->tableView->selectionModel()->selectedRows();
}

void ResultManage::on_actionDel_triggered()
{
    const QModelIndexList rows = selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    if (Prompt::question(this, QStringLiteral("询问"), QStringLiteral("确认要删除所选成绩记录吗？"))
        != QMessageBox::Yes)
        return;
    // Reading id and timestamp through the proxy keeps each attempt correctly named while the view
    // is sorted or filtered.
    QList<ResultSql::Attempt> attempts;
    for (const QModelIndex& row : rows) {
        attempts.append({m_proxy->index(row.row(), 0).data().toString(),
                         m_proxy->index(row.row(), kTimestampColumn).data().toString()});
    }
    if (!ResultSql::deleteAttempts(m_examId, attempts))
        ServiceAlert::actionFailed(this, QStringLiteral("成绩记录未能删除。"));
    // The table is reloaded even after a failure, so it shows what is stored.
    loadData();
}

void ResultManage::on_actionMarking_triggered()
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!index.isValid())
        return;
    auto* view = new PaperMarkingView(this);
    // The view deletes itself when closed; the table is reloaded once the modal exec returns.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setModle(m_proxy, index, m_examId);
    view->setWindowState(Qt::WindowMaximized);
    view->exec();
    loadData();
}

void ResultManage::on_actionAnalysis_triggered()
{
    if (m_examId.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("请先选择一场考试。"));
        return;
    }
    ItemAnalysisDlg dialog(m_examId, m_examName, this);
    // The dialog is shown only when analyse() succeeds.
    if (dialog.analyse())
        dialog.exec();
}

void ResultManage::on_actionRegrade_triggered()
{
    if (m_examId.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("请先选择一场考试。"));
        return;
    }
    RegradeDlg dialog(m_examId, m_examName, this);
    // The table is reloaded whether or not the dialog was shown.
    if (dialog.check())
        dialog.exec();
    loadData();
}

void ResultManage::on_actionExport_triggered()
{
    // Passes m_model, the unfiltered source, so the file holds every loaded row whatever the
    // search text.
    exportExamResults(this, m_examId, m_examName, &m_model);
}

void ResultManage::on_actionExportWord_triggered()
{
    exportPapers(QStringLiteral("导出试卷"), QStringLiteral("doc"));
}

void ResultManage::on_actionExportPdf_triggered()
{
    exportPapers(QStringLiteral("导出PDF试卷"), QStringLiteral("pdf"));
}

void ResultManage::exportPapers(const QString& title, const QString& suffix)
{
    const QModelIndexList rows = selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    const QString directory = Prompt::getExistingDirectory(this, title, QString());
    if (directory.isEmpty())
        return;
    // For example, directory "D:/out" and exam "Final" give the folder "D:/out/Final" and files
    // such as "D:/out/Final/<id>-<name>.pdf".
    const QString folder = directory + QLatin1Char('/') + m_examName;
    if (!QDir().mkpath(folder)) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("文件夹创建失败。"));
        return;
    }
    QStringList failed;
    QString error;
    int written = 0;
    StepProgress progress(this, QStringLiteral("正在导出试卷……"), int(rows.size()));
    for (const QModelIndex& row : rows) {
        // step() receives the number of rows handled so far. A false return ends the loop and
        // leaves the rest untried.
        if (!progress.step(written + int(failed.size())))
            break;
        const QString examneeId = m_proxy->index(row.row(), 0).data().toString();
        const QString name = m_proxy->index(row.row(), 1).data().toString();
        const QString file = QStringLiteral("%1/%2-%3.%4").arg(folder, examneeId, name, suffix);
        // A paper the service could not give is no empty file written as done.
        const QString html = paperHtml(row.row());
        if (html.isEmpty()) {
            failed << examneeId;
            // error keeps only the message of the most recent failure.
            error = QStringLiteral("试卷无法读取。");
        } else if (!DocumentOutput::write(html, file, &error)) {
            failed << examneeId;
        } else {
            ++written;
        }
    }
    // Counts the rows never tried. For example, 10 selected, 6 written and 1 failed before a stop
    // gives 10 - 1 - 6 = 3. Zero means every row was tried, and the final step fills the bar.
    const int left = int(rows.size() - failed.size()) - written;
    if (left == 0)
        progress.step(int(rows.size()));
    // A stop is reported first, then full success; otherwise the failed ids are listed with the
    // last error.
    if (left > 0)
        Prompt::information(this, QStringLiteral("提示"),
                            QStringLiteral("导出已取消：已写出%1份试卷，其余%2份未导出。").arg(written).arg(left));
    else if (failed.isEmpty())
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成，共写出%1份试卷。").arg(written));
    else
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("以下考生的试卷导出失败：") + failed.join(QStringLiteral("，"))
                            + QLatin1Char('\n') + error);
}

void ResultManage::on_actionPrintPapers_triggered()
{
    const QModelIndexList rows = selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    QList<int> handedIn;
    for (const QModelIndex& row : rows) {
        // Only rows showing the paper link go to the printer.
        if (m_proxy->index(row.row(), kPaperColumn).data().toString() == kPaperLink)
            handedIn << row.row();
    }
    if (handedIn.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("所选考生没有交卷，无试卷可打印。"));
        return;
    }
    // Each paper is read when its turn to be printed comes: a selection may hold a whole
    // hall's papers, more than the console should keep at once.
    QStringList unread;
    // Printing pulls one rendered paper per index. unread is captured by reference and filled
    // during print(), so it is read only after print() returns.
    const DocumentParts papers{int(handedIn.size()), [this, handedIn, &unread](int index) {
                                   const QString html = paperHtml(handedIn.at(index));
                                   if (html.isEmpty())
                                       unread << m_proxy->index(handedIn.at(index), 0).data().toString();
                                   return html;
                               }};
    DocumentOutput::print(this, m_examName + QStringLiteral("试卷"), papers);
    if (!unread.isEmpty())
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("以下考生的试卷无法读取，未打印：") + unread.join(QStringLiteral("，")));
}

QString ResultManage::paperHtml(int row) const
{
    // row is a proxy row; the paper is looked up by examinee id and timestamp.
    return PaperEngin::htmlViewRender(AnsweredPaper::read(m_examId, m_proxy->index(row, 0).data().toString(),
                                                          m_proxy->index(row, kTimestampColumn).data().toString()));
}

void ResultManage::on_actionBestOnly_triggered()
{
    if (Prompt::question(this, QStringLiteral("询问"),
                         QStringLiteral("确认执行数据清理操作吗？有关数据将被清理并不可恢复，请慎重!!"))
        != QMessageBox::Yes)
        return;
    // The table is reloaded whether or not the cleanup succeeded.
    if (!ResultSql::keepBestOnly(m_examId))
        ServiceAlert::actionFailed(this, QStringLiteral("数据清理失败，成绩记录未作改动。"));
    loadData();
}

void ResultManage::on_tableView_clicked(const QModelIndex& index)
{
    // Only a click on a paper-link cell opens a paper.
    if (index.column() != kPaperColumn || index.data().toString() != kPaperLink)
        return;
    const QDomDocument paper = AnsweredPaper::read(m_examId, m_proxy->index(index.row(), 0).data().toString(),
                                                   m_proxy->index(index.row(), kTimestampColumn).data().toString());
    // A document without a root element counts as unreadable.
    if (paper.documentElement().isNull()) {
        ServiceAlert::actionFailed(this, QStringLiteral("试卷无法读取。"));
        return;
    }
    // Without a parent the view is a separate top-level window, and it is deleted when closed.
    auto* view = new PaperView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setHtml(PaperEngin::htmlViewRender(paper));
    view->showMaximized();
}

void ResultManage::on_tableView_pressed(const QModelIndex& index)
{
    // The menu opens only for a right press on a valid cell while raw rows are shown.
    if (!index.isValid() || QGuiApplication::mouseButtons() != Qt::RightButton || m_rawState != Qt::Checked)
        return;
    // The menu is built on first use, owned by this window, and reused afterwards.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("resultMenu"));
        m_menu->setStyleSheet(QStringLiteral("background-color: rgb(218, 218, 218);"));
        m_menu->addAction(ui->actionDel);
        m_menu->addSeparator();
        m_menu->addAction(ui->actionBestOnly);
    }
    m_menu->exec(QCursor::pos());
}

} // namespace Console
