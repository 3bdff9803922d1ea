#pragma once

#include <QString>

class QWidget;

namespace Console {

// The one way a console page tells the operator that an action failed because the
// service could not be reached. The main window shows the lasting state in its status
// bar (ServiceLink); a page calls this after an action the operator started fails, and
// shows nothing as done.
class ServiceAlert
{
public:
    static const QString message;
    // What the main window's status bar says meanwhile.
    static const QString statusText;

    // True when the last request got no reply from the service.
    static bool unreachable();
    // When the last request got no reply: says so and returns true. Otherwise returns
    // false and leaves telling the failure to the caller.
    static bool tell(QWidget* parent);
    // Tells a failed action: the service could not be reached, or else failure.
    static void actionFailed(QWidget* parent, const QString& failure);
};

} // namespace Console
