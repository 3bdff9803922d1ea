#pragma once

#include <QLoggingCategory>

// The kernel's diagnostics. Debug messages are off unless asked for, e.g.
// QT_LOGGING_RULES="zevano.sql.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSql)
Q_DECLARE_LOGGING_CATEGORY(lcClient)
Q_DECLARE_LOGGING_CATEGORY(lcXlsx)
