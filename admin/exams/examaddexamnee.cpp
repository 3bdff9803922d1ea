#include "examaddexamnee.h"
#include "ui_examaddexamnee.h"

#include "datapipe.h"
#include "examineegroups.h"
#include "examroster.h"
#include "kitset.h"
#include "prompt.h"

#include <QSortFilterProxyModel>

ExamAddExamnee::ExamAddExamnee(QString examId, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ExamAddExamnee)
    , m_examId(std::move(examId))
    , m_proxy(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    m_header.AddColumn(QStringLiteral("考号"), "examneeId", 0, true);
    m_header.AddColumn(QStringLiteral("姓名"), "name", 1, true);
    m_header.AddColumn(QStringLiteral("性别"), "gender", 2, false);
    m_header.AddColumn(QStringLiteral("身份证号"), "cardId", 3, false);
    m_header.AddColumn(QStringLiteral("部门"), "groupName", 4, false);
    m_header.AddColumn(QStringLiteral("岗位"), "post", 5, false);
    m_proxy->setSourceModel(&m_model);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ui->tableView->setModel(m_proxy);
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
    ExamineeGroups::showIn(ui->treeView);
}

void ExamAddExamnee::loadData()
{
    m_model.clear();
    DataPipe::execQuery(QStringLiteral("select a.examneeId,a.name,a.gender,a.cardid,a.groupName,a.post from examnee_info a"
                                       " left join (select examneeId from exam_examnee where examId = '%1') b on"
                                       " a.examneeId=b.examneeId  where b.examneeId is null")
                            .arg(KitSet::sqlText(m_examId)),
                        m_header.headerList(), m_header.fieldList(), &m_model);
}

void ExamAddExamnee::setFilter(const QString& pattern)
{
    m_proxy->setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

void ExamAddExamnee::on_treeView_clicked(const QModelIndex& index)
{
    if (index.data(Qt::UserRole).toString() == QLatin1String("root"))
        setFilter(QString());
    else
        setFilter(QRegularExpression::escape(index.data().toString()));
}

void ExamAddExamnee::on_lineEdit_textChanged(const QString& text)
{
    setFilter(text);
}

void ExamAddExamnee::sortByHeader(int column)
{
    ui->tableView->horizontalHeader()->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_ascending = !m_ascending;
}

void ExamAddExamnee::on_btnAdd_clicked()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("当前未选择任何记录。"));
        return;
    }
    QStringList ids;
    for (const QModelIndex& row : rows)
        ids << row.data().toString();
    DataPipe::execBatCommand(ExamRoster(m_examId).enrolStatements(ids, ui->spinBox->value()));
    loadData();
}
