/*
 * Dialog that lists the registered examinees not yet enrolled in one exam and enrols the selected
 * ones with the attempt count from the spin box. The roster service fills m_model, and the proxy
 * filters it by either the group picked in the tree or the search text. Each enrolment is followed
 * by a fresh load, so the people just taken leave the list.
 */
#include "examaddexamnee.h"
#include "ui_examaddexamnee.h"

#include "customsortfilterproxy.h"
#include "examineegroups.h"
#include "examroster.h"
#include "listtable.h"
#include "prompt.h"
#include "servicealert.h"

namespace Console {

ExamAddExamnee::ExamAddExamnee(QString examId, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ExamAddExamnee)
    , m_examId(std::move(examId))
    , m_proxy(new CustomSortFilterProxy(this))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    m_header.AddColumn(QStringLiteral("考号"), QStringLiteral("examneeId"), 0, true);
    m_header.AddColumn(QStringLiteral("姓名"), QStringLiteral("name"), 1, true);
    m_header.AddColumn(QStringLiteral("性别"), QStringLiteral("gender"), 2, false);
    m_header.AddColumn(QStringLiteral("身份证号"), QStringLiteral("cardId"), 3, false);
    m_header.AddColumn(QStringLiteral("部门"), QStringLiteral("groupName"), 4, false);
    m_header.AddColumn(QStringLiteral("岗位"), QStringLiteral("post"), 5, false);
    m_model.setHeaderLabels(m_header.headerList());
    m_proxy->setSourceModel(&m_model);
    // Column -1 makes the filter search every column, so a group's name in the groupName column is
    // what lets the group filter find its people.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ListTable::numberRows(ui->tableView);
    ui->tableView->setModel(m_proxy);
    ListTable::paintTextCells(ui->tableView);
    ui->tableView->sortByColumn(0, Qt::AscendingOrder);
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, &ExamAddExamnee::sortByHeader);
    iniTree();
    loadData();
}

ExamAddExamnee::~ExamAddExamnee()
{
    delete ui;
}

void ExamAddExamnee::iniTree()
{
    // When the groups cannot be read, the tree stays as it was and nothing filters the list by
    // group.
    if (!ExamineeGroups::showIn(ui->treeView))
        return;
    // The group picked with the mouse or the keys.
    connect(ui->treeView->selectionModel(), &QItemSelectionModel::currentChanged, this, &ExamAddExamnee::showGroup);
    // showIn restores the current group before this object listens to the new selection model, so
    // that group's filter is applied here by hand.
    showGroup(ui->treeView->currentIndex());
}

void ExamAddExamnee::loadData()
{
    // An unreachable service shows in the main window's status bar; the list stays empty.
    ExamRoster(m_examId).loadCandidates(m_header, &m_model);
}

void ExamAddExamnee::showGroup(const QModelIndex& index)
{
    ExamineeGroups::showPeopleOf(m_proxy, index);
}

void ExamAddExamnee::on_treeView_clicked(const QModelIndex& index)
{
    // Also the current group again: after a search its people come back.
    showGroup(index);
}

void ExamAddExamnee::on_lineEdit_textChanged(const QString& text)
{
    // Search text and group share one proxy filter, so typing replaces the group filter instead of
    // narrowing it.
    ListTable::filter(m_proxy, text);
}

void ExamAddExamnee::sortByHeader(int column)
{
    ui->tableView->horizontalHeader()->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_ascending = !m_ascending;
}

void ExamAddExamnee::on_btnAdd_clicked()
{
    // Column 0 of each selected row is the examinee number, the 考号 column added first to the
    // header.
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    QStringList ids;
    for (const QModelIndex& row : rows)
        ids << row.data().toString();
    // The spin box gives each examinee's number of attempts; a negative result is treated as
    // failure.
    if (ExamRoster(m_examId).enrol(ids, ui->spinBox->value()) < 0)
        ServiceAlert::actionFailed(this, QStringLiteral("选入考生失败，请重试。"));
    loadData();
}

} // namespace Console
