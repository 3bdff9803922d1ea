#pragma once

#include <QLoggingCategory>

namespace Terminal {

// The terminal's diagnostics (journal and paper storage problems).
Q_DECLARE_LOGGING_CATEGORY(lcTerminal)

} // namespace Terminal
