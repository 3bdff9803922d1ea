/*
 * Defines both logging categories; debug messages stay off by default.
 */
#include "servicelog.h"

Q_LOGGING_CATEGORY(lcRequest, "zevano.request", QtInfoMsg)
Q_LOGGING_CATEGORY(lcService, "zevano.service", QtInfoMsg)
