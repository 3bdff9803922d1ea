#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringList>

class QStandardItemModel;

// The statements behind the paper template page: templates, their per-type
// parameters, the members of mixed templates and the fixed papers.
class TemplateCatalog
{
public:
    // The bank id that marks a mixed template.
    static QString mixedStoreId();
    // Decimal text of a score or total: six significant digits, no trailing zeros.
    static QString scoreText(double value);

    // One parameter row per question type of the bank: every question drawn at the
    // type's average score.
    static QStringList resetParamStatements(const QString& modeId, const QString& storeId);
    static QString insertTemplateStatement(const QString& modeId, const QString& name, const QString& storeId);
    static QStringList deleteTemplateStatements(const QString& modeId);

    static QString ordinaryParamsQuery(const QString& modeId);
    static QString mixedMembersQuery(const QString& modeId);
    static QString defaultParamsQuery(const QString& storeId);

    // Parameter model columns: quesType, name, acount, amount, score, sumscore.
    // Limits each amount to the questions available, refreshes every sumscore and
    // returns the total.
    static double recalculate(QStandardItemModel* params);
    // Refreshes every sumscore from amount x score as typed (no limit), and returns
    // the updates of the parameter rows.
    static QStringList paramUpdateStatements(QStandardItemModel* params, const QString& modeId);
    static QString templateUpdateStatement(const QString& modeId, const QString& name, const QString& totalText);

    static QStringList addMemberStatements(const QString& modeId, const QStringList& memberIds);
    static QStringList removeMemberStatements(const QString& modeId, const QStringList& memberIds);

    // "./exampaper/<modeId>/<paperId>.ep"
    static QString fixedPaperPath(const QString& modeId, const QString& paperId);
    // Composes and stores one fixed paper and records it; false when either failed.
    static bool fixPaper(const QString& modeId, const QString& storeId, const QString& name, double total);
    static bool deleteFixedPaper(const QString& modeId, const QString& paperId);
};
