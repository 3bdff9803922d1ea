#pragma once

#include <QDialog>
#include <QStandardItemModel>

namespace Console {

namespace Ui {
class LoginDialog;
}

// Logs an operator of the console in: the operators are listed by name, and the
// selected entry's id decides whose password is compared.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    // Lists the operators; false when there is none yet.
    bool bindUserList();
    bool checkPwd();

private slots:
    void on_loginBtn_clicked();
    void on_quitBtn_clicked();

private:
    Ui::LoginDialog* ui;
    QStandardItemModel m_users;
};

} // namespace Console
