#pragma once

#include <QLoggingCategory>

// What the service reports about connections and requests. Debug messages (one per
// request, each refused frame) are off unless asked for:
// QT_LOGGING_RULES="zevano.request.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcRequest)
Q_DECLARE_LOGGING_CATEGORY(lcService)
