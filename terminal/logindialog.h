#pragma once

#include <QDialog>

namespace Terminal {

namespace Ui {
class LoginDialog;
}

// The examinee's way in: examinee number and password, checked against the register.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    QString loginedExamnneId() const { return m_examneeId; }

private slots:
    void on_loginBtn_clicked();
    void on_quitBtn_clicked();
    void on_idLineEdit_textChanged(const QString& text);

private:
    Ui::LoginDialog* ui;
    QString m_examneeId;
};

} // namespace Terminal
