/*
 * Lets a column's editor open with the cell's data but disabled, so the cell shows its editor yet
 * cannot be changed.
 */
#include "tcolumnreadonlyidelegate.h"

#include <QWidget>

namespace Console {

TColumnReadOnlyIDelegate::TColumnReadOnlyIDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void TColumnReadOnlyIDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    editor->setEnabled(false);
}

} // namespace Console
