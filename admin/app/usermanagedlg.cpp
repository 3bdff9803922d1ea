#include "usermanagedlg.h"
#include "ui_usermanagedlg.h"

#include "datapipe.h"
#include "kitset.h"
#include "listtable.h"
#include "prompt.h"

UserManageDlg::UserManageDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::UserManageDlg)
{
    ui->setupUi(this);
    m_header.AddColumn(QStringLiteral("用户ID"), QStringLiteral("userId"), 120);
    m_header.AddColumn(QStringLiteral("用户名"), QStringLiteral("userName"), 140);
    m_header.AddColumn(QStringLiteral("密码"), QStringLiteral("pwd"), 120);
    m_header.AddColumn(QStringLiteral("模块权限"), QStringLiteral("auth"), 140);
    ui->tableView->setModel(&m_model);
    ListTable::setReadOnlyRows(ui->tableView);
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &UserManageDlg::do_currrentRowChanged);
    loadData();
    for (int c = 0; c < m_header.length(); ++c)
        ui->tableView->setColumnWidth(c, m_header.width(c));
}

UserManageDlg::~UserManageDlg()
{
    delete ui;
}

void UserManageDlg::loadData()
{
    DataPipe::execQuery(QStringLiteral("select * from sys_user"), m_header.headerList(), m_header.fieldList(), &m_model);
}

QList<QCheckBox*> UserManageDlg::authBoxes() const
{
    return {ui->checkBox1, ui->checkBox2, ui->checkBox3, ui->checkBox4, ui->checkBox5, ui->checkBox6};
}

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
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("当前未选择任何记录。"));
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
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("当前未选择任何记录。"));
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前所选择用户吗?"))
        != QMessageBox::Yes)
        return;
    QStringList statements;
    for (const QModelIndex& row : rows)
        statements.append(QStringLiteral("delete from sys_user where userId='%1'")
                              .arg(KitSet::sqlText(cellText(row.row(), IdColumn))));
    DataPipe::execBatCommand(statements);
    loadData();
}

void UserManageDlg::on_btnSave_clicked()
{
    const QString id = ui->idlineEdit->text();
    const QString name = ui->namelineEdit->text();
    const QString pwd = ui->pwdlineEdit->text();
    if (m_mode == Editing) {
        // The typed id decides which operator changes.
        if (DataPipe::execCommand(QStringLiteral("update sys_user set username=?,pwd=?,auth=? where userId=? "),
                                  {name, pwd, getAuth(), id})
            > 0) {
            Prompt::information(this, QStringLiteral("提示"), QStringLiteral("修改成功。"));
            loadData();
        }
        return;
    }
    if (DataPipe::execCommand(QStringLiteral("insert into sys_user(userId,username,pwd,auth) values(?,?,?,?)"),
                              {id, name, pwd, getAuth()})
        > 0)
        loadData();
}

void UserManageDlg::do_currrentRowChanged(const QModelIndex& current, const QModelIndex&)
{
    m_currentRow = current.row();
}
