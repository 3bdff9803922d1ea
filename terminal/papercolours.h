#pragma once

class QColor;
class QWidget;

namespace Terminal {

// Colours the paper's widgets through their palettes, with the roles a style sheet's
// "background-color" and "color" set: under a style sheet every widget below it is
// polished by the style sheet engine, which a paper of a hundred panels pays for many
// times over.
class PaperColours
{
public:
    // Fills the widget with color; its children take it as their background too.
    static void setBackground(QWidget* widget, const QColor& color);
    static void setForeground(QWidget* widget, const QColor& color);
    // The colour of what went wrong or could not be read.
    static QColor trouble();
    // The widget's text in the trouble colour, or back in the colours around it.
    static void showTrouble(QWidget* widget, bool trouble);
};

} // namespace Terminal
