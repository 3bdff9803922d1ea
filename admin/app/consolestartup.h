#pragma once

class QApplication;

namespace Console {

// The console's way in, before the main window: Chinese texts for Qt's own dialogs,
// the service, and the operator.
class ConsoleStartup
{
public:
    // Chinese for the locale (calendar, dates, numbers) and, when it is there, for Qt's
    // own texts; the programs' style and the 11-point Chinese font.
    static void prepareApplication(QApplication& app);
    // True when the service answers at GlobalData::g_serverip, or at the address the
    // operator then gives; false when the operator cancels.
    static bool reachService();
    // True when an operator logged in, and also when no operator exists yet: the
    // first run opens without a login so that the administrator can be created. An
    // operator list that could not be read is said so and ends the start (false).
    static bool logIn();
};

} // namespace Console
