/*
 * Builds an exam's RegradeRules from the database and writes regrade results back. rules finds the
 * exam's template and bank, expands a mixed template into its member templates, and collects
 * per-type points from ordinary templates. It then reads each bank's questions once, with choice
 * keys turned into the paper's letters. apply saves all changed result rows first and only then
 * writes the changed papers, one progress step each.
 */
#include "regradestore.h"

#include "datapipe.h"
#include "kitset.h"
#include "paperkey.h"
#include "resultsql.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>

namespace Console {

namespace {

// The bank value of a mixed template, whose papers come from member templates; it is never read as
// a bank.
const QString kMixedBank = QStringLiteral("_mixmode_");

QJsonArray rowsOf(const QString& sql)
{
    return KitSet::byteArrayToJsonAraay(DataPipe::execQuery(sql));
}

QString text(const QJsonObject& row, const char* column)
{
    // Going through QVariant turns numbers as well as strings into text.
    return row.value(QLatin1String(column)).toVariant().toString();
}

// A bank id is part of a table name and cannot be quoted; only plain ids are read.
bool isBankId(const QString& storeId)
{
    // Only letters, digits and underscores pass: "bank-1" is refused, and its questions are simply
    // not read.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(storeId).hasMatch() && storeId != kMixedBank;
}

} // namespace

RegradeRules RegradeStore::rules(const QString& examId)
{
    RegradeRules rules;
    const QJsonArray exam = rowsOf(QStringLiteral("select a.modeId,a.storeId,b.storeId as modeStore from exam_list a"
                                                  " left join mode_list b on a.modeId=b.modeId where a.examId='%1'")
                                       .arg(KitSet::sqlText(examId)));
    // An unknown exam gives empty rules, so every question of its papers is reported as gone.
    if (exam.isEmpty())
        return rules;
    const QJsonObject row = exam.first().toObject();
    const QString modeId = text(row, "modeId");
    QString modeStore = text(row, "modeStore");
    // The template's bank comes first; the exam's own storeId is used when the join finds none.
    if (modeStore.isEmpty())
        modeStore = text(row, "storeId");

    // (template, bank) pairs that made the papers.
    QList<QPair<QString, QString>> templates;
    if (modeStore == kMixedBank) {
        // Member templates come in rowid order of mode_part.
        const QJsonArray members = rowsOf(QStringLiteral("select b.modeId,b.storeId from mode_part a join mode_list b"
                                                         " on b.modeId=a.partid where a.modeid='%1' order by a.rowid")
                                              .arg(KitSet::sqlText(modeId)));
        for (const QJsonValue& member : members)
            templates.append({text(member.toObject(), "modeId"), text(member.toObject(), "storeId")});
    } else {
        templates.append({modeId, modeStore});
    }

    // Per bank the points per type an ordinary template sets; none for a default template.
    QHash<QString, QHash<QString, double>> typeScores;
    QStringList banks;
    for (const auto& [mode, bank] : templates) {
        if (!isBankId(bank))
            continue;
        if (!banks.contains(bank))
            banks << bank;
        // A template whose id equals its bank's is taken as the default one, so the bank's own
        // points are used.
        if (mode == bank)
            continue;
        const QJsonArray params = rowsOf(
            QStringLiteral("select quesType,score from mode_param where modeId='%1'").arg(KitSet::sqlText(mode)));
        QHash<QString, double>& scores = typeScores[bank];
        for (const QJsonValue& param : params) {
            const QJsonObject p = param.toObject();
            // When a type appears more than once, its first score is kept.
            if (!scores.contains(text(p, "quesType")))
                scores.insert(text(p, "quesType"), p.value(QStringLiteral("score")).toVariant().toDouble());
        }
    }

    // Each bank is queried once, however many templates use it.
    for (const QString& bank : banks) {
        const QJsonArray questions = rowsOf(
            QStringLiteral("select quesId,quesType,option1,option2,option3,option4,option5,option6,quesKey,score"
                           " from %1")
                .arg(KitSet::bankTable(bank)));
        const QHash<QString, double> scores = typeScores.value(bank);
        for (const QJsonValue& value : questions) {
            const QJsonObject q = value.toObject();
            BankQuestion question;
            question.type = text(q, "quesType");
            question.key = text(q, "quesKey");
            // Single and multiple choice keys are converted with the six options by
            // PaperKey::paperKey, so they compare with the letters the papers carry.
            if (question.type == QLatin1String("1") || question.type == QLatin1String("2")) {
                QStringList options;
                for (const char* column : {"option1", "option2", "option3", "option4", "option5", "option6"})
                    options << text(q, column);
                question.key = PaperKey::paperKey(question.key, options);
            }
            // The template's points for the type win; otherwise the bank's score counts, with a
            // negative score read as 0.
            question.score = scores.contains(question.type) ? scores.value(question.type)
                                                             : qMax(0.0, q.value(QStringLiteral("score")).toVariant().toDouble());
            rules.add(bank, text(q, "quesId"), question);
        }
    }
    return rules;
}

RegradeStore::Applied RegradeStore::apply(const QString& examId, const QList<HandedIn>& rows,
                                          const QList<RegradeOutcome>& outcomes, const StepCheck& step)
{
    Applied applied;
    QList<ResultSql::Attempt> attempts;
    QList<MarkTally> tallies;
    QList<int> changed;
    // The loop stops at the shorter list, pairing row i with outcome i.
    for (int i = 0; i < outcomes.size() && i < rows.size(); ++i) {
        if (!outcomes.at(i).needsUpdate())
            continue;
        changed << i;
        attempts.append({rows.at(i).examneeId, rows.at(i).timestamp});
        tallies << outcomes.at(i).tally;
    }
    // With nothing to write, the database is not touched.
    if (attempts.isEmpty())
        return applied;
    // All changed rows are saved in one call; if it fails, no paper is written.
    applied.rowsSaved = ResultSql::saveMarks(examId, attempts, tallies);
    if (!applied.rowsSaved)
        return applied;
    int written = 0;
    for (const int i : changed) {
        // A paper that fails to write does not stop the rest; its examinee id is recorded.
        if (!AnsweredPaper::write(outcomes.at(i).paper, examId, rows.at(i).examneeId, rows.at(i).timestamp))
            applied.papersNotWritten << rows.at(i).examneeId;
        // The step receives the number of papers tried so far, 1 up to the number changed, failed
        // writes included.
        if (step)
            step(++written);
    }
    return applied;
}

} // namespace Console
