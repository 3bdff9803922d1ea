/*
 * Paints one fixed column, the first, centred on a solid colour and passes every other column to
 * the default painting unchanged.
 */
#include "tcolumncolordelegate.h"

#include <QPainter>

namespace Console {

TColumnColorDelegate::TColumnColorDelegate(const QColor& color, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_color(color)
{
}

void TColumnColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (index.column() != m_column) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The fill goes first so the default painting, text centred, lands on top of it.
    painter->fillRect(option.rect, m_color);
    QStyleOptionViewItem centred(option);
    centred.displayAlignment = Qt::AlignCenter;
    QStyledItemDelegate::paint(painter, centred, index);
}

} // namespace Console
