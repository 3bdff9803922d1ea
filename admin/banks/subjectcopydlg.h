#pragma once

#include <QDialog>
#include <QList>
#include <QString>

namespace Console {

namespace Ui {
class subjectCopyDlg;
}

// Chooses the banks to copy questions to or from, and the direction; the caller copies.
class subjectCopyDlg : public QDialog
{
    Q_OBJECT
public:
    explicit subjectCopyDlg(const QString& storeId, QWidget* parent = nullptr);
    ~subjectCopyDlg() override;

    // Only copying from this bank to others can be chosen.
    void setOneDirectionOnly();
    // 1: from this bank to the chosen ones; 0: from the chosen ones into this bank.
    int getDirection() const;
    QList<QString> getSelectedItems() const;

private slots:
    void on_btnExec_clicked();

private:
    void loadData();

    Ui::subjectCopyDlg* ui;
    QString m_storeId;
    QList<QString> m_selected;
};

} // namespace Console
