#pragma once

#include <QDialog>
#include <QStandardItemModel>
#include <QString>

namespace Console {

namespace Ui {
class SubjectAttach;
}

// The service's one attachment folder "./attach", shared by all banks: uploads files
// into it, lists and deletes them, and, as a picker, returns the name of one.
class SubjectAttach : public QDialog
{
    Q_OBJECT
public:
    explicit SubjectAttach(QWidget* parent = nullptr);
    ~SubjectAttach() override;

    void setSelectButtonVisible(bool visible);
    // The chosen file name, without directory; empty until one is chosen.
    QString getSelectedFile() const;

    static const QString attachDir;

private slots:
    void on_btnBroswer_clicked();
    void on_btnRemove_clicked();
    void on_btnUpload_clicked();
    void on_btnDelete_clicked();
    void on_btnSelect_clicked();
    void on_btnOpen_clicked();
    void on_tableView_doubleClicked(const QModelIndex& index);
    void on_tabWidget_currentChanged(int index);

private:
    void buildTreeHeader();
    void loadFileList();
    void addFileItem(const QString& path);
    void openAttachment(const QString& fileName);

    Ui::SubjectAttach* ui;
    QStandardItemModel m_model;
    QString m_selectedFile;
};

} // namespace Console
