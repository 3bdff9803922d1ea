#pragma once

#include <QDialog>

namespace Console {

namespace Ui {
class ScanCardDlg;
}

// The form for reading an identity card. No card reader is part of the system, so
// opening the device only says that none was found.
class ScanCardDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ScanCardDlg(QWidget* parent = nullptr);
    ~ScanCardDlg() override;

private slots:
    void on_btnOpenDevice_clicked();

private:
    Ui::ScanCardDlg* ui;
};

} // namespace Console
