#pragma once

#include <QDialog>
#include <QStandardItemModel>

namespace Ui {
class DataBackupDlg;
}

// Backs the service's database up into ./data_bak on the service's machine, restores
// it from a chosen backup, and deletes old backups.
class DataBackupDlg : public QDialog
{
    Q_OBJECT
public:
    explicit DataBackupDlg(QWidget* parent = nullptr);
    ~DataBackupDlg() override;

    void loadFileList();

private slots:
    void on_btnExec_clicked();
    void on_btnRestore_clicked();
    void on_btnDelete_clicked();

private:
    QStringList storedBackups() const;
    QString fileNameAt(int row) const;

    Ui::DataBackupDlg* ui;
    QStandardItemModel m_model;
};
