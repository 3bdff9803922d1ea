/*
 * Builds and runs the SQL of practice management through DataPipe. It loads banks and folders,
 * loads a bank's members with their practice figures, switches a bank's flag and removes
 * enrolments. Each id spliced into a statement goes through KitSet::sqlText first.
 */
#include "practicesql.h"

#include "datapipe.h"
#include "kitset.h"
#include "replytablemodel.h"
#include "tableheader.h"

#include <QStandardItemModel>

namespace Console {

int PracticeSql::loadBanks(QStandardItemModel* model)
{
    return DataPipe::execQuery(QStringLiteral("select storeId,storeName,parentId,type,flag from store_list"),
                               {QStringLiteral("storeId"), QStringLiteral("storeName"), QStringLiteral("parentId"),
                                QStringLiteral("type"), QStringLiteral("flag")},
                               model);
}

// The union drops duplicates, so an examinee who was added and has also practised appears once.
// All three %1 placeholders take the same escaped bank id.
int PracticeSql::loadMembers(const QString& storeId, const TableHeader& header, ReplyTableModel* model)
{
    // Added examinees and everybody who practised with the bank: a bank open to all has
    // practising examinees who were never added.
    return model->load(
        QStringLiteral(
            "select a.examneeId,a.name,c.acount,c.avgscore,c.recent from (select examneeId from exam_examnee "
            "where examId='%1' union select examneeId from exam_mark where examid='%1') p inner join "
            "examnee_info a on a.examneeId=p.examneeId left join (select examneeId,count(*) as acount,"
            "avg(totalScore) avgscore,max(timestamp) recent from exam_mark where examid='%1' group by "
            "examneeId) c on a.examneeId=c.examneeId")
            .arg(KitSet::sqlText(storeId)),
        header);
}

// True only when at least one row was updated, so an unknown id reports failure.
bool PracticeSql::setShared(const QString& storeId, bool shared)
{
    return DataPipe::execCommand(QStringLiteral("update store_list set flag=%1 where storeid='%2'")
                                     .arg(shared ? QStringLiteral("1") : QStringLiteral("0"), KitSet::sqlText(storeId)))
           > 0;
}

// One delete statement per examinee, run together. The result is true when execBatCommand returns
// a positive count.
bool PracticeSql::removeMembers(const QString& storeId, const QStringList& examneeIds)
{
    QStringList statements;
    for (const QString& examneeId : examneeIds) {
        statements << QStringLiteral("delete from exam_examnee where examneeId='%1' and examId='%2'")
                          .arg(KitSet::sqlText(examneeId), KitSet::sqlText(storeId));
    }
    return DataPipe::execBatCommand(statements) > 0;
}

} // namespace Console
