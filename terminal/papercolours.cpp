/*
 * Sets a colour on a widget for a fixed set of palette roles plus the widget's own background or
 * foreground role, so whichever role its style paints with picks up the colour.
 */
#include "papercolours.h"

#include <QPalette>
#include <QWidget>

namespace Terminal {

void PaperColours::setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, widget->backgroundRole()})
        palette.setColor(role, color);
    widget->setPalette(palette);
    // Without auto-fill, the widget would not paint the palette's background itself.
    widget->setAutoFillBackground(true);
}

QColor PaperColours::trouble()
{
    return QColor(0xc0, 0x00, 0x00);
}

void PaperColours::showTrouble(QWidget* widget, bool trouble)
{
    if (trouble)
        setForeground(widget, PaperColours::trouble());
    else
        widget->setPalette(QPalette());
}

void PaperColours::setForeground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, widget->foregroundRole()})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace Terminal
