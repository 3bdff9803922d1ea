#pragma once

#include <QDialog>
#include <QPointer>

namespace Terminal {

namespace Ui {
class TestOptionDlg;
}

class MainWindow;

// Settings of a practice run over one bank: how many questions, how much time.
class TestOptionDlg : public QDialog
{
    Q_OBJECT
public:
    TestOptionDlg(const QString& storeId, const QString& storeName, QWidget* parent = nullptr);
    ~TestOptionDlg() override;

    void loadData();

signals:
    void startExam();

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    Ui::TestOptionDlg* ui;
    QString m_storeId;
    QString m_storeName;
    QPointer<MainWindow> m_mainWindow;
};

} // namespace Terminal
