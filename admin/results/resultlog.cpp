#include "resultlog.h"
#include "ui_resultlog.h"

#include "documentoutput.h"
#include "paperengin.h"
#include "resultsql.h"
#include "searchbar.h"

#include <QLineEdit>
#include <QTreeWidgetItem>

namespace Console {

namespace {
const int kGroupItem = 1001;
const int kPersonItem = 1002;
const int kGroupIdColumn = 0;
const int kGroupNameColumn = 1;
const int kParentColumn = 2;
const int kPersonGroupColumn = 2;
}

ResultLog::ResultLog(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultLog)
    , m_groupIcon(QStringLiteral(":/res/depart.png"))
    , m_personIcon(QStringLiteral(":/res/person.png"))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    m_search = SearchBar::addTo(ui->toolBar, SearchBar::AfterButtons, QStringLiteral("考号快速检索："));
    connect(m_search, &QLineEdit::textChanged, this, &ResultLog::on_lineEdit_TextChanged);

    buildTreeHeader();
    iniTree();
}

ResultLog::~ResultLog()
{
    delete ui;
}

void ResultLog::buildTreeHeader()
{
    ui->treeWidget->setColumnCount(3);
    ui->treeWidget->setHeaderLabels({QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("岗位")});
    ui->treeWidget->setColumnWidth(0, 160);
}

void ResultLog::iniTree()
{
    ui->treeWidget->clear();
    ResultSql::loadGroups(&m_groups);
    ResultSql::loadPersons(&m_persons);
    m_groupsByParent.clear();
    for (int row = 0; row < m_groups.rowCount(); ++row)
        m_groupsByParent[m_groups.item(row, kParentColumn)->text()].append(row);
    m_personsByGroup.clear();
    for (int row = 0; row < m_persons.rowCount(); ++row)
        m_personsByGroup[m_persons.item(row, kPersonGroupColumn)->text()].append(row);

    // The tree is built apart from the view and handed over whole.
    QList<QTreeWidgetItem*> groups;
    for (int row : m_groupsByParent.value(QStringLiteral("root"))) {
        QTreeWidgetItem* group = newGroupItem(row);
        bindGroupItem(group);
        groups.append(group);
    }
    ui->treeWidget->addTopLevelItems(groups);
    bindPersonItem();
    ui->treeWidget->expandAll();
}

QTreeWidgetItem* ResultLog::newGroupItem(int row) const
{
    auto* group = new QTreeWidgetItem(QStringList(m_groups.item(row, kGroupNameColumn)->text()), kGroupItem);
    group->setIcon(0, m_groupIcon);
    group->setData(0, Qt::UserRole, m_groups.item(row, kGroupIdColumn)->text());
    return group;
}

void ResultLog::bindGroupItem(QTreeWidgetItem* item)
{
    const QString groupId = item->data(0, Qt::UserRole).toString();
    for (int row : m_groupsByParent.value(groupId)) {
        // A group listed as its own parent would recurse without end.
        if (m_groups.item(row, kGroupIdColumn)->text() == groupId)
            continue;
        QTreeWidgetItem* child = newGroupItem(row);
        item->addChild(child);
        bindGroupItem(child);
    }
    bindPersonItem(item);
}

QTreeWidgetItem* ResultLog::newPersonItem(int row) const
{
    auto* person = new QTreeWidgetItem(QStringList{m_persons.item(row, 0)->text(), m_persons.item(row, 1)->text(),
                                                   m_persons.item(row, 3)->text()},
                                       kPersonItem);
    person->setIcon(0, m_personIcon);
    return person;
}

void ResultLog::bindPersonItem(QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> persons;
    for (int row : m_personsByGroup.value(item->text(0)))
        persons.append(newPersonItem(row));
    item->addChildren(persons);
}

void ResultLog::bindPersonItem()
{
    QList<QTreeWidgetItem*> persons;
    for (int row : m_personsByGroup.value(QString()))
        persons.append(newPersonItem(row));
    ui->treeWidget->addTopLevelItems(persons);
}

void ResultLog::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (!current || current->type() != kPersonItem)
        return;
    const QString examneeId = current->text(0);
    QStringList fields;
    for (int row = 0; row < m_persons.rowCount(); ++row) {
        if (m_persons.item(row, 0)->text() != examneeId)
            continue;
        for (int column = 0; column < m_persons.columnCount(); ++column)
            fields << m_persons.item(row, column)->text();
        break;
    }
    QStandardItemModel results;
    ResultSql::loadRecord(examneeId, &results);
    m_report = PaperEngin::ResultLogRender(fields, &results);
    ui->textEdit->setHtml(m_report);
}

QTreeWidgetItem* ResultLog::currentPerson() const
{
    QTreeWidgetItem* current = ui->treeWidget->currentItem();
    return current && current->type() == kPersonItem ? current : nullptr;
}

void ResultLog::on_action_word_triggered()
{
    if (const QTreeWidgetItem* person = currentPerson())
        DocumentOutput::saveAs(this, QStringLiteral("导出成绩档案"),
                               QStringLiteral("./") + person->text(1) + QStringLiteral("的成绩档案.doc"), m_report);
}

void ResultLog::on_actionPrint_triggered()
{
    if (const QTreeWidgetItem* person = currentPerson())
        DocumentOutput::print(this, person->text(1) + QStringLiteral("的成绩档案"), m_report);
}

void ResultLog::on_lineEdit_TextChanged(QString text)
{
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ui->treeWidget->topLevelItem(i);
        if (SearchChild(item, text))
            item->setHidden(false);
        else
            item->setHidden(!item->text(0).contains(text, Qt::CaseInsensitive));
    }
}

bool ResultLog::SearchChild(QTreeWidgetItem* item, QString& text)
{
    bool matched = false;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (SearchChild(child, text) || child->text(0).contains(text, Qt::CaseInsensitive)) {
            child->setHidden(false);
            matched = true;
        } else {
            child->setHidden(true);
        }
    }
    return matched;
}

} // namespace Console
