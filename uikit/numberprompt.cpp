/*
 * Asks for a whole number. An installed handler gets a Text request holding the current value, and
 * its answer is parsed and clamped to min..max. Without a handler the platform dialog is shown, or
 * on a screenless platform nothing is shown and the value comes back unconfirmed.
 */
#include "numberprompt.h"
#include "prompt.h"

#include <QGuiApplication>
#include <QInputDialog>

namespace {
PromptHandler* g_numberHandler = nullptr;
}

int NumberPrompt::getInt(QWidget* parent, const QString& title, const QString& label, int value,
                         int min, int max, int step, bool* ok)
{
    if (g_numberHandler) {
        PromptRequest request;
        request.kind = PromptRequest::Kind::Text;
        request.parent = parent;
        request.title = title;
        request.text = label;
        request.value = QString::number(value);
        const PromptReply reply = g_numberHandler->ask(request);
        bool number = false;
        const int chosen = reply.value.toInt(&number);
        *ok = reply.button != QMessageBox::Cancel && number;
        return *ok ? qBound(min, chosen, max) : value;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        *ok = false;
        return value;
    }
    return QInputDialog::getInt(parent, title, label, value, min, max, step, ok);
}

void NumberPrompt::setHandler(PromptHandler* handler)
{
    g_numberHandler = handler;
}
