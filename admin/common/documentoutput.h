#pragma once

#include "stepprogress.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QWidget;

namespace Console {

// The documents of one output, each made when it is written: the pages of a long paper,
// the papers of many examinees. Written one at a time, a long output keeps one of them in
// memory and can stop between two.
struct DocumentParts
{
    int count = 0;
    std::function<QString(int index)> at;

    static DocumentParts of(const QStringList& documents);
};

// Puts a rendered paper, report or list (HTML) on paper or into a file. The format of a
// file follows its suffix: ".pdf" is an A4 PDF with its fonts embedded; ".doc" and
// ".html" hold the HTML (word processors open HTML under a .doc name). A file is
// written beside its target and renamed into place once complete, so a failed write
// leaves no partial file behind. Of several documents each starts a new page, and the
// pages are numbered through.
class DocumentOutput
{
public:
    // The save dialog's choices, Word first.
    static const QString filter;

    // Whether fileName's suffix names a format written here.
    static bool writes(const QString& fileName);
    // Writes the documents to fileName; false, with the reason in *error when given, when
    // the suffix names no format written here or the file could not be written. step is
    // asked after each document with the count done: false stops the write, which then
    // leaves no file and no reason.
    static bool write(const DocumentParts& documents, const QString& fileName, QString* error = nullptr,
                      const StepCheck& step = {});
    static bool write(const QString& html, const QString& fileName, QString* error = nullptr)
    {
        return write(DocumentParts::of({html}), fileName, error);
    }

    enum class Written { Yes, Stopped, Failed };
    // write under a progress dialog over parent, labelled with what is done, whose 取消
    // stops it; the reason of a failure in *error when given.
    static Written writeShowingProgress(QWidget* parent, const QString& label, const DocumentParts& documents,
                                        const QString& fileName, QString* error = nullptr);

    // Asks for a file (save dialog with filter), writes the documents to it under a progress
    // dialog that can stop it, and says "保存成功！", or "保存失败！" and why, or that it was
    // stopped and no file saved.
    static void saveAs(QWidget* parent, const QString& title, const QString& proposed, const DocumentParts& documents);
    static void saveAs(QWidget* parent, const QString& title, const QString& proposed, const QString& html)
    {
        saveAs(parent, title, proposed, DocumentParts::of({html}));
    }
    // The print dialog, then the documents printed on the printer chosen there as one
    // job under a progress dialog; says so when the print could not be made. Cancelling
    // the print dialog prints nothing; a print stopped under way prints the documents
    // done by then (a job given to the printer cannot be taken back) and says so.
    static void print(QWidget* parent, const QString& title, const DocumentParts& documents);
    static void print(QWidget* parent, const QString& title, const QStringList& documents)
    {
        print(parent, title, DocumentParts::of(documents));
    }
    static void print(QWidget* parent, const QString& title, const QString& html)
    {
        print(parent, title, DocumentParts::of({html}));
    }

    // Rows of a list in one part of a long list's output.
    static constexpr int RowsPerPart = 1000;
    // A list as HTML documents: the title above a table of the model's header titles and
    // cells, as text, RowsPerPart rows to a document (each from a new page when written
    // or printed), so that a long list is written a part at a time. The model is read as
    // each part is made.
    static DocumentParts table(const QString& title, const QAbstractItemModel* model);
};

} // namespace Console
