/*
 * Implements TemplateCatalog as static functions that build SQL text and pass it to DataPipe.
 * Loaders clear a model and fill it from a query. Writers gather statements into one batch run by
 * execBatCommand, and a positive result counts as success. Caller text placed inside quotes in a
 * statement goes through quoted() first. Parameter rows are read and written by column position
 * (ParamColumn), which has to match the order of paramColumns(). Deleting templates and working
 * with fixed papers rely on PaperTemplates for the statements and the stored files.
 */
#include "templatecatalog.h"

#include "common.h"
#include "datapipe.h"
#include "kitset.h"
#include "papertemplates.h"

#include <QStandardItemModel>

namespace Console {

namespace {
// Column positions of the parameter model, in the order paramColumns() adds them: QuesType is 0,
// SumScore is 5.
enum ParamColumn { QuesType = 0, Name, Available, Amount, Score, SumScore };

QString text(const QStandardItemModel* model, int row, int column)
{
    return model->index(row, column).data().toString();
}

QString quoted(const QString& value)
{
    return KitSet::sqlText(value);
}

// A one-row select of the template id. This is the form in which PaperTemplates is told which
// templates to act on.
QString oneTemplate(const QString& modeId)
{
    return QStringLiteral("select '%1'").arg(quoted(modeId));
}

// acount and amount both start at the type's question count, so a new template draws every
// question. sumscore is the plain sum of the type's scores.
QString paramInsert(const QString& modeId, const QString& storeId)
{
    // total() is a real, so the average of 3 and 4 stays 3.5.
    return QStringLiteral("insert into mode_param(modeId,quesType,acount,amount,score,sumscore) select '%1',"
                          "questype,count(*) as acount,count(*) as amount,total(score)/count(*) as score,sum(score)"
                          " from %2 group by questype")
        .arg(quoted(modeId), KitSet::bankTable(storeId));
}

// Clears the model first so rows from an earlier load never remain, then returns what execQuery
// returns.
int fill(const QString& sql, const TableHeader& header, QStandardItemModel* model)
{
    model->clear();
    return DataPipe::execQuery(sql, header.headerList(), header.fieldList(), model);
}
} // namespace

QString TemplateCatalog::mixedStoreId()
{
    // Fixed marker stored as a mixed template's storeId. loadChoices leaves out templates carrying
    // it, so a mixed template cannot take another mixed one as a member.
    return QStringLiteral("_mixmode_");
}

QString TemplateCatalog::scoreText(double value)
{
    // 'g' with 6 digits drops trailing zeros: 3.5 gives "3.5", 10.0 gives "10", and 1234567 gives
    // "1.23457e+06".
    return QString::number(value, 'g', 6);
}

TableHeader TemplateCatalog::paramColumns()
{
    TableHeader header;
    header.AddColumn(QStringLiteral("题型ID"), QStringLiteral("quesType"), 0);
    header.AddColumn(QStringLiteral("题型名称"), QStringLiteral("name"), 100);
    header.AddColumn(QStringLiteral("可用题数"), QStringLiteral("acount"), 100);
    header.AddColumn(QStringLiteral("出题数"), QStringLiteral("amount"), 100);
    header.AddColumn(QStringLiteral("每题分数"), QStringLiteral("score"), 100);
    header.AddColumn(QStringLiteral("合计分数"), QStringLiteral("sumscore"), 100);
    return header;
}

TableHeader TemplateCatalog::memberColumns()
{
    TableHeader header;
    header.AddColumn(QStringLiteral("试卷ID"), QStringLiteral("modeId"), 0);
    header.AddColumn(QStringLiteral("试卷名称"), QStringLiteral("modeName"), 400);
    header.AddColumn(QStringLiteral("分数"), QStringLiteral("totalScore"), 100);
    return header;
}

int TemplateCatalog::loadBanks(QStandardItemModel* model)
{
    model->clear();
    return DataPipe::execQuery(QStringLiteral("select storeId,storeName,parentId,type from store_list"),
                               {QStringLiteral("storeId"), QStringLiteral("storeName"), QStringLiteral("parentId"),
                                QStringLiteral("type")},
                               model);
}

int TemplateCatalog::loadTemplates(QStandardItemModel* model)
{
    model->clear();
    return DataPipe::execQuery(QStringLiteral("select modeId,modeName,storeId,totalscore from mode_list"),
                               {QStringLiteral("modeId"), QStringLiteral("modeName"), QStringLiteral("storeId"),
                                QStringLiteral("totalScore")},
                               model);
}

int TemplateCatalog::loadChoices(const QString& mixedModeId, QStandardItemModel* model)
{
    // With no mixed template given, every template is offered, mixed ones included.
    QString sql = QStringLiteral("select modeid,storeid,modename,totalscore from mode_list");
    if (!mixedModeId.isEmpty())
        sql = QStringLiteral("select modeid,storeid,modename,totalscore from mode_list where storeid<>'%2'"
                             " and modeid<>'%1' and modeid not in (select partid from mode_part where modeid='%1')")
                  .arg(quoted(mixedModeId), mixedStoreId());
    model->clear();
    return DataPipe::execQuery(sql,
                               {QStringLiteral("modeId"), QStringLiteral("storeId"), QStringLiteral("modeName"),
                                QStringLiteral("totalScore")},
                               model);
}

int TemplateCatalog::loadParams(const QString& modeId, QStandardItemModel* model)
{
    // Inner join: a parameter row whose quesType has no entry in code_questionType is not loaded.
    return fill(QStringLiteral("select a.*,b.name from mode_param a inner join code_questionType b on "
                               "a.quesType=b.code where a.modeid='%1'")
                    .arg(quoted(modeId)),
                paramColumns(), model);
}

int TemplateCatalog::loadDefaultParams(const QString& storeId, QStandardItemModel* model)
{
    // Computed from the bank and never stored: score is 0 in every row, and sumscore is the bank's
    // own sum for each type.
    return fill(QStringLiteral("select a.*,b.name from (select questype,count(*) as acount,count(*) as amount,0 as "
                               "score,sum(score) as sumscore from %1 group by questype) a inner join "
                               "code_questionType b on a.questype=b.code")
                    .arg(KitSet::bankTable(storeId)),
                paramColumns(), model);
}

int TemplateCatalog::loadMembers(const QString& modeId, QStandardItemModel* model)
{
    return fill(QStringLiteral("select a.modeid,a.modename,a.totalscore from mode_list a inner join mode_part b"
                               " on a.modeid=b.partid where b.modeid='%1'")
                    .arg(quoted(modeId)),
                memberColumns(), model);
}

bool TemplateCatalog::createTemplate(const QString& modeId, const QString& name, const QString& storeId,
                                     bool ordinary)
{
    // The mode_list row goes first. An ordinary template gets its parameter rows in the same
    // batch, while a mixed one gets none, since its content is its members.
    QStringList batch{QStringLiteral("insert into mode_list(modeid,modename,storeid) values('%1','%2','%3')")
                          .arg(quoted(modeId), quoted(name), quoted(storeId))};
    if (ordinary)
        batch << paramInsert(modeId, storeId);
    return DataPipe::execBatCommand(batch) > 0;
}

bool TemplateCatalog::resetParams(const QString& modeId, const QString& storeId)
{
    // Delete and re-insert in one batch, so the rows then follow the bank's current types and
    // counts. Amounts and scores edited earlier are lost.
    return DataPipe::execBatCommand(
               QStringList{QStringLiteral("delete from mode_param where modeid='%1'").arg(quoted(modeId)),
                           paramInsert(modeId, storeId)})
        > 0;
}

// Example: a row with amount 12, available 10 and score 2.5 has its amount cut to 10 and written
// back. sumscore becomes "25", and 25 is added to the total.
double TemplateCatalog::recalculate(QStandardItemModel* params)
{
    double total = 0;
    for (int row = 0; row < params->rowCount(); ++row) {
        int amount = text(params, row, Amount).toInt();
        const int available = text(params, row, Available).toInt();
        const double score = text(params, row, Score).toDouble();
        if (available < amount) {
            amount = available;
            params->setData(params->index(row, Amount), QString::number(amount));
        }
        const double sum = amount * score;
        params->setData(params->index(row, SumScore), scoreText(sum));
        total += sum;
    }
    return total;
}

bool TemplateCatalog::save(const QString& modeId, const QString& name, QStandardItemModel* params, double* total)
{
    QStringList batch;
    // Without params (a mixed template), *total is stored as given and only mode_list is updated.
    // total must point to a value in both cases.
    if (params) {
        // The rows are stored as a paper would draw them: never more than the bank holds.
        *total = recalculate(params);
        for (int row = 0; row < params->rowCount(); ++row) {
            const int amount = text(params, row, Amount).toInt();
            const double score = text(params, row, Score).toDouble();
            // Rows are matched by modeid and questype, so a row that is not already stored is
            // never added here.
            batch << QStringLiteral("update mode_param set amount=%1,score=%2,sumscore=%3 where modeid='%4'"
                                    " and questype='%5'")
                         .arg(QString::number(amount), scoreText(score), scoreText(amount * score), quoted(modeId),
                              quoted(text(params, row, QuesType)));
        }
    }
    batch << QStringLiteral("update mode_list set modeName='%1',totalScore=%2 where modeid='%3'")
                 .arg(quoted(name), scoreText(*total), quoted(modeId));
    return DataPipe::execBatCommand(batch) > 0;
}

bool TemplateCatalog::addMembers(const QString& modeId, const QStringList& memberIds)
{
    QStringList batch;
    for (const QString& member : memberIds)
        batch << QStringLiteral("insert into mode_part(modeid,partid) values('%1','%2')")
                     .arg(quoted(modeId), quoted(member));
    // An empty id list runs nothing and counts as success.
    return batch.isEmpty() || DataPipe::execBatCommand(batch) > 0;
}

bool TemplateCatalog::removeMembers(const QString& modeId, const QStringList& memberIds)
{
    QStringList batch;
    for (const QString& member : memberIds)
        batch << QStringLiteral("delete from mode_part where partid='%1' and modeid='%2'")
                     .arg(quoted(member), quoted(modeId));
    return batch.isEmpty() || DataPipe::execBatCommand(batch) > 0;
}

bool TemplateCatalog::examsUsing(const QString& modeId, QStringList* examNames)
{
    return PaperTemplates::examsUsing(oneTemplate(modeId), examNames);
}

bool TemplateCatalog::deleteTemplate(const QString& modeId)
{
    QList<QPair<QString, QString>> papers;
    // The fixed papers are listed first, while their rows still exist. Their files are removed
    // only after the delete statements succeed, so a failed delete keeps the files.
    if (!PaperTemplates::fixedPapers(oneTemplate(modeId), &papers))
        return false;
    if (DataPipe::execBatCommand(PaperTemplates::deleteStatements(oneTemplate(modeId))) <= 0)
        return false;
    PaperTemplates::deleteFiles(papers);
    return true;
}

QString TemplateCatalog::fixedPaperPath(const QString& modeId, const QString& paperId)
{
    return PaperTemplates::fixedPaperPath(modeId, paperId);
}

QByteArray TemplateCatalog::readFixedPaper(const QString& modeId, const QString& paperId)
{
    return DataPipe::cryptReadText(fixedPaperPath(modeId, paperId));
}

QByteArray TemplateCatalog::composePreview(const QString& modeId, const QString& storeId)
{
    // Empty path: the paper is composed and returned but not stored.
    return DataPipe::createPaperText(modeId, storeId, QString());
}

QStringList TemplateCatalog::fixedPaperIds(const QString& modeId)
{
    QStandardItemModel papers;
    DataPipe::execQuery(QStringLiteral("select paperid from mode_paper where modeid='%1'").arg(quoted(modeId)),
                        {QStringLiteral("paperId")}, &papers);
    QStringList ids;
    for (int row = 0; row < papers.rowCount(); ++row)
        ids << papers.index(row, 0).data().toString();
    return ids;
}

int TemplateCatalog::fixedPaperCount(const QString& modeId)
{
    return DataPipe::execScalar(
               QStringLiteral("select count(*) from mode_paper where modeid='%1'").arg(quoted(modeId)))
        .toInt();
}

int TemplateCatalog::fixPapers(const QString& modeId, const QString& storeId, const QString& name, double total,
                               int count, const StepCheck& step)
{
    int made = 0;
    while (made < count) {
        // step is asked with the number done so far before each paper, and a false answer ends the
        // loop. Example with count 3: step(0), step(1) and step(2) come before the papers, then
        // step(3) after the loop.
        if (step && !step(made))
            break;
        const QString paperId = Common::createUuid();
        const QString path = fixedPaperPath(modeId, paperId);
        // The row is written only for a paper that was stored, so the list never
        // offers a paper that cannot be opened. The service answers a stored paper with
        // its text, which is not read here.
        if (DataPipe::createPaperText(modeId, storeId, path).isEmpty())
            break;
        // paperId is a fresh uuid, so it is put into the statement without quoting.
        if (DataPipe::execCommand(QStringLiteral("insert into mode_paper(paperid,papername,modeid,storeid,score)"
                                                 " values('%1','%2','%3','%4',%5)")
                                      .arg(paperId, quoted(name), quoted(modeId), quoted(storeId), scoreText(total)))
            < 1) {
            // The stored file is removed when its row could not be written, so no file is left
            // without a row.
            DataPipe::deleteFile(path);
            break;
        }
        ++made;
    }
    // The closing call reports completion only when every paper was made; after a stop or a
    // failure it is skipped.
    if (step && made == count)
        step(made);
    return made;
}

bool TemplateCatalog::deleteFixedPaper(const QString& modeId, const QString& paperId)
{
    // The row goes first, and the file is deleted only after a row was removed, so a failed delete
    // leaves both in place.
    if (DataPipe::execCommand(QStringLiteral("delete from mode_paper where paperId='%1'").arg(quoted(paperId))) < 1)
        return false;
    DataPipe::deleteFile(fixedPaperPath(modeId, paperId));
    return true;
}

} // namespace Console
