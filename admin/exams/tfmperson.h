#pragma once

#include "replytablemodel.h"
#include "tableheader.h"

#include <QMainWindow>
#include <QPixmap>

class QLineEdit;

namespace Console {

class CustomSortFilterProxy;

namespace Ui {
class TFmPerson;
}

// The register of examinees and their groups: the group tree, the examinee table and
// a form to add or edit one examinee with a photo.
class TFmPerson : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmPerson(QWidget* parent = nullptr);
    ~TFmPerson() override;

    void loadData();
    void iniTree();
    // Fills the form from the current row, photo included.
    void itemWidgetMap();
    // Clears the form except group, post, nation and password.
    void resetWidget();
    // Stores the form's photo under the examinee's id; false, after telling why, when it
    // was not stored.
    bool savePhoto();

private slots:
    void on_treeView_clicked(const QModelIndex& index);
    void on_treeView_pressed(const QModelIndex& index);
    void do_currrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void on_rdbAddMode_clicked(bool checked);
    void on_rdbEditMode_clicked(bool checked);
    void on_txtId_textChanged(const QString& text);
    void on_txtName_textChanged(const QString& text);
    void on_btnSave_clicked();
    void on_btnOpenImage_clicked();
    void on_btnDelImage_clicked();
    void on_actionDel_triggered();
    void on_actAddDepart_triggered();
    void on_actDelDepart_triggered();
    void on_actEditDepart_triggered();
    void on_actExtract_triggered();
    void on_actionImport_triggered();
    void on_actionExport_triggered();
    void on_actionBatEdit_triggered();
    void filterRows(const QString& text);

private:
    QList<QLineEdit*> formFields() const;
    void enableSaving();
    void showPhoto(const QPixmap& photo);
    void sortByHeader(int column);
    // Shows the people of the group at index (all at the root).
    void showGroup(const QModelIndex& index);

    Ui::TFmPerson* ui;
    ReplyTableModel m_model;
    CustomSortFilterProxy* m_proxy;
    TableHeader m_header;
    QPixmap m_photo;
    int m_currentRow = -1;
    bool m_ascending = true;
};

} // namespace Console
