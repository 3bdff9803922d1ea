/*
 * Runs the operator dialog. The table shows what OperatorStore::loadAll returns, and Add and Edit
 * fill the form below it. Save sends the form to OperatorStore as an add or as an update,
 * depending on whether Add or Edit was clicked last. Delete removes the operators of all selected
 * rows at once. Each change that succeeds is followed by a reload, so the table shows the store
 * rather than the form.
 */
#include "usermanagedlg.h"
#include "ui_usermanagedlg.h"

#include "listtable.h"
#include "operatorstore.h"
#include "prompt.h"
#include "servicealert.h"

#include <QHeaderView>

namespace Console {

namespace {
// Tells why a change did not happen; an operator that is gone needs no word.
void tellRefusal(QWidget* parent, OperatorStore::Outcome outcome, const QString& id)
{
    // Done and NoSuchOperator leave without a word, and an unreachable service gets the shared
    // service alert instead of a message box; only the other three outcomes reach the warning
    // below.
    QString message;
    switch (outcome) {
    case OperatorStore::Outcome::Unreachable:
        ServiceAlert::tell(parent);
        return;
    case OperatorStore::Outcome::DuplicateId:
        message = QStringLiteral("用户ID“%1”已被使用，请换一个用户ID。").arg(id);
        break;
    case OperatorStore::Outcome::LastFullRights:
        message = QStringLiteral("至少要保留一个拥有全部模块权限的用户，不能删除或降低最后一个这样的用户。");
        break;
    case OperatorStore::Outcome::Failed:
        message = QStringLiteral("操作失败，用户信息没有改变。");
        break;
    case OperatorStore::Outcome::Done:
    case OperatorStore::Outcome::NoSuchOperator:
        return;
    }
    Prompt::warning(parent, QStringLiteral("提示"), message);
}
} // namespace

UserManageDlg::UserManageDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::UserManageDlg)
{
    ui->setupUi(this);
    // The columns are added in the order of the Column enum (IdColumn 0 to AuthColumn 3), and
    // cellText relies on that order to read a row.
    m_header.AddColumn(QStringLiteral("用户ID"), QStringLiteral("userId"), 100);
    m_header.AddColumn(QStringLiteral("用户名"), QStringLiteral("userName"), 120);
    m_header.AddColumn(QStringLiteral("密码"), QStringLiteral("pwd"), 100);
    m_header.AddColumn(QStringLiteral("模块权限"), QStringLiteral("auth"), 110);
    // The model must be set before the connect below, since the view has a selection model only
    // once it has a model.
    ui->tableView->setModel(&m_model);
    ListTable::setReadOnlyRows(ui->tableView);
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &UserManageDlg::do_currrentRowChanged);
    loadData();
    ListTable::applyWidths(ui->tableView, m_header);
    // The rights take what the table has left, so their title is never cut off.
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
}

UserManageDlg::~UserManageDlg()
{
    delete ui;
}

void UserManageDlg::loadData()
{
    OperatorStore::loadAll(&m_model, m_header);
}

QList<QCheckBox*> UserManageDlg::authBoxes() const
{
    return {ui->checkBox1, ui->checkBox2, ui->checkBox3, ui->checkBox4, ui->checkBox5, ui->checkBox6};
}

// Gives one flag per box, in box order; with boxes 1 and 3 checked the text is "1|0|1|0|0|0".
QString UserManageDlg::getAuth() const
{
    QStringList flags;
    for (const QCheckBox* box : authBoxes())
        flags.append(box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return flags.join(QLatin1Char('|'));
}

void UserManageDlg::setAuth(const QString& auth)
{
    const QStringList flags = auth.split(QLatin1Char('|'));
    const QList<QCheckBox*> boxes = authBoxes();
    // Only as many boxes as there are flags change: "1|1" checks the first two and leaves the
    // other four as they were, and any flag other than "1" unchecks its box.
    for (int i = 0; i < boxes.size() && i < flags.size(); ++i)
        boxes.at(i)->setChecked(flags.at(i) == QLatin1String("1"));
}

QString UserManageDlg::cellText(int row, int column) const
{
    return m_model.index(row, column).data().toString();
}

void UserManageDlg::on_btnAdd_clicked()
{
    m_mode = Adding;
    ui->groupBox->setTitle(QStringLiteral("新增用户"));
    ui->idlineEdit->clear();
    ui->namelineEdit->clear();
    ui->pwdlineEdit->clear();
    for (QCheckBox* box : authBoxes())
        box->setChecked(false);
}

void UserManageDlg::on_btnEdit_clicked()
{
    // m_currentRow starts at -1 and can outlast a reload that shortened the table, so it is
    // checked against the rows shown now.
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    m_mode = Editing;
    ui->groupBox->setTitle(QStringLiteral("修改用户信息"));
    ui->idlineEdit->setText(cellText(m_currentRow, IdColumn));
    ui->namelineEdit->setText(cellText(m_currentRow, NameColumn));
    ui->pwdlineEdit->setText(cellText(m_currentRow, PwdColumn));
    setAuth(cellText(m_currentRow, AuthColumn));
}

void UserManageDlg::on_banDel_clicked()
{
    // All selected rows are removed, not only the current one, in a single remove call.
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前所选择用户吗?"))
        != QMessageBox::Yes)
        return;
    QStringList ids;
    for (const QModelIndex& row : rows)
        ids.append(cellText(row.row(), IdColumn));
    tellRefusal(this, OperatorStore::remove(ids), QString());
    loadData();
}

bool UserManageDlg::fieldsComplete()
{
    const QList<QPair<QLineEdit*, QString>> fields{{ui->idlineEdit, QStringLiteral("用户ID")},
                                                   {ui->namelineEdit, QStringLiteral("用户名")},
                                                   {ui->pwdlineEdit, QStringLiteral("密码")}};
    // The fields are checked in the order id, name, password; only the first empty one is named
    // and focused, and a field of spaces only counts as empty.
    for (const auto& field : fields) {
        if (field.first->text().trimmed().isEmpty()) {
            Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("%1不能为空。").arg(field.second));
            field.first->setFocus();
            return false;
        }
    }
    return true;
}

void UserManageDlg::on_btnSave_clicked()
{
    if (!fieldsComplete())
        return;
    const QString id = ui->idlineEdit->text().trimmed();
    const QString name = ui->namelineEdit->text().trimmed();
    // The password is kept as typed, spaces included, while the id and name are trimmed.
    const QString pwd = ui->pwdlineEdit->text();
    // In editing, the typed id decides which operator changes.
    const OperatorStore::Outcome outcome = m_mode == Editing ? OperatorStore::update(id, name, pwd, getAuth())
                                                             : OperatorStore::add(id, name, pwd, getAuth());
    // A successful add shows no message, only the reload with the new row. The mode stays as it
    // was, so another Save repeats the same kind of call.
    if (outcome == OperatorStore::Outcome::Done) {
        if (m_mode == Editing)
            Prompt::information(this, QStringLiteral("提示"), QStringLiteral("修改成功。"));
        loadData();
        return;
    }
    tellRefusal(this, outcome, id);
}

void UserManageDlg::do_currrentRowChanged(const QModelIndex& current, const QModelIndex&)
{
    // An invalid current index gives row -1, which Edit treats as no selection.
    m_currentRow = current.row();
}

} // namespace Console
