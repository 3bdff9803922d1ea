/*
 * Fills a combo box from the operator rows, each entry showing the name and carrying the id, and
 * checks the typed password against the stored one for that id. bindUserList must run before exec,
 * because checkPwd reads the rows it loaded into m_users.
 */
#include "logindialog.h"
#include "ui_logindialog.h"

#include "globaldata.h"
#include "operatorstore.h"
#include "prompt.h"

namespace Console {

namespace {
// The column order matches the fields that OperatorStore::loadForLogin requests.
enum UserColumn { UserIdColumn, UserNameColumn, PwdColumn, RoleIdColumn };
}

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::LoginDialog)
{
    ui->setupUi(this);
}

LoginDialog::~LoginDialog()
{
    delete ui;
}

bool LoginDialog::bindUserList()
{
    // Cleared first so that a second call does not add the entries twice.
    m_users.clear();
    ui->comboBox->clear();
    OperatorStore::loadForLogin(&m_users);
    for (int row = 0; row < m_users.rowCount(); ++row)
        ui->comboBox->addItem(m_users.index(row, UserNameColumn).data().toString(),
                              m_users.index(row, UserIdColumn).data().toString());
    return m_users.rowCount() > 0;
}

bool LoginDialog::checkPwd()
{
    const QString userId = ui->comboBox->currentData().toString();
    QString storedPwd;
    for (int row = 0; row < m_users.rowCount(); ++row) {
        if (m_users.index(row, UserIdColumn).data().toString() == userId) {
            storedPwd = m_users.index(row, PwdColumn).data().toString();
            break;
        }
    }
    // When no row matches the id, storedPwd stays empty and the typed text is compared with an
    // empty text.
    return storedPwd == ui->pwdLineEdit->text();
}

void LoginDialog::on_loginBtn_clicked()
{
    if (checkPwd()) {
        // Kept globally; OperatorStore::currentRights and the main window read it later.
        GlobalData::g_userId = ui->comboBox->currentData().toString();
        accept();
        return;
    }
    ui->pwdLineEdit->clear();
    ui->pwdLineEdit->setFocus();
    Prompt::warning(this, QStringLiteral("登录错误"), QStringLiteral("密码不正确。"));
}

void LoginDialog::on_quitBtn_clicked()
{
    reject();
}

} // namespace Console
