/*
 * Declares a delegate that edits a column through a combo box whose fixed item list and
 * editability are set by setItem before editing starts.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStyledItemDelegate>

namespace Console {

// Edits a column with a combo box of fixed texts, optionally editable.
class TColumnComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TColumnComboBoxDelegate(QObject* parent);

    void setItem(const QList<QString>& items, bool editable);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QList<QString> m_items;
    // Editable lets the operator type a text not in the list; off by default, so only listed texts
    // can be picked.
    bool m_editable = false;
};

} // namespace Console
