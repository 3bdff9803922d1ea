/*
 * Builds the paper documents for the CreatePaper command, either composed by PaperComposer or
 * taken from a template's stored fixed papers. The two examinee variants first stamp the attempt's
 * data on the root with assignAttempt, then pass the document to stored. stored enciphers it to
 * the requested path and turns a failed write into a null document, so callers see one outcome for
 * any failure.
 */
#include "datapump.h"

#include "attemptstamp.h"
#include "filehelper.h"
#include "papercomposer.h"
#include "paperdoc.h"

#include <QSqlQuery>

namespace {

// A paper that could not be stored where the caller asked is no paper: the terminal
// then reports the failure and uses no attempt.
QDomDocument stored(const QDomDocument& doc, const QString& path)
{
    // A null document or an empty path comes back unchanged and nothing is written.
    if (doc.isNull() || path.isEmpty())
        return doc;
    // A failed write returns a null document, the same result a failed composition gives.
    return FileHelper(DataPump::serviceDir()).cryptWriteXml(doc, path) ? doc : QDomDocument();
}

// The attempt's data on the root: the marker records the result row from it.
void assignAttempt(QDomDocument& doc, const QString& examId, const QString& examName,
                   const QString& examneeId, const QString& examneeName, bool practice, const QString& path)
{
    QDomElement root = doc.documentElement();
    // The stamp comes from AttemptStamp::next for this exam, examinee, mode and target path, and
    // is set before stored writes the file, so the stored paper carries it.
    root.setAttribute(PaperDoc::kStamp, AttemptStamp::next(DataPump::database(), FileHelper(DataPump::serviceDir()),
                                                           examId, examneeId, practice, path));
    root.setAttribute(PaperDoc::kExamName, examName);
    root.setAttribute(PaperDoc::kExamneeName, examneeName);
    root.setAttribute(PaperDoc::kExamId, examId);
    root.setAttribute(PaperDoc::kExamneeId, examneeId);
    root.setAttribute(PaperDoc::kMode, practice ? PaperDoc::kModePractice : PaperDoc::kModeExam);
}

// One of the template's fixed papers at random, passing over papers whose file is
// missing or unreadable.
QDomDocument takeFixedPaper(const QString& modeId)
{
    const ServiceDir dir = DataPump::serviceDir();
    const FileHelper files(dir);
    QSqlQuery query(DataPump::database());
    // Random order makes each call try the template's papers in a fresh sequence, stopping at the
    // first usable one.
    query.prepare(QStringLiteral("select paperId from mode_paper where modeId=? order by random()"));
    query.addBindValue(modeId);
    if (!query.exec())
        return QDomDocument();
    while (query.next()) {
        const QString path = dir.map(QStringLiteral("./exampaper/%1/%2.ep").arg(modeId, query.value(0).toString()));
        // Skips paths the service directory refuses to map and any path naming the database file.
        if (path.isEmpty() || dir.isDatabaseFile(path))
            continue;
        const QDomDocument doc = files.cryptReadXml(path);
        // An unreadable or undecipherable file gives a null document, so its first question
        // element is null too and the loop moves on.
        if (!doc.documentElement().firstChildElement(PaperDoc::kQuestion).isNull())
            return doc;
    }
    return QDomDocument();
}

} // namespace

QDomDocument DataPump::createPaper(const QString& modeId, const QString& storeId, const QString& path)
{
    return stored(PaperComposer(database()).composeTemplate(modeId, storeId), path);
}

QDomDocument DataPump::createPaper(const QString& modeId, const QString&, const QString& examId,
                                   const QString& examName, const QString& examneeId,
                                   const QString& examneeName, const QString& path)
{
    QDomDocument doc = takeFixedPaper(modeId);
    if (doc.isNull())
        return doc;
    // Fixed papers are always stamped as exam attempts.
    assignAttempt(doc, examId, examName, examneeId, examneeName, false, path);
    return stored(doc, path);
}

QDomDocument DataPump::createPaper(const QString& modeId, const QString& storeId, const QString& examId,
                                   const QString& examName, const QString& examneeId,
                                   const QString& examneeName, int count, const QString& path)
{
    // For example, count 20 composes 20 questions from the storeId bank as practice, while -1 or 0
    // composes by modeId's template as an exam.
    const bool practice = count > 0;
    PaperComposer composer(database());
    QDomDocument doc = practice ? composer.composePractice(storeId, count) : composer.composeTemplate(modeId, storeId);
    if (doc.isNull())
        return doc;
    assignAttempt(doc, examId, examName, examneeId, examneeName, practice, path);
    return stored(doc, path);
}
