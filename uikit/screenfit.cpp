#include "screenfit.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace ScreenFit {

void fit(QWidget* window)
{
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = anchor->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The window manager's frame is known only once the window is shown: room for a title
    // bar and borders as the style draws them.
    const QStyle* style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int titleBar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const QSize most(room.width() - 2 * border, room.height() - titleBar - 2 * border);
    window->resize(window->size().boundedTo(most));
}

} // namespace ScreenFit
