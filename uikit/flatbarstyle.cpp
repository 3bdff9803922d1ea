/*
 * Paints scroll bars on top of Fusion using only solid fills and leaves every other complex
 * control to Fusion. drawComplexControl picks out scroll bars. drawScrollBar fills the groove, the
 * one-pixel edge line and the handle, then drawStepButton paints each step button and its arrow.
 * Every part's rectangle comes from proxy()->subControlRect, so the geometry stays that of Fusion,
 * or of any style wrapped around this one. Colours are taken from the option's palette at each
 * paint.
 */
#include "flatbarstyle.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace {

// Every colour is opaque and every part a rectangle: such fills are written in place.
QColor grooveColour(const QPalette& palette)
{
    return palette.color(QPalette::Button).darker(106);
}

QColor edgeColour(const QPalette& palette)
{
    return palette.color(QPalette::Window).darker(125);
}

// A handle or step button at rest, under the mouse or pressed.
QColor partColour(const QStyleOptionSlider& bar, QStyle::SubControl part)
{
    const QColor button = bar.palette.color(QPalette::Button);
    // A part not under the mouse is slightly lighter than the button colour, a hovered part
    // slightly darker, and a pressed one darker still.
    if (!(bar.activeSubControls & part))
        return button.lighter(104);
    if (bar.state & QStyle::State_Sunken)
        return button.darker(115);
    return button.darker(104);
}

void drawOutline(QPainter* painter, const QRect& box, const QColor& colour)
{
    // These are four one-pixel strips inside the box, because QRect::bottom and right give the
    // last pixel row and column. A box at (10,10) of 20 by 8 gets rows 10 and 17 and columns 10
    // and 29.
    painter->fillRect(QRect(box.left(), box.top(), box.width(), 1), colour);
    painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), colour);
    painter->fillRect(QRect(box.left(), box.top(), 1, box.height()), colour);
    painter->fillRect(QRect(box.right(), box.top(), 1, box.height()), colour);
}

} // namespace

FlatBarStyle::FlatBarStyle()
    : QProxyStyle(QStringLiteral("Fusion"))
{ }

void FlatBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Only an option that really is a slider option is drawn here; anything else goes to Fusion
    // unchanged.
    if (control == CC_ScrollBar && bar) {
        drawScrollBar(*bar, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void FlatBarStyle::drawScrollBar(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const
{
    const QColor edge = edgeColour(bar.palette);
    if (bar.subControls & SC_ScrollBarGroove) {
        painter->fillRect(bar.rect, grooveColour(bar.palette));
        // The line between the bar and what it scrolls.
        const QRect line = bar.orientation == Qt::Horizontal ? QRect(bar.rect.topLeft(), QSize(bar.rect.width(), 1))
                                                              : QRect(bar.rect.topLeft(), QSize(1, bar.rect.height()));
        // This is drawn after the groove so the groove fill does not cover it. It runs along the
        // top edge of a horizontal bar and the left edge of a vertical one.
        painter->fillRect(line, edge);
    }
    if (bar.subControls & SC_ScrollBarSlider) {
        const QRect handle = proxy()->subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
        // An empty handle rectangle draws no handle and no outline.
        if (!handle.isEmpty()) {
            painter->fillRect(handle, partColour(bar, SC_ScrollBarSlider));
            drawOutline(painter, handle, edge);
        }
    }
    // The step buttons come after the groove, so they paint over it.
    drawStepButton(bar, SC_ScrollBarSubLine, painter, widget);
    drawStepButton(bar, SC_ScrollBarAddLine, painter, widget);
}

void FlatBarStyle::drawStepButton(const QStyleOptionSlider& bar, SubControl button, QPainter* painter,
                                   const QWidget* widget) const
{
    // A button the option does not ask for, or one with no room, is skipped.
    if (!(bar.subControls & button))
        return;
    const QRect box = proxy()->subControlRect(CC_ScrollBar, &bar, button, widget);
    if (box.isEmpty())
        return;
    painter->fillRect(box, partColour(bar, button));
    drawOutline(painter, box, edgeColour(bar.palette));

    const bool towardsStart = button == SC_ScrollBarSubLine;
    // SubLine moves towards the start. On a vertical bar that is up. On a horizontal bar it is
    // left in a left-to-right layout and right in a right-to-left one, where the start is on the
    // right.
    PrimitiveElement arrow = towardsStart ? PE_IndicatorArrowUp : PE_IndicatorArrowDown;
    if (bar.orientation == Qt::Horizontal) {
        const bool pointsLeft = towardsStart == (bar.direction == Qt::LeftToRight);
        arrow = pointsLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight;
    }
    // The slider option is copied as a plain QStyleOption, which keeps its state, palette and
    // direction for the arrow. The rect shrinks by 2 pixels on each side, so a 16 by 16 button
    // gets a 12 by 12 arrow.
    QStyleOption arrowOption = bar;
    arrowOption.rect = box.adjusted(2, 2, -2, -2);
    proxy()->drawPrimitive(arrow, &arrowOption, painter, widget);
}
