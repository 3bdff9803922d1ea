/*
 * Defines the SQL tracing category that consolelog.h declares.
 */
#include "consolelog.h"

namespace Console {

Q_LOGGING_CATEGORY(lcConsoleSql, "zevano.console.sql", QtInfoMsg)

} // namespace Console
