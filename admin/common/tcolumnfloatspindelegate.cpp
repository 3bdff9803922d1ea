/*
 * Edits a score column with a frameless two-decimal spin box; the value loaded into it is kept on
 * the editor, so a commit that changed nothing leaves the stored text untouched.
 */
#include "tcolumnfloatspindelegate.h"

#include <QDoubleSpinBox>

namespace Console {

namespace {
// The value the editor showed when it opened: committing it unchanged writes nothing,
// so a stored 0.125 or 1500 is not rewritten as 0.13 or 999.99.
const char* const kLoadedValue = "loadedValue";
}

TColumnFloatSpinDelegate::TColumnFloatSpinDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* TColumnFloatSpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setFrame(false);
    // Values outside 0 to 999.99 are clamped when loaded, and two decimals round what the box
    // shows.
    spin->setRange(0.0, 999.99);
    spin->setDecimals(2);
    return spin;
}

void TColumnFloatSpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* spin = static_cast<QDoubleSpinBox*>(editor);
    spin->setValue(index.data(Qt::EditRole).toDouble());
    // Recorded after setValue, so it is what the box shows: a stored 1500 is read as 999.99 and
    // compared as such.
    spin->setProperty(kLoadedValue, spin->value());
}

void TColumnFloatSpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QDoubleSpinBox*>(editor);
    // Applies text typed but not yet confirmed before the value is read.
    spin->interpretText();
    if (spin->value() == spin->property(kLoadedValue).toDouble())
        return;
    model->setData(index, QString::number(spin->value(), 'f', 2), Qt::EditRole);
}

void TColumnFloatSpinDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

} // namespace Console
