/*
 * Defines the kernel's three logging categories, with info messages and above shown by default.
 */
#include "kernellog.h"

Q_LOGGING_CATEGORY(lcSql, "zevano.sql", QtInfoMsg)
Q_LOGGING_CATEGORY(lcClient, "zevano.client", QtInfoMsg)
Q_LOGGING_CATEGORY(lcXlsx, "zevano.xlsx", QtInfoMsg)
