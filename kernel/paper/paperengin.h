#pragma once

#include "kernel_global.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QTextDocument;

// Marking and rendering of exam papers for the terminal and the console.
class KERNEL_EXPORT PaperEngin
{
public:
    // Marks every question of an answered paper (its `mark`, and the total as the
    // root's `mark`) and returns the total. A paper of an examinee's attempt also
    // records its result row through the service; marking the attempt again updates
    // that row. Previews and fixed papers record nothing. recorded, when given, tells
    // whether the result row of an attempt reached the database (true when there is
    // nothing to record), so a hand-in never reports a result that was not stored.
    static double paperMarking(QDomDocument& doc, bool* recorded = nullptr);

    // The answered, marked paper, read-only. Empty for the null document.
    static QString htmlViewRender(const QDomDocument& doc);
    // An examinee's record: the ten personal fields in the order of the console's
    // person model and a row per result of model (exam name, time stamp, total score).
    static QString ResultLogRender(const QStringList& fields, const QAbstractItemModel* model);
    // The same record written into doc in place of what it held, for the screen: the same
    // texts in the same order, without HTML to parse, laid out once.
    static void ResultLogDocument(QTextDocument* doc, const QStringList& fields, const QAbstractItemModel* model);
};
