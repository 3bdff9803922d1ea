/*
 * Thin front over the marker, the result recorder and the renders: paperMarking marks the paper
 * first, then records the total only for an examinee's attempt, while the render calls pass
 * straight through.
 */
#include "paperengin.h"

#include "papermarker.h"
#include "paperrender.h"
#include "resultrecorder.h"

double PaperEngin::paperMarking(QDomDocument& doc, bool* recorded)
{
    // Marking comes first, so the root already carries the total that is recorded.
    const double total = PaperMarker::markPaper(doc);
    const bool ok = !ResultRecorder::isAttempt(doc.documentElement()) || ResultRecorder::record(doc.documentElement(), total);
    if (recorded)
        *recorded = ok;
    return total;
}

QString PaperEngin::htmlViewRender(const QDomDocument& doc)
{
    return PaperRender::answered(doc);
}

QString PaperEngin::ResultLogRender(const QStringList& fields, const QAbstractItemModel* model)
{
    return PaperRender::resultLog(fields, model);
}

void PaperEngin::ResultLogDocument(QTextDocument* doc, const QStringList& fields, const QAbstractItemModel* model)
{
    PaperRender::resultLog(doc, fields, model);
}
