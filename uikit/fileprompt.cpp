/*
 * Asks for several files to open. An installed PromptHandler is used when there is one, otherwise
 * the platform dialog. Without a screen nothing is shown and the list is empty.
 */
#include "fileprompt.h"
#include "prompt.h"

#include <QFileDialog>
#include <QGuiApplication>

namespace {
// Shared by every call; setHandler sets it, and it is not owned here.
PromptHandler* g_fileHandler = nullptr;
}

QStringList FilePrompt::getOpenFileNames(QWidget* parent, const QString& title, const QString& start,
                                         const QString& filter)
{
    if (g_fileHandler) {
        PromptRequest request;
        request.kind = PromptRequest::Kind::OpenFile;
        request.parent = parent;
        request.title = title;
        request.value = start;
        request.filter = filter;
        const PromptReply reply = g_fileHandler->ask(request);
        // Cancel gives an empty list. Otherwise each line of the answer is a path and blank lines
        // are dropped, so a.xlsx, an empty line and b.xlsx give two paths.
        if (reply.button == QMessageBox::Cancel)
            return QStringList();
        return reply.value.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QStringList();
    return QFileDialog::getOpenFileNames(parent, title, start, filter);
}

void FilePrompt::setHandler(PromptHandler* handler)
{
    g_fileHandler = handler;
}
