#include "terminallog.h"

Q_LOGGING_CATEGORY(lcTerminal, "zevano.terminal", QtInfoMsg)
