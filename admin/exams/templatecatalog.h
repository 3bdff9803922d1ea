#pragma once

#include "stepprogress.h"
#include "tableheader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace Console {

// The paper templates and what belongs to them, for the template page, the template
// chooser and the exam dialog: templates, their per-type parameters, the members of
// mixed templates and the fixed papers. Every statement is built and run here.
class TemplateCatalog
{
public:
    // The bank id that marks a mixed template.
    static QString mixedStoreId();
    // Decimal text of a score or total: six significant digits, no trailing zeros.
    static QString scoreText(double value);

    // quesType, name, acount, amount, score, sumscore.
    static TableHeader paramColumns();
    // modeId, modeName, totalScore.
    static TableHeader memberColumns();

    // storeId, storeName, parentId, type of every bank and folder.
    static int loadBanks(QStandardItemModel* model);
    // modeId, modeName, storeId, totalScore of every template.
    static int loadTemplates(QStandardItemModel* model);
    // Fields modeId, storeId, modeName, totalScore of the templates one may choose: every
    // template for an exam (empty mixedModeId), or for the mixed template mixedModeId the
    // ordinary ones that are neither itself nor already its members.
    static int loadChoices(const QString& mixedModeId, QStandardItemModel* model);

    // The parameter rows of an ordinary template, laid out by paramColumns().
    static int loadParams(const QString& modeId, QStandardItemModel* model);
    // A bank's default template: every question of every type at its own score.
    static int loadDefaultParams(const QString& storeId, QStandardItemModel* model);
    // The members of a mixed template, laid out by memberColumns().
    static int loadMembers(const QString& modeId, QStandardItemModel* model);

    // A new template; an ordinary one gets the rows of resetParams.
    static bool createTemplate(const QString& modeId, const QString& name, const QString& storeId, bool ordinary);
    // One parameter row per question type of the bank: every question drawn at the
    // type's average score.
    static bool resetParams(const QString& modeId, const QString& storeId);

    // Limits each amount of a parameter model to the questions available, refreshes
    // every sumscore and returns the total.
    static double recalculate(QStandardItemModel* params);
    // Stores the name and total; with params (an ordinary template) also its rows, limited
    // and recomputed first, *total then being their sum.
    static bool save(const QString& modeId, const QString& name, QStandardItemModel* params, double* total);

    static bool addMembers(const QString& modeId, const QStringList& memberIds);
    static bool removeMembers(const QString& modeId, const QStringList& memberIds);

    // Names of the exams not yet archived that use the template, directly or through a
    // mixed template; false when the service did not answer.
    static bool examsUsing(const QString& modeId, QStringList* examNames);
    // The template with its parameters, memberships and fixed papers (rows and files).
    static bool deleteTemplate(const QString& modeId);

    static QString fixedPaperPath(const QString& modeId, const QString& paperId);
    // The stored paper's XML text; empty when it cannot be read.
    static QByteArray readFixedPaper(const QString& modeId, const QString& paperId);
    // The XML text of a paper composed from the template and not stored; empty when none
    // was composed.
    static QByteArray composePreview(const QString& modeId, const QString& storeId);
    static QStringList fixedPaperIds(const QString& modeId);
    // -1 when the service did not answer.
    static int fixedPaperCount(const QString& modeId);
    // Composes, stores and records count fixed papers one after the other, asking step
    // with the number done before each. Returns how many were made: fewer when one failed
    // (nothing of it kept) or step said stop.
    static int fixPapers(const QString& modeId, const QString& storeId, const QString& name, double total, int count,
                         const StepCheck& step);
    static bool deleteFixedPaper(const QString& modeId, const QString& paperId);
};

} // namespace Console
