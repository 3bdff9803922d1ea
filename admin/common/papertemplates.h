#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Console {

// What belongs to paper templates and who still uses them; shared by the bank tree
// (a bank goes with all its templates) and the template page (one template goes).
// Templates are named by a subquery that selects their modeIds, e.g. "select 'id'".
class PaperTemplates
{
public:
    // "./exampaper/<modeId>/<paperId>.ep", a fixed paper's file on the service.
    static QString fixedPaperPath(const QString& modeId, const QString& paperId);

    // Names of the exams not yet carried into the archive (rows of exam_list) that use
    // one of the templates, directly or as a member of a mixed template. False when the
    // service did not answer, so nobody can tell.
    static bool examsUsing(const QString& modeIds, QStringList* examNames);

    // (modeId, paperId) of the templates' fixed papers; false when the service did not answer.
    static bool fixedPapers(const QString& modeIds, QList<QPair<QString, QString>>* papers);
    // Removes the templates' rows: parameters, memberships either way, fixed papers, the
    // templates. The subquery is evaluated by each statement, so mode_list goes last.
    static QStringList deleteStatements(const QString& modeIds);
    // Deletes the files of papers whose rows are gone.
    static void deleteFiles(const QList<QPair<QString, QString>>& papers);
};

} // namespace Console
