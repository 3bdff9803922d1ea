#pragma once

class QApplication;

namespace Console {

// What every start of the console sets before its first window: Chinese for the locale
// (calendar, dates, numbers) and, when it is there, for Qt's own texts; the programs'
// style and the 11-point Chinese font.
namespace ConsoleAppearance {
void apply(QApplication& app);
}

} // namespace Console
