#include "consolelog.h"

Q_LOGGING_CATEGORY(lcConsoleSql, "zevano.console.sql", QtInfoMsg)
