#pragma once

#include <QDialog>
#include <QList>
#include <QString>

namespace Console {

namespace Ui {
class ModeSelectDlg;
}

// Lets the operator tick paper templates: one for an exam (opened with an empty
// template id), or the members of the mixed template whose id it was opened with.
class ModeSelectDlg : public QDialog
{
    Q_OBJECT
public:
    ModeSelectDlg(QString modeId, QWidget* parent = nullptr);
    ~ModeSelectDlg() override;

    void loadData();
    // One entry per ticked template: id|name|bank|total.
    QList<QString> selectedItems();

private slots:
    void on_lineEdit_textChanged(const QString& text);
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui::ModeSelectDlg* ui;
    QString m_modeId;
    QList<QString> m_selected;
};

} // namespace Console
