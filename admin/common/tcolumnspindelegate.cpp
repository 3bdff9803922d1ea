#include "tcolumnspindelegate.h"

#include <QSpinBox>

TColumnSpinDelegate::TColumnSpinDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* TColumnSpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new QSpinBox(parent);
    spin->setFrame(false);
    spin->setRange(0, 1000);
    return spin;
}

void TColumnSpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toInt());
}

void TColumnSpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QSpinBox*>(editor);
    spin->interpretText();
    model->setData(index, QString::number(spin->value()), Qt::EditRole);
}

void TColumnSpinDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
