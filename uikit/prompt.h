#pragma once

#include "uikit_global.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QInputDialog;
class QWidget;

// What a prompt asks; handlers see every prompt in this form.
struct UIKIT_EXPORT PromptRequest
{
    // Kinds from Text on ask for input.
    enum class Kind { Information, Warning, Critical, Question, Text, OpenFile, SaveFile, Directory, OpenFiles, Number, Print };
    Kind kind = Kind::Information;
    QWidget* parent = nullptr;
    QString title;
    QString text;        // message, or the label of an input
    QString value;       // preset text, or start directory / file of a file dialog
    QString filter;      // file dialogs
    int minimum = 0;     // number input
    int maximum = 0;
    int step = 1;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QPrinter* printer = nullptr; // print dialog: the printer it sets up
};

struct UIKIT_EXPORT PromptReply
{
    QMessageBox::StandardButton button = QMessageBox::Ok;
    QString value;       // text typed, number, path(s) chosen one per line, or the file a print goes
                         // to (empty for a printer); empty when cancelled
    QString filter;      // save dialog: the filter the name was chosen under
};

// Answers prompts. The default one shows real dialogs, or, on a platform without a
// screen (offscreen, minimal), writes the message to standard error and takes the
// safe answer (No, Cancel); tests install one that answers from a script.
class UIKIT_EXPORT PromptHandler
{
public:
    virtual ~PromptHandler() = default;
    virtual PromptReply ask(const PromptRequest& request) = 0;
    // Closes the message boxes this handler has open over owner (shown with owner or one of
    // its children as parent) as if Escape had been pressed; their ask() then returns.
    virtual void dismiss(QWidget* owner) = 0;
};

// The one place the programs show message boxes, input and file dialogs.
class UIKIT_EXPORT Prompt
{
public:
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text);
    // Yes/No question. Unless another default is given, No (or Cancel) is the default
    // button, so that Enter never confirms a deletion or a restore by accident.
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The text typed, or a null string when cancelled.
    static QString getText(QWidget* parent, const QString& title, const QString& label, const QString& preset = QString());
    static QString getOpenFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter);
    // A name chosen without a suffix takes the one of the filter it was chosen under
    // ("PDF 文件(*.pdf)" gives ".pdf"), so the format picked is the format written.
    static QString getSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter);
    static QString getExistingDirectory(QWidget* parent, const QString& title, const QString& start);
    // Several files at once; empty when cancelled.
    static QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter);
    // The print dialog for printer; true when the user chose to print. A reply naming a
    // file sends the print there as PDF.
    static bool print(QWidget* parent, const QString& title, QPrinter* printer);
    // A whole number kept within min..max; ok tells whether the user confirmed (value is
    // returned unchanged otherwise).
    static int getInt(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
                      int step, bool* ok);

    // A box runs its own event loop: a timer may fire under it, and work that closes the
    // window beneath the box would delete the box while it is still running. dismissOpen()
    // closes the boxes open over owner; whenNoneOpen() runs then at once when no box is
    // open over owner, or else once the last of them has returned to its caller (never if
    // owner is gone by then).
    static void dismissOpen(QWidget* owner);
    static void whenNoneOpen(QWidget* owner, const std::function<void()>& then);
    static bool isOpen(QWidget* owner);

    // Replaces the handler (not owned); nullptr restores the default one.
    static void setHandler(PromptHandler* handler);
    // The box the default handler shows a message in, made but not shown; the caller owns
    // it. Its text is plain: names and file names in a message are shown as typed, and its
    // line breaks kept.
    static QMessageBox* messageBox(const PromptRequest& request, QMessageBox::Icon icon);
    // The dialog the default handler asks for a text or (Kind::Number) a number in, made
    // but not shown; the caller owns it. Its label is plain text, as a message's is.
    static QInputDialog* inputDialog(const PromptRequest& request);
    static PromptHandler* handler();
};
