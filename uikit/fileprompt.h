#pragma once

#include "uikit_global.h"

#include <QString>
#include <QStringList>

class PromptHandler;
class QWidget;

// Open dialogs that take several files at once, which Prompt's one-file dialog cannot.
// The default shows the platform's dialog (nothing on a platform without a screen);
// tests install a handler whose OpenFile answer holds the paths one per line.
class UIKIT_EXPORT FilePrompt
{
public:
    static QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter);

    // Replaces the handler (not owned); nullptr restores the platform dialog.
    static void setHandler(PromptHandler* handler);
};
