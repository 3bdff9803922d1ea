/*
 * Shows archived results by exam and carries ended exams into the archive. ExamTree::fillArchive
 * fills the tree. Choosing an exam item stores its id and name, and ArchiveCarry::loadResults
 * loads its rows into m_model, which the table shows through the filtering proxy. The carry action
 * lists the exams that ended before a border taken from a chosen range, moves them under a
 * progress dialog, reports the outcome and rebuilds the tree. Export reads m_model rather than the
 * proxy, so the search text does not narrow the exported file.
 */
#include "resulthistory.h"
#include "ui_resulthistory.h"

#include "archivecarry.h"
#include "carryrangedlg.h"
#include "customsortfilterproxy.h"
#include "examtree.h"
#include "listtable.h"
#include "prompt.h"
#include "resultexport.h"
#include "searchbar.h"
#include "servicealert.h"
#include "stepprogress.h"

#include <QLineEdit>

namespace Console {

namespace {
// Zero-based index of totalScore in the AddColumn order below. It is handed to setNumberColumns.
const int kScoreColumn = 4;
}

ResultHistory::ResultHistory(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultHistory)
    , m_proxy(new CustomSortFilterProxy(this))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    QLineEdit* search = SearchBar::addTo(ui->toolBar, SearchBar::AfterButtons);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { ListTable::filter(m_proxy, text); });

    // Column order here fixes kScoreColumn: totalScore is the fifth column added, so its index is
    // 4.
    m_header.AddColumn(QStringLiteral("考号"), QStringLiteral("examneeId"));
    m_header.AddColumn(QStringLiteral("姓名"), QStringLiteral("name"));
    m_header.AddColumn(QStringLiteral("考试名称"), QStringLiteral("examName"), 200);
    m_header.AddColumn(QStringLiteral("时间戳"), QStringLiteral("timestamp"), 190);
    m_header.AddColumn(QStringLiteral("考试总分"), QStringLiteral("totalScore"));
    m_header.AddColumn(QStringLiteral("试卷"), QStringLiteral("paperFile"));
    m_model.setNumberColumns({kScoreColumn});
    m_proxy->setSourceModel(&m_model);
    ListTable::setUp(ui->tableView, m_proxy);
    ListTable::paintTextCells(ui->tableView);

    // The table stays empty until an exam item is chosen in the tree.
    iniTree();
}

ResultHistory::~ResultHistory()
{
    delete ui;
}

void ResultHistory::iniTree()
{
    ExamTree::fillArchive(ui->treeWidget, QStringLiteral("所有考试"));
}

void ResultHistory::loadData()
{
    ArchiveCarry::loadResults(m_examId, m_header, &m_model);
    ListTable::applyWidths(ui->tableView, m_header);
}

void ResultHistory::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // Any other item type leaves m_examId and the shown rows as they were.
    if (!current || current->type() != ExamTree::ExamItem)
        return;
    m_examId = current->data(0, Qt::UserRole).toString();
    m_examName = current->text(0);
    loadData();
}

void ResultHistory::on_actionCarry_triggered()
{
    CarryRangeDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The border is derived from the dialog's range and the current time.
    const QString border = ArchiveCarry::border(dialog.range(), QDateTime::currentDateTime());
    QList<ArchiveCarry::Exam> exams;
    // When the exams cannot be listed, nothing has been moved yet, so the operator is told that no
    // data changed.
    if (!ArchiveCarry::endedBefore(border, &exams)) {
        ServiceAlert::actionFailed(this, QStringLiteral("结转失败，数据未作改动。"));
        return;
    }
    int moved = 0;
    ArchiveCarry::Outcome outcome = ArchiveCarry::Outcome::Carried;
    {
        StepProgress progress(this, QStringLiteral("正在结转考试……"), int(exams.size()));
        outcome = ArchiveCarry::carry(exams, progress.check(), &moved);
    }
    switch (outcome) {
    case ArchiveCarry::Outcome::Carried:
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("结转完成，共结转%1场考试。").arg(moved));
        break;
    case ArchiveCarry::Outcome::Cancelled:
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("结转已取消，数据未作改动。"));
        break;
    case ArchiveCarry::Outcome::Failed:
        ServiceAlert::actionFailed(this, QStringLiteral("结转失败，数据未作改动。"));
        break;
    // Here moved counts the exams that reached the archive and could not be moved back.
    case ArchiveCarry::Outcome::LeftBehind:
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("结转中断：已移入档案的%1场考试未能移回，请检查。").arg(moved));
        break;
    }
    // The tree is rebuilt after every outcome, so it lists what the archive holds after the carry.
    iniTree();
}

void ResultHistory::on_actionExport_triggered()
{
    exportExamResults(this, m_examId, m_examName, &m_model);
}

} // namespace Console
