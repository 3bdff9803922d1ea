#include "textcelldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <optional>

namespace Console {

namespace {

// One line of text laid out as the style lays out a cell's text.
void layOut(QTextLayout* layout, const QTextOption& option, int width)
{
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
}

bool plainLine(const QStyleOptionViewItem& cell)
{
    const auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    return !(cell.features & others) && !(cell.state & QStyle::State_Editing)
           && !cell.text.contains(QLatin1Char('\n')) && !cell.text.contains(QChar::LineSeparator);
}

} // namespace

TextCellDelegate::TextCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void TextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!plainLine(cell) || style->inherits("QStyleSheetStyle")) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (cell.text.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    // The panel, selection and focus are drawn with no text for the style to lay out; the
    // text goes where and as QCommonStyle puts a cell's text: the cell less the focus
    // frame's margins (no icon or check box takes a part of it).
    const QString text = cell.text;
    cell.text.clear();
    cell.features &= ~QStyleOptionViewItem::HasDisplay;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                               .adjusted(margin, 0, -margin, 0);
    const bool wrap = cell.features & QStyleOptionViewItem::WrapText;
    QTextOption textOption;
    textOption.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption.setTextDirection(cell.direction);
    textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    QTextLayout layout(text, cell.font);
    layOut(&layout, textOption, textRect.width());
    const QTextLine line = layout.lineAt(0);
    const bool fits = line.textLength() == text.size() && line.naturalTextWidth() <= textRect.width();
    // A text wrapped over several lines is the style's to place, line by line.
    if (!fits && wrap) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect aligned = QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment,
                                              layout.boundingRect().size().toSize(), textRect);
    const QPointF position(textRect.x(), aligned.top());
    // Only a text wider than the cell is laid out again, elided.
    std::optional<QTextLayout> elided;
    if (!fits) {
        elided.emplace(QFontMetrics(cell.font).elidedText(text, cell.textElideMode, textRect.width()), cell.font);
        layOut(&*elided, textOption, textRect.width());
    }

    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
    (elided ? *elided : layout).draw(painter, position);
    painter->restore();
}

} // namespace Console
