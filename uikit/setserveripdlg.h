#pragma once

#include "uikit_global.h"

#include <QDialog>

#include <functional>

namespace Ui {
class SetServerIpDlg;
}

// Asks for the service's address when it cannot be reached. OK hands the typed address
// to the probe, which stores and tries it; the dialog is accepted once the probe
// reaches the service, and warns otherwise. The console and the terminal share it.
class UIKIT_EXPORT SetServerIpDlg : public QDialog
{
    Q_OBJECT
public:
    using Probe = std::function<bool(const QString& address)>;

    SetServerIpDlg(const QString& address, Probe probe, QWidget* parent = nullptr);
    ~SetServerIpDlg() override;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui::SetServerIpDlg* ui;
    Probe m_probe;
};
