/*
 * Builds and runs the SQL for the bank tree kept in store_list, where type 0 rows are banks and
 * type 1 rows are folders linked by parentid. Each bank also owns a question table named by
 * KitSet::bankTable and a mode_list template that shares its id. That is why creating, renaming
 * and deleting a bank touch several tables in one DataPipe batch. Typed values pass through quoted
 * before they are placed between single quotes. Table names come from KitSet::bankTable instead.
 * Template rows and paper files are left to PaperTemplates, which receives a subquery that selects
 * the bank's template ids.
 */
#include "bankcatalog.h"

#include "datapipe.h"
#include "kitset.h"
#include "papertemplates.h"

#include <QSet>
#include <QStandardItemModel>

namespace Console {

const QString BankCatalog::rootId = QStringLiteral("root");

namespace {
QString quoted(const QString& value)
{
    return KitSet::sqlText(value);
}

QList<QPair<QString, QString>> idNamePairs(const QString& sql)
{
    // Pairs come back in the order of the result rows, with column 0 as the id and column 1 as the
    // name.
    QStandardItemModel model;
    DataPipe::execQuery(sql, {QStringLiteral("storeId"), QStringLiteral("storeName")}, &model);
    QList<QPair<QString, QString>> pairs;
    for (int row = 0; row < model.rowCount(); ++row)
        pairs.append({model.index(row, 0).data().toString(), model.index(row, 1).data().toString()});
    return pairs;
}
} // namespace

TableHeader BankCatalog::columns()
{
    TableHeader header;
    header.AddColumn(QStringLiteral("题库ID"), QStringLiteral("storeId"));
    header.AddColumn(QStringLiteral("题库名称"), QStringLiteral("storeName"));
    header.AddColumn(QStringLiteral("类型"), QStringLiteral("type"));
    header.AddColumn(QStringLiteral("父级"), QStringLiteral("parentId"));
    header.AddColumn(QStringLiteral("密码"), QStringLiteral("pwd"));
    return header;
}

int BankCatalog::loadFolder(const QString& folderId, QStandardItemModel* model)
{
    // The model is emptied first, so rows of the folder shown before never mix with this folder's
    // rows.
    model->clear();
    const TableHeader header = columns();
    // The select lists its columns in the order of columns(), whose field list maps them onto the
    // model.
    const QByteArray rows = DataPipe::execQuery(
        QStringLiteral("select storeid,storename,type,parentid,pwd from store_list where parentid='%1'")
            .arg(quoted(folderId)));
    return KitSet::deserializeItemModel(rows, model, header.headerList(), header.fieldList());
}

bool BankCatalog::createBank(const QString& storeId, const QString& name, const QString& folderId,
                             const QString& templateName)
{
    // The template row takes the bank's id both as its own id and as its storeId; this is how
    // templatesOf and rename find it again.
    const QStringList statements{
        QStringLiteral("insert into store_list(storeid,storename,parentid,type) values('%1','%2','%3',0)")
            .arg(quoted(storeId), quoted(name), quoted(folderId)),
        QStringLiteral("insert into mode_list(modeId,modeName,storeId) values('%1','%2','%1')")
            .arg(quoted(storeId), quoted(templateName)),
        KitSet::createBankTableStatement(storeId)};
    return DataPipe::execBatCommand(statements) > 0;
}

bool BankCatalog::createFolder(const QString& storeId, const QString& name, const QString& folderId)
{
    return DataPipe::execCommand(
               QStringLiteral("insert into store_list(storeid,storename,parentid,type) values('%1','%2','%3',1)")
                   .arg(quoted(storeId), quoted(name), quoted(folderId)))
        > 0;
}

bool BankCatalog::rename(const QString& storeId, const QString& name)
{
    // The default template's name becomes the new name in brackets plus a fixed suffix. A folder
    // has no template row, so for a folder the second statement matches nothing.
    return DataPipe::execBatCommand(QStringList{
               QStringLiteral("update store_list set storename='%1' where storeid='%2'").arg(quoted(name), quoted(storeId)),
               QStringLiteral("update mode_list set modename='[%1]默认试卷' where modeid='%2'")
                   .arg(quoted(name), quoted(storeId))})
        > 0;
}

bool BankCatalog::move(const QString& storeId, const QString& targetFolderId)
{
    return DataPipe::execCommand(QStringLiteral("update store_list set parentid='%1' where storeid='%2'")
                                     .arg(quoted(targetFolderId), quoted(storeId)))
        > 0;
}

bool BankCatalog::setPassword(const QString& storeId, const QString& password)
{
    return DataPipe::execCommand(QStringLiteral("update store_list set pwd='%1' where storeid='%2'")
                                     .arg(quoted(password), quoted(storeId)))
        > 0;
}

int BankCatalog::childrenCount(const QString& storeId)
{
    return DataPipe::execScalar(QStringLiteral("select count(*) from store_list where parentid='%1'")
                                    .arg(quoted(storeId)))
        .toInt();
}

bool BankCatalog::deleteFolder(const QString& storeId)
{
    // Only the folder's own row is removed; the entries inside it are not touched, and
    // childrenCount can tell beforehand whether there are any.
    return DataPipe::execCommand(QStringLiteral("delete from store_list where storeid='%1'").arg(quoted(storeId))) > 0;
}

QString BankCatalog::templatesOf(const QString& storeId)
{
    // Returns a subquery, not ids: PaperTemplates embeds it in its own statements, so the template
    // list is read by the service when each of those statements runs.
    return QStringLiteral("select modeId from mode_list where storeId='%1'").arg(quoted(storeId));
}

bool BankCatalog::examsUsing(const QString& storeId, QStringList* examNames)
{
    return PaperTemplates::examsUsing(templatesOf(storeId), examNames);
}

bool BankCatalog::deleteBank(const QString& storeId)
{
    QList<QPair<QString, QString>> papers;
    // The fixed papers are listed before anything is deleted, because after the batch the template
    // rows that lead to them are gone.
    if (!PaperTemplates::fixedPapers(templatesOf(storeId), &papers))
        return false;
    const QString id = quoted(storeId);
    QStringList batch{QStringLiteral("delete from store_list where storeid='%1'").arg(id)};
    batch << PaperTemplates::deleteStatements(templatesOf(storeId))
          // Practice enrolments name the bank in place of an exam.
          << QStringLiteral("delete from exam_examnee where examId='%1'").arg(id)
          << QStringLiteral("drop table IF EXISTS %1").arg(KitSet::bankTable(storeId));
    if (DataPipe::execBatCommand(batch) <= 0)
        return false;
    // Files are deleted only after the batch went through; a refused batch leaves both the rows
    // and the files in place.
    PaperTemplates::deleteFiles(papers);
    return true;
}

QList<QPair<QString, QString>> BankCatalog::moveTargets(const QString& storeId, const QString& currentFolderId)
{
    // For example, if A holds folder B and B holds C, moving A gives below = {B, C}, and neither
    // of them is offered.
    QSet<QString> below;
    QStandardItemModel descendants;
    // union (not union all) ends even on a cycle that an earlier console left behind.
    DataPipe::execQuery(QStringLiteral("with recursive sub(storeId) as (select storeid from store_list where "
                                       "parentid='%1' union select s.storeid from store_list s join sub on "
                                       "s.parentid=sub.storeId) select storeId from sub")
                            .arg(quoted(storeId)),
                        {QStringLiteral("storeId")}, &descendants);
    for (int row = 0; row < descendants.rowCount(); ++row)
        below.insert(descendants.index(row, 0).data().toString());

    QList<QPair<QString, QString>> targets;
    // Only type 1 rows are folders. The entry itself and its current folder are left out here, and
    // its descendants are left out in the loop below.
    const auto folders = idNamePairs(QStringLiteral("select storeId,storename from store_list where type='1' and "
                                                    "storeid<>'%1' and storeid<>'%2'")
                                         .arg(quoted(storeId), quoted(currentFolderId)));
    for (const auto& folder : folders) {
        if (!below.contains(folder.first))
            targets.append(folder);
    }
    return targets;
}

QMap<QString, QString> BankCatalog::details(const QString& storeId)
{
    QStandardItemModel model;
    // Three selects joined in one union: the question count, the score sum, and one row per
    // question type code with that type's count. Each row is read as a key and a value.
    DataPipe::execQuery(QStringLiteral("select 'totalcount' as itm, count(*) as val from %1 union select "
                                       "'totalscore' as itm,sum(score) as val from %1 union select  "
                                       "questype,count(*) from %1 group by questype")
                            .arg(KitSet::bankTable(storeId)),
                        {QStringLiteral("itm"), QStringLiteral("val")}, &model);
    QMap<QString, QString> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.insert(model.index(row, 0).data().toString(), model.index(row, 1).data().toString());
    return values;
}

int BankCatalog::attachmentUses(const QString& fileName)
{
    QStandardItemModel model;
    // The bank list is read first; a failed read gives -1, while no banks at all gives 0 below.
    if (DataPipe::execQuery(QStringLiteral("select storeId from store_list where type=0"), {QStringLiteral("storeId")},
                            &model)
        < 0)
        return -1;
    // instr, not like: a file name may hold '%' or '_'.
    QStringList counts;
    for (int row = 0; row < model.rowCount(); ++row)
        counts << QStringLiteral("(select count(*) from %1 where filePath='%2' or instr(descript,'\"./attach/%2\"')>0)")
                      .arg(KitSet::bankTable(model.index(row, 0).data().toString()), quoted(fileName));
    if (counts.isEmpty())
        return 0;
    return DataPipe::execScalar(QStringLiteral("select ") + counts.join(QLatin1Char('+'))).toInt();
}

QList<QPair<QString, QString>> BankCatalog::banks()
{
    return idNamePairs(QStringLiteral("select storeid,storename from store_list where type=0"));
}

int BankCatalog::copyBanks(const QList<QPair<QString, QString>>& targetsAndSources, const StepCheck& step)
{
    int copied = 0;
    for (const auto& pair : targetsAndSources) {
        // step gets the number of pairs already copied, so it can report progress and stop between
        // pairs, never inside one.
        if (step && !step(copied))
            break;
        // Only a negative result stops the loop: a source with no questions copies zero rows and
        // still counts. With three pairs and the second one refused, the result is 1.
        if (DataPipe::execCommand(copyBankStatement(pair.first, pair.second)) < 0)
            break;
        ++copied;
    }
    return copied;
}

QString BankCatalog::copyBankStatement(const QString& targetId, const QString& sourceId)
{
    // quesId is not among the columns, so the target table numbers the copied questions itself.
    return QStringLiteral("insert into %1(descript,content,option1,option2,option3,option4,option5,option6,"
                          "questype,filepath,queskey,analytic,score,repeatFlag) select descript,content,option1,"
                          "option2,option3,option4,option5,option6,questype,filepath,queskey,analytic,score,"
                          "repeatFlag from %2")
        .arg(KitSet::bankTable(targetId), KitSet::bankTable(sourceId));
}

} // namespace Console
