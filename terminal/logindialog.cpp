/*
 * Checks the typed examinee number and password against the password the register stores, and
 * accepts the dialog only on a match, keeping the id for loginedExamnneId.
 */
#include "logindialog.h"
#include "ui_logindialog.h"

#include "datapipe.h"
#include "examineerecord.h"
#include "prompt.h"
#include "servicetrouble.h"

namespace Terminal {

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::LoginDialog)
{
    ui->setupUi(this);
    setFixedSize(700, 400);
    // Login stays disabled until the id field has text; the textChanged slot turns it on and off.
    ui->loginBtn->setEnabled(false);
    ui->idLineEdit->setFocus();
}

LoginDialog::~LoginDialog()
{
    delete ui;
}

void LoginDialog::on_idLineEdit_textChanged(const QString& text)
{
    ui->loginBtn->setEnabled(!text.isEmpty());
}

void LoginDialog::on_quitBtn_clicked()
{
    reject();
}

void LoginDialog::on_loginBtn_clicked()
{
    const QString examneeId = ui->idLineEdit->text();
    if (examneeId.isEmpty()) {
        Prompt::information(this, QStringLiteral("请输入考号"), QStringLiteral("请先输入考号再登录！"));
        ui->idLineEdit->setFocus();
        return;
    }
    const QVariant stored = ExamineeRecord(examneeId).storedPassword();
    // Not an unknown id: nothing typed is wrong, so nothing is cleared.
    if (!DataPipe::lastRequestOk()) {
        Prompt::warning(this, QStringLiteral("登录错误"), ServiceTrouble::message(QStringLiteral("未能登录")));
        return;
    }
    // The service answers -1 when no row matches.
    bool isNumber = false;
    // Only a value that converts to the number -1 is taken as an unknown id. The id field is
    // cleared then, because the id is what was wrong.
    if (stored.toInt(&isNumber) == -1 && isNumber) {
        Prompt::warning(this, QStringLiteral("登录错误"), QStringLiteral("考号不存在。"));
        ui->idLineEdit->clear();
        ui->idLineEdit->setFocus();
        return;
    }
    // The stored value is compared as text with exactly what was typed; a mismatch clears only the
    // password.
    if (stored.toString() != ui->pwdLineEdit->text()) {
        Prompt::warning(this, QStringLiteral("登录错误"), QStringLiteral("密码不正确。"));
        ui->pwdLineEdit->clear();
        ui->pwdLineEdit->setFocus();
        return;
    }
    // The id is stored before accept() so the caller can read it once exec() returns Accepted.
    m_examneeId = examneeId;
    accept();
}

} // namespace Terminal
