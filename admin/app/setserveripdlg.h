#pragma once

#include <QDialog>

namespace Ui {
class SetServerIpDlg;
}

// Asks for the service's address when it cannot be reached, stores it in ./ip.ini
// and accepts once a connection to it succeeds.
class SetServerIpDlg : public QDialog
{
    Q_OBJECT
public:
    explicit SetServerIpDlg(QWidget* parent = nullptr);
    ~SetServerIpDlg() override;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui::SetServerIpDlg* ui;
};
