#pragma once

#include "uikit_global.h"

// The programs' texts are Chinese. On a machine set to another language the default face
// has no Chinese: each Chinese character is then looked for among the fallback faces in
// every text laid out, and is set in another face than the letters and digits beside it.
namespace ChineseFont {
// Makes the application's font a Chinese face (ChineseFaces), when one is installed, at
// pointSize.
UIKIT_EXPORT void applyToApplication(int pointSize);
}
