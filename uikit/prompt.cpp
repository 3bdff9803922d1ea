/*
 * Routes every prompt through one PromptHandler: messages, text, numbers, files, folders and
 * printing. That is the installed handler, or else a built-in one that shows Qt dialogs or, on a
 * screenless platform, writes the prompt to stderr and gives the cautious answer. Each public call
 * builds a PromptRequest and passes it to ask, which keeps a stack of the parents whose prompts
 * are running. isOpen reads that stack, whenNoneOpen holds back work for an owner until its
 * prompts have returned, and dismissOpen closes the message boxes over an owner. For input calls
 * Cancel becomes a null string, an empty list or false.
 */
#include "prompt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

#include <cstdio>

namespace {

bool hasScreen()
{
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms count as having no screen.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The answer of a prompt nobody answered: No, Cancel, or the acknowledgement of a message.
QMessageBox::StandardButton safeAnswer(PromptRequest::Kind kind)
{
    // Following the enum's order, Question answers No, Text and every kind after it answer Cancel,
    // and the other kinds before Text answer Ok.
    return kind == PromptRequest::Kind::Question ? QMessageBox::No
           : kind >= PromptRequest::Kind::Text    ? QMessageBox::Cancel
                                                  : QMessageBox::Ok;
}

QString withFilterSuffix(const QString& fileName, const QString& selectedFilter)
{
    // A name with no suffix gets the first *.ext of the chosen filter, so report with PDF (*.pdf)
    // becomes report.pdf. A name that already has a suffix, an empty name, or a filter with no
    // pattern is left alone.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = firstPattern.match(selectedFilter);
    return match.hasMatch() ? fileName + QLatin1Char('.') + match.captured(1) : fileName;
}

bool isOver(const QWidget* widget, const QWidget* owner)
{
    // Walks up the parent chain, including the widget itself, so a prompt on a child of owner
    // counts as over owner.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == owner)
            return true;
    }
    return false;
}

class DialogHandler : public PromptHandler
{
public:
    PromptReply ask(const PromptRequest& r) override
    {
        PromptReply reply;
        // Without a screen the prompt is written to stderr and answered cautiously at once, so a
        // headless run never waits on a dialog.
        if (!hasScreen()) {
            std::fprintf(stderr, "%s: %s\n", r.title.toLocal8Bit().constData(), r.text.toLocal8Bit().constData());
            std::fflush(stderr);
            reply.button = safeAnswer(r.kind);
            return reply;
        }
        using Kind = PromptRequest::Kind;
        switch (r.kind) {
        case Kind::Information:
            reply.button = showBox(r, QMessageBox::Information);
            break;
        case Kind::Warning:
            reply.button = showBox(r, QMessageBox::Warning);
            break;
        case Kind::Critical:
            reply.button = showBox(r, QMessageBox::Critical);
            break;
        case Kind::Question:
            reply.button = showBox(r, QMessageBox::Question);
            break;
        case Kind::Text: {
            QString text;
            const bool ok = runInput(r, [&text](const QInputDialog& dialog) { text = dialog.textValue(); });
            reply.button = ok ? QMessageBox::Ok : QMessageBox::Cancel;
            // OK on an empty field gives an empty text, which callers must tell apart
            // from a cancelled dialog (a null text).
            reply.value = ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
            break;
        }
        case Kind::OpenFile:
            // The file and folder kinds set only the value here, and the button is derived from it
            // after the switch.
            reply.value = QFileDialog::getOpenFileName(r.parent, r.title, r.value, r.filter);
            break;
        case Kind::SaveFile:
            reply.value = QFileDialog::getSaveFileName(r.parent, r.title, r.value, r.filter, &reply.filter);
            break;
        case Kind::Directory:
            reply.value = QFileDialog::getExistingDirectory(r.parent, r.title, r.value);
            break;
        case Kind::OpenFiles:
            reply.value = QFileDialog::getOpenFileNames(r.parent, r.title, r.value, r.filter).join(QLatin1Char('\n'));
            break;
        // Returns at once with the button taken from the dialog, so the value-based rule after the
        // switch is skipped.
        case Kind::Number: {
            int number = 0;
            const bool ok = runInput(r, [&number](const QInputDialog& dialog) { number = dialog.intValue(); });
            reply.button = ok ? QMessageBox::Ok : QMessageBox::Cancel;
            reply.value = ok ? QString::number(number) : QString();
            return reply;
        }
        case Kind::Print: {
            QPrintDialog dialog(r.printer, r.parent);
            dialog.setWindowTitle(r.title);
            const bool ok = dialog.exec() == QDialog::Accepted;
            reply.button = ok ? QMessageBox::Ok : QMessageBox::Cancel;
            // Once accepted, the value is the printer's output file name. When it is not empty,
            // Prompt::print switches the printer to PDF output into that file.
            reply.value = ok ? r.printer->outputFileName() : QString();
            return reply;
        }
        }
        // For kinds from OpenFile onwards, an empty value means the dialog was cancelled.
        if (r.kind >= Kind::OpenFile)
            reply.button = reply.value.isEmpty() ? QMessageBox::Cancel : QMessageBox::Ok;
        return reply;
    }

    void dismiss(QWidget* owner) override
    {
        for (const QPointer<QMessageBox>& box : std::as_const(m_open)) {
            // Only boxes that are still alive and whose parent lies over owner are closed; boxes
            // of other windows stay open.
            if (!box || !isOver(box->parentWidget(), owner))
                continue;
            // close() answers with the box's Escape button; a box without one is rejected.
            box->close();
            if (box->isVisible())
                box->reject();
        }
    }

private:
    // True when the input was accepted, after read took its value. On the heap and
    // watched, as a message box is.
    template <typename Read>
    static bool runInput(const PromptRequest& r, Read read)
    {
        QPointer<QInputDialog> dialog = Prompt::inputDialog(r);
        // exec runs a nested event loop in which the parent, and the dialog with it, may be
        // deleted, so the pointer is checked before the value is read.
        const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
        if (accepted)
            read(*dialog);
        delete dialog;
        return accepted;
    }

    // On the heap and watched: a parent deleted while the box runs takes the box with it,
    // which a box on the stack would not survive.
    QMessageBox::StandardButton showBox(const PromptRequest& r, QMessageBox::Icon icon)
    {
        QPointer<QMessageBox> box = Prompt::messageBox(r, icon);
        // The box is listed while it runs so dismiss can reach it, and unlisted once exec returns.
        m_open.append(box);
        box->exec();
        m_open.removeAll(box);
        // A box deleted during exec, along with its parent, gives the cautious answer.
        if (!box)
            return safeAnswer(r.kind);
        const QMessageBox::StandardButton button = box->standardButton(box->clickedButton());
        delete box;
        // If no standard button was clicked, as when the box was closed without one, the cautious
        // answer is given too.
        return button == QMessageBox::NoButton ? safeAnswer(r.kind) : button;
    }

    QList<QPointer<QMessageBox>> m_open;
};

// The default handler, used whenever none is installed.
DialogHandler g_dialogs;
PromptHandler* g_handler = nullptr;

// The parents of the prompts being asked, innermost last, and the work waiting for an
// owner's prompts to return.
QList<QPointer<QWidget>> g_openParents;
struct Waiting
{
    QPointer<QWidget> owner;
    std::function<void()> then;
};
// Each entry runs, queued on its owner, once no prompt over that owner is open. Entries whose
// owner has died are dropped.
QList<Waiting> g_waiting;

PromptReply ask(const PromptRequest& r)
{
    // The parent is pushed before the handler runs and popped after it. Nested event loops return
    // innermost first, so removeLast takes this prompt's parent.
    g_openParents.append(r.parent);
    const PromptReply reply = Prompt::handler()->ask(r);
    g_openParents.removeLast();
    // Walked from the end so removeAt leaves the entries still to visit in place. The return of
    // any prompt may release work, since it may have been the owner's last one.
    for (int i = g_waiting.size() - 1; i >= 0; --i) {
        const Waiting waiting = g_waiting.at(i);
        if (!waiting.owner) {
            g_waiting.removeAt(i);
        } else if (!Prompt::isOpen(waiting.owner)) {
            g_waiting.removeAt(i);
            // Queued: the caller of the box goes on first, beneath no box of the owner.
            QMetaObject::invokeMethod(waiting.owner, waiting.then, Qt::QueuedConnection);
        }
    }
    return reply;
}

QMessageBox::StandardButton message(PromptRequest::Kind kind, QWidget* parent, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    PromptRequest r;
    r.kind = kind;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return ask(r).button;
}

QString input(PromptRequest::Kind kind, QWidget* parent, const QString& title, const QString& text,
              const QString& value, const QString& filter)
{
    PromptRequest r;
    r.kind = kind;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.value = value;
    r.filter = filter;
    const PromptReply reply = ask(r);
    // Cancel becomes a null string whatever the handler put in value.
    return reply.button == QMessageBox::Cancel ? QString() : reply.value;
}

} // namespace

QMessageBox* Prompt::messageBox(const PromptRequest& request, QMessageBox::Icon icon)
{
    // The box is made on the heap and parented to request.parent, so the caller deletes it, or the
    // parent deletes it along with itself.
    auto* box = new QMessageBox(icon, request.title, QString(), request.buttons, request.parent);
    // Plain text format is set before the text, so text that looks like markup is shown as it is.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    return box;
}

QInputDialog* Prompt::inputDialog(const PromptRequest& request)
{
    auto* dialog = new QInputDialog(request.parent);
    dialog->setWindowTitle(request.title);
    // A Number request takes min, max, step and the value from the request. The value text becomes
    // an int, which is 0 if it is not a number.
    if (request.kind == PromptRequest::Kind::Number) {
        dialog->setInputMode(QInputDialog::IntInput);
        dialog->setIntRange(request.minimum, request.maximum);
        dialog->setIntStep(request.step);
        dialog->setIntValue(request.value.toInt());
    } else {
        dialog->setInputMode(QInputDialog::TextInput);
        dialog->setTextValue(request.value);
    }
    dialog->setLabelText(request.text);
    // The label the dialog makes for its text reads markup unless told otherwise.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return dialog;
}

QMessageBox::StandardButton Prompt::information(QWidget* parent, const QString& title, const QString& text)
{
    return message(PromptRequest::Kind::Information, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

QMessageBox::StandardButton Prompt::warning(QWidget* parent, const QString& title, const QString& text)
{
    return message(PromptRequest::Kind::Warning, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

QMessageBox::StandardButton Prompt::critical(QWidget* parent, const QString& title, const QString& text)
{
    return message(PromptRequest::Kind::Critical, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

// When no default button is given, Yes|No gets No, Ok|Cancel gets Cancel, and Yes|Ok gets none.
QMessageBox::StandardButton Prompt::question(QWidget* parent, const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    // A question confirms something that may not be undone: Enter must not do it.
    if (defaultButton == QMessageBox::NoButton)
        defaultButton = buttons.testFlag(QMessageBox::No)       ? QMessageBox::No
                        : buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                                : QMessageBox::NoButton;
    return message(PromptRequest::Kind::Question, parent, title, text, buttons, defaultButton);
}

QString Prompt::getText(QWidget* parent, const QString& title, const QString& label, const QString& preset)
{
    return input(PromptRequest::Kind::Text, parent, title, label, preset, QString());
}

QString Prompt::getOpenFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    return input(PromptRequest::Kind::OpenFile, parent, title, QString(), start, filter);
}

QString Prompt::getSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::SaveFile;
    r.parent = parent;
    r.title = title;
    r.value = start;
    r.filter = filter;
    const PromptReply reply = ask(r);
    // The chosen filter can add a missing suffix, turning report into report.pdf, for example.
    return reply.button == QMessageBox::Cancel ? QString() : withFilterSuffix(reply.value, reply.filter);
}

QString Prompt::getExistingDirectory(QWidget* parent, const QString& title, const QString& start)
{
    return input(PromptRequest::Kind::Directory, parent, title, QString(), start, QString());
}

void Prompt::dismissOpen(QWidget* owner)
{
    handler()->dismiss(owner);
}

void Prompt::whenNoneOpen(QWidget* owner, const std::function<void()>& then)
{
    // Runs at once when no prompt over owner is open. Otherwise it is held until ask sees the
    // owner's last prompt return.
    if (isOpen(owner))
        g_waiting.append({owner, then});
    else
        then();
}

bool Prompt::isOpen(QWidget* owner)
{
    for (const QPointer<QWidget>& parent : std::as_const(g_openParents)) {
        // Null parents, from prompts with no parent or a deleted one, never make an owner count as
        // busy.
        if (parent && isOver(parent, owner))
            return true;
    }
    return false;
}

void Prompt::setHandler(PromptHandler* handler) { g_handler = handler; }

// Never null, because it falls back to the built-in dialogs.
PromptHandler* Prompt::handler() { return g_handler ? g_handler : &g_dialogs; }

QStringList Prompt::getOpenFileNames(QWidget* parent, const QString& title, const QString& start,
                                     const QString& filter)
{
    // The paths travel as one string, one per line. A cancelled prompt gives a null string and so
    // an empty list.
    return input(PromptRequest::Kind::OpenFiles, parent, title, QString(), start, filter)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool Prompt::print(QWidget* parent, const QString& title, QPrinter* printer)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Print;
    r.parent = parent;
    r.title = title;
    r.printer = printer;
    const PromptReply reply = ask(r);
    if (reply.button == QMessageBox::Cancel)
        return false;
    // A non-empty answer names a file, and the printer is switched to PDF output into it. An empty
    // but accepted answer keeps the printer's own settings.
    if (!reply.value.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(reply.value);
    }
    return true;
}

int Prompt::getInt(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
                   int step, bool* ok)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Number;
    r.parent = parent;
    r.title = title;
    r.text = label;
    r.value = QString::number(value);
    r.minimum = min;
    r.maximum = max;
    r.step = step;
    const PromptReply reply = ask(r);
    bool number = false;
    const int chosen = reply.value.toInt(&number);
    *ok = reply.button != QMessageBox::Cancel && number;
    return *ok ? qBound(min, chosen, max) : value;
}
