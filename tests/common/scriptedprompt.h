#pragma once

// Answers the programs' prompts from a script and records what was asked, so tests
// drive windows that show message boxes and file dialogs without a person.

#include "prompt.h"

#include <QDialog>
#include <QList>
#include <QTimer>

#include <functional>

class ScriptedPrompt : public PromptHandler
{
public:
    ScriptedPrompt() { Prompt::setHandler(this); }
    ~ScriptedPrompt() override { Prompt::setHandler(nullptr); }

    // Answers for the next prompts, in order; when none is left questions get No,
    // inputs (the print dialog too) are cancelled and messages are acknowledged. A save
    // dialog's answer may name the filter chosen; a print dialog's answer Ok with a file
    // prints to that file as PDF.
    void push(QMessageBox::StandardButton button, const QString& value = QString(), const QString& filter = QString())
    {
        PromptReply reply;
        reply.button = button;
        reply.value = value;
        reply.filter = filter;
        m_script.append({reply, nullptr});
    }

    // Answers the next prompt with button (and value), running act as it is answered:
    // what happens while a person reads the prompt (the service going away, say).
    void pushAndThen(QMessageBox::StandardButton button, const QString& value, std::function<void()> act)
    {
        push(button, value);
        m_script.last().act = std::move(act);
    }

    // The next prompt stays open like a real message box: a modal dialog on the stack, its
    // parent the prompt's, whose event loop runs until Prompt::dismissOpen() closes it or
    // holdLimitMs pass; it then gets the answer a prompt with an empty script gets.
    void holdNext(int holdLimitMs = 20000)
    {
        m_holdNext = true;
        m_holdLimitMs = holdLimitMs;
    }

    PromptReply ask(const PromptRequest& request) override
    {
        m_asked.append(request);
        m_openWhenAsked.append(m_held != nullptr);
        if (m_holdNext) {
            m_holdNext = false;
            QDialog box(request.parent);
            box.setWindowTitle(request.title);
            m_held = &box;
            QTimer::singleShot(m_holdLimitMs, &box, &QDialog::reject);
            box.exec();
            m_held = nullptr;
        } else if (!m_script.isEmpty()) {
            const Scripted next = m_script.takeFirst();
            if (next.act)
                next.act();
            return next.reply;
        }
        PromptReply reply;
        reply.button = request.kind == PromptRequest::Kind::Question ? QMessageBox::No
                       : request.kind >= PromptRequest::Kind::Text    ? QMessageBox::Cancel
                                                                      : QMessageBox::Ok;
        return reply;
    }

    void dismiss(QWidget* owner) override
    {
        for (QWidget* parent = m_held ? m_held->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
            if (parent == owner) {
                ++m_dismissed;
                m_held->reject();
                return;
            }
        }
    }

    bool isHolding() const { return m_held != nullptr; }
    int dismissed() const { return m_dismissed; }
    // Whether a held prompt was still open when the prompt of the same index was asked.
    bool askedWhileHeld(int index) const { return m_openWhenAsked.value(index); }

    const QList<PromptRequest>& asked() const { return m_asked; }
    PromptRequest last() const { return m_asked.isEmpty() ? PromptRequest() : m_asked.last(); }
    void clear()
    {
        m_asked.clear();
        m_openWhenAsked.clear();
        m_script.clear();
        m_dismissed = 0;
    }

private:
    struct Scripted
    {
        PromptReply reply;
        std::function<void()> act;
    };

    QList<Scripted> m_script;
    QList<PromptRequest> m_asked;
    QList<bool> m_openWhenAsked;
    bool m_holdNext = false;
    int m_holdLimitMs = 0;
    QDialog* m_held = nullptr;
    int m_dismissed = 0;
};
