/*
 * Builds a tree of groups and examinees from two flat row lists read by ResultSql, shows the
 * chosen examinee's result record, saves or prints it, and filters the tree by a search text.
 * iniTree indexes the rows by parent id and by group name, then recurses down from the groups
 * whose parent is "root", hanging each group's examinees below its subgroups. Examinees with an
 * empty group name go to the top level. Selecting an examinee loads m_person and m_results;
 * report() renders those later, so saving and printing use the last record loaded.
 */
#include "resultlog.h"
#include "ui_resultlog.h"

#include "documentoutput.h"
#include "paperengin.h"
#include "resultsql.h"
#include "searchbar.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTreeWidgetItem>

namespace Console {

namespace {
// Item types above QTreeWidgetItem::UserType (1000) tell group items from examinee items.
const int kGroupItem = 1001;
const int kPersonItem = 1002;
// Indices into an m_groups row (id, name, parent id) and into an m_persons row, where index 2 is
// the group name.
const int kGroupIdColumn = 0;
const int kGroupNameColumn = 1;
const int kParentColumn = 2;
const int kPersonGroupColumn = 2;

// An examinee's row shows its fields straight from the row read for the tree: an office
// of ten thousand would otherwise copy every text and the icon into each item's own data.
class PersonItem : public QTreeWidgetItem
{
public:
    // Keeps the row and the icon as they are; nothing is written into the base item's own data.
    PersonItem(const QStringList& fields, const QIcon& icon)
        : QTreeWidgetItem(kPersonItem)
        , m_fields(fields)
        , m_icon(icon)
    { }

    QVariant data(int column, int role) const override
    {
        // examneeId, name and post; the row also holds the group's name.
        static constexpr int shown[] = {0, 1, 3};
        // Columns 0 to 2 map to row fields 0, 1 and 3. For example, column 2 shows field 3 (the
        // post) and field 2 (the group name) is skipped. A short row yields an empty string
        // through value().
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < 3)
            return m_fields.value(shown[column]);
        if (role == Qt::DecorationRole && column == 0)
            return m_icon;
        // Other roles fall through to the base class. text() reads through data(), so text(0)
        // gives the examinee id and text(1) the name, which selection and search rely on.
        return QTreeWidgetItem::data(column, role);
    }

private:
    const QStringList m_fields;
    const QIcon m_icon;
};
} // namespace

ResultLog::ResultLog(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultLog)
    , m_groupIcon(QStringLiteral(":/res/depart.png"))
    , m_personIcon(QStringLiteral(":/res/person.png"))
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    // A record taller than the page would be laid out a second time, narrower, when the
    // scroll bar appeared.
    ui->textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    m_groups = ResultSql::loadGroups();
    m_persons = ResultSql::loadPersons();
    m_groupsByParent.clear();
    // Rows are indexed once, so each group finds its children with one hash lookup instead of
    // scanning every row.
    for (int row = 0; row < m_groups.size(); ++row)
        m_groupsByParent[m_groups.at(row).at(kParentColumn)].append(row);
    m_personsByGroup.clear();
    for (int row = 0; row < m_persons.size(); ++row)
        m_personsByGroup[m_persons.at(row).at(kPersonGroupColumn)].append(row);

    // The tree is built apart from the view and handed over whole.
    QList<QTreeWidgetItem*> groups;
    // Only groups whose parent id is the literal "root" start the tree. A group whose parent is
    // neither "root" nor a listed group never appears.
    for (int row : m_groupsByParent.value(QStringLiteral("root"))) {
        QTreeWidgetItem* group = newGroupItem(row);
        bindGroupItem(group);
        groups.append(group);
    }
    ui->treeWidget->addTopLevelItems(groups);
    // Examinees whose group name is empty become top-level items after all the groups.
    bindPersonItem();
}

QTreeWidgetItem* ResultLog::newGroupItem(int row) const
{
    // The name is shown in column 0, and the id is kept under UserRole for bindGroupItem's lookup.
    auto* group = new QTreeWidgetItem(QStringList(m_groups.at(row).at(kGroupNameColumn)), kGroupItem);
    group->setIcon(0, m_groupIcon);
    group->setData(0, Qt::UserRole, m_groups.at(row).at(kGroupIdColumn));
    return group;
}

void ResultLog::bindGroupItem(QTreeWidgetItem* item)
{
    const QString groupId = item->data(0, Qt::UserRole).toString();
    for (int row : m_groupsByParent.value(groupId)) {
        // A group listed as its own parent would recurse without end.
        if (m_groups.at(row).at(kGroupIdColumn) == groupId)
            continue;
        QTreeWidgetItem* child = newGroupItem(row);
        item->addChild(child);
        bindGroupItem(child);
    }
    // Examinees are added after the subgroups, so each group lists its subgroups first.
    bindPersonItem(item);
}

QTreeWidgetItem* ResultLog::newPersonItem(int row) const
{
    return new PersonItem(m_persons.at(row), m_personIcon);
}

void ResultLog::bindPersonItem(QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> persons;
    // Examinees are matched by the group's shown name, text(0), not by its id, so groups sharing a
    // name receive the same examinees.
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
    // Choosing a group or nothing keeps the previous record shown, and that record is what
    // report() still renders.
    if (!current || current->type() != kPersonItem)
        return;
    const QString examneeId = current->text(0);
    ResultSql::loadRecord(examneeId, &m_results);
    m_person = ResultSql::loadPerson(examneeId);
    PaperEngin::ResultLogDocument(ui->textEdit->document(), m_person, &m_results);
    // Scrolls the freshly filled document back to its top.
    ui->textEdit->moveCursor(QTextCursor::Start);
}

QTreeWidgetItem* ResultLog::currentPerson() const
{
    QTreeWidgetItem* current = ui->treeWidget->currentItem();
    return current && current->type() == kPersonItem ? current : nullptr;
}

void ResultLog::on_action_word_triggered()
{
    // Nothing happens while a group is current.
    if (const QTreeWidgetItem* person = currentPerson())
        DocumentOutput::saveAs(this, QStringLiteral("导出成绩档案"),
                               QStringLiteral("./") + person->text(1) + QStringLiteral("的成绩档案.doc"), report());
}

void ResultLog::on_actionPrint_triggered()
{
    if (const QTreeWidgetItem* person = currentPerson())
        DocumentOutput::print(this, person->text(1) + QStringLiteral("的成绩档案"), report());
}

QString ResultLog::report() const
{
    return PaperEngin::ResultLogRender(m_person, &m_results);
}

// A top-level item stays visible when something below it matches or its own column-0 text contains
// the search text, ignoring case. An empty text is contained in every text, so clearing the search
// shows every item.
void ResultLog::on_lineEdit_TextChanged(QString text)
{
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ui->treeWidget->topLevelItem(i);
        if (SearchChild(item, text)) {
            item->setHidden(false);
            revealMatches(item, text);
        } else {
            item->setHidden(!item->text(0).contains(text, Qt::CaseInsensitive));
        }
    }
}

bool ResultLog::SearchChild(QTreeWidgetItem* item, QString& text)
{
    // Depth-first: each child's subtree is searched before its own text is tested, so a group
    // stays visible when it or anything below it matches. Matching is on column 0, which holds the
    // group name or the examinee id.
    bool matched = false;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const bool below = SearchChild(child, text);
        if (below || child->text(0).contains(text, Qt::CaseInsensitive)) {
            child->setHidden(false);
            if (below)
                revealMatches(child, text);
            matched = true;
        } else {
            child->setHidden(true);
        }
    }
    return matched;
}

// Groups are only ever expanded here, so a group opened by an earlier search stays open after the
// text is cleared.
void ResultLog::revealMatches(QTreeWidgetItem* group, const QString& text)
{
    // The groups open while nothing is searched for stay as the operator left them.
    if (!text.isEmpty())
        group->setExpanded(true);
}

} // namespace Console
