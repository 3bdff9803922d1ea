#pragma once

#include <QLoggingCategory>

namespace Console {

// Statements the console sends, for tracing. They carry examinee and operator data, so
// the category is off unless asked for: QT_LOGGING_RULES="zevano.console.sql.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcConsoleSql)

} // namespace Console
