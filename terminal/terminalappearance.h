#pragma once

class QTranslator;

namespace Terminal {

// What every start of the terminal sets before its first window: Qt's own texts (button
// captions of message boxes, dialogs) in Chinese, the terminal's style, its 12-point
// Chinese font and its windows' icon.
namespace TerminalAppearance {
// translator must outlive the application's windows.
void apply(QTranslator& translator);
}

} // namespace Terminal
