#pragma once

#include "tableheader.h"

#include <QCheckBox>
#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QStandardItemModel>

namespace Console {

namespace Ui {
class UserManageDlg;
}

// Lists, adds, edits and deletes the console's operators with their module rights.
// The rights text holds six "1"/"0" flags joined by "|", one per check box (see
// OperatorRights); OperatorStore keeps at least one operator with every right.
class UserManageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit UserManageDlg(QWidget* parent = nullptr);
    ~UserManageDlg() override;

    void loadData();
    QString getAuth() const;
    void setAuth(const QString& auth);

private slots:
    void on_btnAdd_clicked();
    void on_btnEdit_clicked();
    void on_banDel_clicked();
    void on_btnSave_clicked();
    void do_currrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    enum Mode { Adding = 0, Editing = 1 };
    enum Column { IdColumn, NameColumn, PwdColumn, AuthColumn };

    QList<QCheckBox*> authBoxes() const;
    // Says which of id, name and password is empty; true when none is.
    bool fieldsComplete();
    QString cellText(int row, int column) const;

    Ui::UserManageDlg* ui;
    QStandardItemModel m_model;
    TableHeader m_header;
    int m_currentRow = -1;
    Mode m_mode = Adding;
};

} // namespace Console
