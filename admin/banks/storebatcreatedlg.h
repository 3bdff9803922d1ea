#pragma once

#include "stepprogress.h"

#include <QDialog>
#include <QString>

namespace Console {

namespace Ui {
class StoreBatCreateDlg;
}

// One new bank per chosen workbook, named after the file, in the given folder, filled
// with the questions of the workbook's first sheet.
class StoreBatCreateDlg : public QDialog
{
    Q_OBJECT
public:
    explicit StoreBatCreateDlg(const QString& folderId, QWidget* parent = nullptr);
    ~StoreBatCreateDlg() override;

    bool isDone() const { return m_done; }

private slots:
    void on_actionAddFile_triggered();
    void on_actionRemoveFile_triggered();
    void on_actionExec_triggered();

private:
    // What became of one workbook, one line of the final message. A bank whose questions
    // were not all stored (import cancelled through step, or failed) is removed again.
    QString createBank(const QString& file, const StepCheck& step);
    // The file's name without directory and without everything from the first ".".
    static QString bankName(const QString& file);

    Ui::StoreBatCreateDlg* ui;
    QString m_folderId;
    bool m_done = false;
};

} // namespace Console
