#pragma once

#include <QDialog>
#include <QStandardItemModel>

namespace Console {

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
    // A file size as the listing shows it: "12.5 KB", "3.0 MB".
    static QString sizeText(qint64 bytes);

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

} // namespace Console
