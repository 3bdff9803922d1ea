#pragma once

#include <QStyledItemDelegate>

namespace Console {

// Paints a list's cells of one line of text as QStyledItemDelegate does (the style's
// panel, selection and focus, then the text elided to the cell by the same steps) but
// lays the text out once: the style lays a cell's text out to place it, again to elide
// it and again to draw it, and a list page paints hundreds of cells. Cells with an icon,
// a check box, several lines or wrapping, and views styled by a style sheet, are left to
// QStyledItemDelegate.
class TextCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TextCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace Console
