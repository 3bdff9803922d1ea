/*
 * Paints the sheet's colour itself: an antialiased rounded fill with no pen when a radius is set,
 * otherwise a square fill followed by the style's shaped frame.
 */
#include "papersheet.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace Terminal {

PaperSheet::PaperSheet(QWidget* parent)
    : QFrame(parent)
{ }

void PaperSheet::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void PaperSheet::setCornerRadius(int radius)
{
    m_cornerRadius = radius;
    update();
}

void PaperSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
        return;
    }
    painter.fillRect(rect(), m_colour);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style draws the frame with the sheet's colour as the window colour, so a style that
    // shades its frame line from that colour matches the sheet.
    option.palette.setColor(QPalette::Window, m_colour);
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
}

} // namespace Terminal
