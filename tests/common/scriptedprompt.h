#pragma once

// Answers the programs' prompts from a script and records what was asked, so tests
// drive windows that show message boxes and file dialogs without a person.

#include "prompt.h"

#include <QList>

class ScriptedPrompt : public PromptHandler
{
public:
    ScriptedPrompt() { Prompt::setHandler(this); }
    ~ScriptedPrompt() override { Prompt::setHandler(nullptr); }

    // Answers for the next prompts, in order; when none is left questions get No,
    // inputs are cancelled and messages are acknowledged.
    void push(QMessageBox::StandardButton button, const QString& value = QString())
    {
        PromptReply reply;
        reply.button = button;
        reply.value = value;
        m_script.append(reply);
    }

    PromptReply ask(const PromptRequest& request) override
    {
        m_asked.append(request);
        if (!m_script.isEmpty())
            return m_script.takeFirst();
        PromptReply reply;
        reply.button = request.kind == PromptRequest::Kind::Question ? QMessageBox::No
                       : request.kind >= PromptRequest::Kind::Text    ? QMessageBox::Cancel
                                                                      : QMessageBox::Ok;
        return reply;
    }

    const QList<PromptRequest>& asked() const { return m_asked; }
    PromptRequest last() const { return m_asked.isEmpty() ? PromptRequest() : m_asked.last(); }
    void clear() { m_asked.clear(); m_script.clear(); }

private:
    QList<PromptReply> m_script;
    QList<PromptRequest> m_asked;
};
