#pragma once

namespace Console {

// The console's way in, before the main window: the service and the operator.
class ConsoleStartup
{
public:
    // True when the service answers at GlobalData::g_serverip, or at the address the
    // operator then gives; false when the operator cancels.
    static bool reachService();
    // True when an operator logged in, and also when no operator exists yet: the
    // first run opens without a login so that the administrator can be created. An
    // operator list that could not be read is said so and ends the start (false).
    static bool logIn();
};

} // namespace Console
