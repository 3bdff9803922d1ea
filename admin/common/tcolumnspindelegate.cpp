/*
 * Edits a count column with a frameless integer spin box; the value loaded is kept on the editor
 * as a property, so committing it unchanged writes nothing back.
 */
#include "tcolumnspindelegate.h"

#include <QSpinBox>

namespace Console {

namespace {
// The value the editor showed when it opened: committing it unchanged writes nothing.
const char* const kLoadedValue = "loadedValue";
}

TColumnSpinDelegate::TColumnSpinDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* TColumnSpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new QSpinBox(parent);
    spin->setFrame(false);
    // A stored value outside 0 to 1000 is clamped when loaded, for example 1500 shows as 1000.
    spin->setRange(0, 1000);
    return spin;
}

void TColumnSpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* spin = static_cast<QSpinBox*>(editor);
    spin->setValue(index.data(Qt::EditRole).toInt());
    // Read back from the box after setValue, so the comparison uses the clamped value.
    spin->setProperty(kLoadedValue, spin->value());
}

void TColumnSpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QSpinBox*>(editor);
    // Typed text not yet confirmed is applied first, otherwise the old value would be compared.
    spin->interpretText();
    if (spin->value() == spin->property(kLoadedValue).toInt())
        return;
    model->setData(index, QString::number(spin->value()), Qt::EditRole);
}

void TColumnSpinDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

} // namespace Console
