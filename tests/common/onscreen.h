#pragma once

// Whether a window lies whole on the screen it opens on.
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace OnScreen {
// Empty when window, as shown, lies inside its screen's free area and its least size fits
// there; else what does not.
inline QString outside(const QWidget& window)
{
    const QRect room = window.screen()->availableGeometry();
    const QSize least = window.minimumSizeHint();
    if (!room.contains(window.frameGeometry()))
        return QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
            .arg(window.frameGeometry().x())
            .arg(window.frameGeometry().y())
            .arg(window.frameGeometry().width())
            .arg(window.frameGeometry().height())
            .arg(room.width())
            .arg(room.height());
    if (least.width() > room.width() || least.height() > room.height())
        return QStringLiteral("least size %1x%2").arg(least.width()).arg(least.height());
    return QString();
}
} // namespace OnScreen
