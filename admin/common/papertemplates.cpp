/*
 * Builds SQL around a caller's modeIds subquery, spliced into each statement with arg, and reads
 * replies through DataPipe::execQuery into a throwaway QStandardItemModel. A caller can gather the
 * exams and fixed papers first, run deleteStatements, and then pass the pairs read earlier to
 * deleteFiles, since the rows naming the files are gone by then.
 */
#include "papertemplates.h"

#include "datapipe.h"

#include <QStandardItemModel>

namespace Console {

QString PaperTemplates::fixedPaperPath(const QString& modeId, const QString& paperId)
{
    return QStringLiteral("./exampaper/%1/%2.ep").arg(modeId, paperId);
}

bool PaperTemplates::examsUsing(const QString& modeIds, QStringList* examNames)
{
    QStandardItemModel exams;
    // The subquery goes in twice, so a template counts both as an exam's own mode and as a part
    // listed in mode_part.
    const int rows = DataPipe::execQuery(
        QStringLiteral("select examName from exam_list where modeId in (%1) or modeId in (select modeid from "
                       "mode_part where partid in (%1)) order by startDate")
            .arg(modeIds),
        {QStringLiteral("examName")}, &exams);
    examNames->clear();
    for (int row = 0; row < exams.rowCount(); ++row)
        examNames->append(exams.index(row, 0).data().toString());
    // A negative row count from execQuery marks a failed request; the list is cleared either way,
    // so it may be empty on failure as well.
    return rows >= 0;
}

bool PaperTemplates::fixedPapers(const QString& modeIds, QList<QPair<QString, QString>>* papers)
{
    QStandardItemModel model;
    const int rows = DataPipe::execQuery(
        QStringLiteral("select modeId,paperId from mode_paper where modeId in (%1)").arg(modeIds),
        {QStringLiteral("modeId"), QStringLiteral("paperId")}, &model);
    papers->clear();
    for (int row = 0; row < model.rowCount(); ++row)
        papers->append({model.index(row, 0).data().toString(), model.index(row, 1).data().toString()});
    return rows >= 0;
}

QStringList PaperTemplates::deleteStatements(const QString& modeIds)
{
    return {QStringLiteral("delete from mode_param where modeId in (%1)").arg(modeIds),
            QStringLiteral("delete from mode_part where modeid in (%1) or partid in (%1)").arg(modeIds),
            QStringLiteral("delete from mode_paper where modeId in (%1)").arg(modeIds),
            QStringLiteral("delete from mode_list where modeId in (%1)").arg(modeIds)};
}

void PaperTemplates::deleteFiles(const QList<QPair<QString, QString>>& papers)
{
    for (const auto& paper : papers)
        DataPipe::deleteFile(fixedPaperPath(paper.first, paper.second));
}

} // namespace Console
