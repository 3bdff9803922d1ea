#pragma once

#include <QWidget>

namespace Console {

namespace Ui {
class TFmHome;
}

// The console's start page: the service in use, the office's logo, and the ways to
// the operator's password, the operators and the backups.
class TFmHome : public QWidget
{
    Q_OBJECT
public:
    explicit TFmHome(QWidget* parent = nullptr);
    ~TFmHome() override;

    // The logo stored with the service (./logo.png); none leaves the place empty.
    void loadLogo();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_btnSetpwd_clicked();
    void on_btnSetUser_clicked();
    void on_btnBackup_clicked();

private:
    void fitColumns();
    // Operators and backups only for an operator with the operator-management right.
    void applyRights();
    // Reads the rights afresh; says why when they do not allow it.
    bool mayManage();

    Ui::TFmHome* ui;
};

} // namespace Console
