/*
 * Defines lcTerminal. Its debug messages are off unless enabled.
 */
#include "terminallog.h"

namespace Terminal {

Q_LOGGING_CATEGORY(lcTerminal, "zevano.terminal", QtInfoMsg)

} // namespace Terminal
