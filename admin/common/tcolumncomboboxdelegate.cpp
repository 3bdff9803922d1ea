/*
 * Edits a cell with a frameless combo box filled from the texts given to setItem; whatever text
 * the box shows when editing ends is written back as the cell's edit value.
 */
#include "tcolumncomboboxdelegate.h"

#include <QComboBox>

namespace Console {

TColumnComboBoxDelegate::TColumnComboBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void TColumnComboBoxDelegate::setItem(const QList<QString>& items, bool editable)
{
    m_items = items;
    m_editable = editable;
}

QWidget* TColumnComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setFrame(false);
    box->setEditable(m_editable);
    box->addItems(m_items);
    return box;
}

void TColumnComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // In a box that is not editable, a text matching no item leaves the first item current, and
    // that item is what a commit writes.
    static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
}

void TColumnComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

void TColumnComboBoxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                   const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

} // namespace Console
