#pragma once

#include "uikit_global.h"

#include <QString>

class PromptHandler;
class QWidget;

// Whole-number input dialogs (counts, attempts), which Prompt's text input does not
// offer. The default shows the platform's dialog (nothing on a platform without a
// screen); tests install a handler whose Text answer holds the number.
class UIKIT_EXPORT NumberPrompt
{
public:
    // The number chosen, kept within min..max; ok tells whether the user confirmed.
    static int getInt(QWidget* parent, const QString& title, const QString& label, int value,
                      int min, int max, int step, bool* ok);

    // Replaces the handler (not owned); nullptr restores the platform dialog.
    static void setHandler(PromptHandler* handler);
};
