#include "resultsql.h"

#include "kitset.h"
#include "marktally.h"

QString ResultSql::bestResults(const QString& examId)
{
    return QStringLiteral(
               "select a.examneeId,a.name,a.groupName,t.id,t.totalScore,t.flag,t.paperFile,(case when t.timestamp is "
               "null then '(缺交)' else t.timestamp end) as timestamp from examnee_info a inner join exam_examnee b on "
               "a.examneeId=b.examneeId left join (select id,examneeId,timestamp,totalScore,flag,'查看试卷' as paperFile "
               "from mark_list as r where r.examId='%1' and not exists(select examneeId from mark_list where "
               "r.TotalScore<TotalScore and r.ExamId=ExamId and r.examneeId=examneeId)) t on a.examneeId=t.examneeId "
               "where b.ExamId='%1'")
        .arg(KitSet::sqlText(examId));
}

QString ResultSql::allResults(const QString& examId)
{
    return QStringLiteral(
               "select a.id,a.examneeId,a.name,b.groupName,a.timestamp,a.totalScore,a.flag,'查看试卷' as paperFile "
               "from mark_list a left join examnee_info b on a.examneeId=b.examneeId where a.examid='%1'")
        .arg(KitSet::sqlText(examId));
}

QString ResultSql::deleteResult(const QString& examId, const QString& examneeId, const QString& timestamp)
{
    return QStringLiteral("delete from mark_list where examid='%1' and examneeId='%2' and timestamp='%3'")
        .arg(KitSet::sqlText(examId), KitSet::sqlText(examneeId), KitSet::sqlText(timestamp));
}

QString ResultSql::keepBestOnly(const QString& examId)
{
    return QStringLiteral(
               "delete from mark_list where examid='%1' and id not in(select id from mark_list as r where examId='%1' "
               "and not exists(select * from mark_list where r.totalscore<totalscore and r.examid=examid and "
               "r.examneeId=examneeId))")
        .arg(KitSet::sqlText(examId));
}

QString ResultSql::saveMarks(const QString& examId, const QString& examneeId, const QString& timestamp,
                             const MarkTally& tally)
{
    return QStringLiteral("update mark_list set single=%1, calking=%2,apply=%3,totalscore=%4 where examid='%5' and "
                          "examneeId='%6' and timestamp='%7'")
        .arg(QString::number(tally.single), QString::number(tally.fillIn), QString::number(tally.open),
             QString::number(tally.total), KitSet::sqlText(examId), KitSet::sqlText(examneeId),
             KitSet::sqlText(timestamp));
}
