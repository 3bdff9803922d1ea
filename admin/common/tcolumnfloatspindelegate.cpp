#include "tcolumnfloatspindelegate.h"

#include <QDoubleSpinBox>

TColumnFloatSpinDelegate::TColumnFloatSpinDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* TColumnFloatSpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setFrame(false);
    spin->setRange(0.0, 1000.0);
    spin->setDecimals(2);
    return spin;
}

void TColumnFloatSpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QDoubleSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toDouble());
}

void TColumnFloatSpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QDoubleSpinBox*>(editor);
    spin->interpretText();
    model->setData(index, QString::number(spin->value(), 'f', 2), Qt::EditRole);
}

void TColumnFloatSpinDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
