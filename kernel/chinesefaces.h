#pragma once

#include "kernel_global.h"

#include <QString>
#include <QStringList>

// The faces the programs and their documents set Chinese text in, the first installed
// one taken: a face without Chinese looks up every character among fallback faces and
// sets it apart from the letters and digits beside it.
namespace ChineseFaces {
KERNEL_EXPORT QStringList families();
// The same as a style sheet's font-family value, the generic sans-serif last.
KERNEL_EXPORT QString cssFamilies();
}
