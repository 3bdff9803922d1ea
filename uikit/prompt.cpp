#include "prompt.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>

#include <cstdio>

namespace {

bool hasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

class DialogHandler : public PromptHandler
{
public:
    PromptReply ask(const PromptRequest& r) override
    {
        PromptReply reply;
        if (!hasScreen()) {
            std::fprintf(stderr, "%s: %s\n", r.title.toLocal8Bit().constData(), r.text.toLocal8Bit().constData());
            std::fflush(stderr);
            reply.button = r.kind == PromptRequest::Kind::Question ? QMessageBox::No
                           : r.kind >= PromptRequest::Kind::Text    ? QMessageBox::Cancel
                                                                    : QMessageBox::Ok;
            return reply;
        }
        using Kind = PromptRequest::Kind;
        switch (r.kind) {
        case Kind::Information:
            reply.button = QMessageBox::information(r.parent, r.title, r.text, r.buttons, r.defaultButton);
            break;
        case Kind::Warning:
            reply.button = QMessageBox::warning(r.parent, r.title, r.text, r.buttons, r.defaultButton);
            break;
        case Kind::Critical:
            reply.button = QMessageBox::critical(r.parent, r.title, r.text, r.buttons, r.defaultButton);
            break;
        case Kind::Question:
            reply.button = QMessageBox::question(r.parent, r.title, r.text, r.buttons, r.defaultButton);
            break;
        case Kind::Text: {
            bool ok = false;
            const QString text = QInputDialog::getText(r.parent, r.title, r.text, QLineEdit::Normal, r.value, &ok);
            reply.button = ok ? QMessageBox::Ok : QMessageBox::Cancel;
            // OK on an empty field gives an empty text, which callers must tell apart
            // from a cancelled dialog (a null text).
            reply.value = ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
            break;
        }
        case Kind::OpenFile:
            reply.value = QFileDialog::getOpenFileName(r.parent, r.title, r.value, r.filter);
            break;
        case Kind::SaveFile:
            reply.value = QFileDialog::getSaveFileName(r.parent, r.title, r.value, r.filter);
            break;
        case Kind::Directory:
            reply.value = QFileDialog::getExistingDirectory(r.parent, r.title, r.value);
            break;
        case Kind::OpenFiles:
            reply.value = QFileDialog::getOpenFileNames(r.parent, r.title, r.value, r.filter).join(QLatin1Char('\n'));
            break;
        case Kind::Number: {
            bool ok = false;
            const int number = QInputDialog::getInt(r.parent, r.title, r.text, r.value.toInt(), r.minimum,
                                                    r.maximum, r.step, &ok);
            reply.button = ok ? QMessageBox::Ok : QMessageBox::Cancel;
            reply.value = ok ? QString::number(number) : QString();
            return reply;
        }
        }
        if (r.kind >= Kind::OpenFile)
            reply.button = reply.value.isEmpty() ? QMessageBox::Cancel : QMessageBox::Ok;
        return reply;
    }
};

DialogHandler g_dialogs;
PromptHandler* g_handler = nullptr;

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
    return Prompt::handler()->ask(r).button;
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
    const PromptReply reply = Prompt::handler()->ask(r);
    return reply.button == QMessageBox::Cancel ? QString() : reply.value;
}

} // namespace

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
    return input(PromptRequest::Kind::SaveFile, parent, title, QString(), start, filter);
}

QString Prompt::getExistingDirectory(QWidget* parent, const QString& title, const QString& start)
{
    return input(PromptRequest::Kind::Directory, parent, title, QString(), start, QString());
}

void Prompt::setHandler(PromptHandler* handler) { g_handler = handler; }

PromptHandler* Prompt::handler() { return g_handler ? g_handler : &g_dialogs; }

QStringList Prompt::getOpenFileNames(QWidget* parent, const QString& title, const QString& start,
                                     const QString& filter)
{
    return input(PromptRequest::Kind::OpenFiles, parent, title, QString(), start, filter)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    const PromptReply reply = handler()->ask(r);
    bool number = false;
    const int chosen = reply.value.toInt(&number);
    *ok = reply.button != QMessageBox::Cancel && number;
    return *ok ? qBound(min, chosen, max) : value;
}
