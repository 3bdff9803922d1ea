#include "practicesql.h"

#include "kitset.h"

QString PracticeSql::members(const QString& storeId)
{
    return QStringLiteral("select a.examneeId,a.name,c.acount,c.avgscore,c.recent from examnee_info a inner join "
                          "exam_examnee b on a.examneeId=b.examneeId left join (select examneeId,count(*) as acount,"
                          "avg(totalScore) avgscore,max(timestamp) recent from exam_mark where examid='%1' group by "
                          "examneeId) c on a.examneeId=c.examneeId where b.examid='%1'")
        .arg(KitSet::sqlText(storeId));
}

QString PracticeSql::setShared(const QString& storeId, bool shared)
{
    return QStringLiteral("update store_list set flag=%1 where storeid='%2'")
        .arg(shared ? QStringLiteral("1") : QStringLiteral("0"), KitSet::sqlText(storeId));
}

QString PracticeSql::removeMember(const QString& examneeId, const QString& storeId)
{
    return QStringLiteral("delete from exam_examnee where examneeId='%1' and examId='%2'")
        .arg(KitSet::sqlText(examneeId), KitSet::sqlText(storeId));
}
