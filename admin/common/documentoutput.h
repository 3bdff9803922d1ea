#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QWidget;

namespace Console {

// Puts a rendered paper, report or list (HTML) on paper or into a file. The format of a
// file follows its suffix: ".pdf" is an A4 PDF with its fonts embedded; ".doc" and
// ".html" hold the HTML (word processors open HTML under a .doc name). A file is
// written beside its target and renamed into place once complete, so a failed write
// leaves no partial file behind.
class DocumentOutput
{
public:
    // The save dialog's choices, Word first.
    static const QString filter;

    // Whether fileName's suffix names a format written here.
    static bool writes(const QString& fileName);
    // Writes html to fileName; false, with the reason in *error when given, when the
    // suffix names no format written here or the file could not be written.
    static bool write(const QString& html, const QString& fileName, QString* error = nullptr);

    // Asks for a file (save dialog with filter), writes html to it and says "保存成功！",
    // or "保存失败！" and why.
    static void saveAs(QWidget* parent, const QString& title, const QString& proposed, const QString& html);
    // The print dialog, then the documents printed on the printer chosen there as one
    // job, each from a new page; says so when the print could not be made. Cancelling
    // prints nothing.
    static void print(QWidget* parent, const QString& title, const QStringList& documents);
    static void print(QWidget* parent, const QString& title, const QString& html)
    {
        print(parent, title, QStringList{html});
    }

    // A list as an HTML document: the title above a table of the model's header titles
    // and cells, as text.
    static QString table(const QString& title, const QAbstractItemModel* model);
};

} // namespace Console
