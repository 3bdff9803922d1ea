#pragma once

#include "uikit_global.h"

class QWidget;

// Qt opens a window at its designed size even on a smaller screen, with its edges and
// the buttons there off the screen: a window designed for larger screens is fitted.
namespace ScreenFit {
// Shrinks window, not yet shown, to the free area of the screen it will open on (its
// parent's), leaving room for the frame the window manager adds.
UIKIT_EXPORT void fit(QWidget* window);
}
