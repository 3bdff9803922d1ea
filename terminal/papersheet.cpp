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

void PaperSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    QStyleOptionFrame option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::Window, m_colour);
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
}

} // namespace Terminal
