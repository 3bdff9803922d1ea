#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStringList>

class QLineEdit;
class QTreeWidgetItem;

namespace Console {

namespace Ui {
class ResultLog;
}

// One examinee's result record: examinees in the tree of their groups, and for the
// chosen one the personal data and every stored result as a report that can be saved
// or printed.
class ResultLog : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultLog(QWidget* parent = nullptr);
    ~ResultLog() override;

    void buildTreeHeader();
    void iniTree();
    void bindGroupItem(QTreeWidgetItem* item);
    void bindPersonItem(QTreeWidgetItem* item);
    void bindPersonItem();
    bool SearchChild(QTreeWidgetItem* item, QString& text);

private slots:
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_action_word_triggered();
    void on_actionPrint_triggered();

private:
    // The search line's text changes; connected by hand, as the line edit lives in the toolbar.
    void on_lineEdit_TextChanged(QString text);
    QTreeWidgetItem* newGroupItem(int row) const;
    QTreeWidgetItem* newPersonItem(int row) const;
    // Opens a group holding what the search text matches. The tree opens with its groups
    // closed: thousands of examinees make no list to read through.
    void revealMatches(QTreeWidgetItem* group, const QString& text);
    // The examinee whose report is shown, or nullptr when a group is chosen.
    QTreeWidgetItem* currentPerson() const;
    // The record shown, as HTML for a file or the printer.
    QString report() const;

    Ui::ResultLog* ui;
    QLineEdit* m_search;
    // Rows of groupId, groupName, parentId.
    QList<QStringList> m_groups;
    // Rows of examneeId, name, groupName, post.
    QList<QStringList> m_persons;
    // Rows of m_groups by parent id and of m_persons by group name, read once per build.
    QHash<QString, QList<int>> m_groupsByParent;
    QHash<QString, QList<int>> m_personsByGroup;
    const QIcon m_groupIcon;
    const QIcon m_personIcon;
    // The record shown: the examinee's fields and results.
    QStringList m_person;
    QStandardItemModel m_results;
};

} // namespace Console
