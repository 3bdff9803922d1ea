#include "resultsql.h"

#include "datapipe.h"
#include "kitset.h"
#include "marktally.h"
#include "tableheader.h"

#include <QStandardItemModel>

int ResultSql::loadBest(const QString& examId, const TableHeader& header, QStandardItemModel* model)
{
    return DataPipe::execQuery(
        QStringLiteral(
            "select a.examneeId,a.name,a.groupName,t.id,t.totalScore,t.flag,t.paperFile,(case when t.timestamp is "
            "null then '(缺交)' else t.timestamp end) as timestamp from examnee_info a inner join exam_examnee b on "
            "a.examneeId=b.examneeId left join (select id,examneeId,timestamp,totalScore,flag,'查看试卷' as paperFile "
            "from mark_list as r where r.examId='%1' and not exists(select examneeId from mark_list where "
            "r.TotalScore<TotalScore and r.ExamId=ExamId and r.examneeId=examneeId)) t on a.examneeId=t.examneeId "
            "where b.ExamId='%1'")
            .arg(KitSet::sqlText(examId)),
        header.headerList(), header.fieldList(), model);
}

int ResultSql::loadAll(const QString& examId, const TableHeader& header, QStandardItemModel* model)
{
    return DataPipe::execQuery(
        QStringLiteral(
            "select a.id,a.examneeId,a.name,b.groupName,a.timestamp,a.totalScore,a.flag,'查看试卷' as paperFile "
            "from mark_list a left join examnee_info b on a.examneeId=b.examneeId where a.examid='%1'")
            .arg(KitSet::sqlText(examId)),
        header.headerList(), header.fieldList(), model);
}

bool ResultSql::deleteAttempts(const QString& examId, const QList<Attempt>& attempts)
{
    QStringList statements;
    for (const Attempt& attempt : attempts) {
        statements << QStringLiteral("delete from mark_list where examid='%1' and examneeId='%2' and timestamp='%3'")
                          .arg(KitSet::sqlText(examId), KitSet::sqlText(attempt.examneeId),
                               KitSet::sqlText(attempt.timestamp));
    }
    return DataPipe::execBatCommand(statements) > 0;
}

bool ResultSql::keepBestOnly(const QString& examId)
{
    return DataPipe::execCommand(
               QStringLiteral(
                   "delete from mark_list where examid='%1' and id not in(select id from mark_list as r where "
                   "examId='%1' and not exists(select * from mark_list where r.totalscore<totalscore and "
                   "r.examid=examid and r.examneeId=examneeId))")
                   .arg(KitSet::sqlText(examId)))
           >= 0;
}

bool ResultSql::saveMarks(const QString& examId, const Attempt& attempt, const MarkTally& tally)
{
    return DataPipe::execCommand(
               QStringLiteral("update mark_list set single=%1, calking=%2,apply=%3,totalscore=%4 where examid='%5' "
                              "and examneeId='%6' and timestamp='%7'")
                   .arg(QString::number(tally.single), QString::number(tally.fillIn), QString::number(tally.open),
                        QString::number(tally.total), KitSet::sqlText(examId), KitSet::sqlText(attempt.examneeId),
                        KitSet::sqlText(attempt.timestamp)))
           > 0;
}

int ResultSql::loadGroups(QStandardItemModel* model)
{
    return DataPipe::execQuery(QStringLiteral("select * from examnee_group"),
                               {QStringLiteral("groupId"), QStringLiteral("groupName"), QStringLiteral("parentId")},
                               model);
}

int ResultSql::loadPersons(QStandardItemModel* model)
{
    return DataPipe::execQuery(
        QStringLiteral("select examneeId,name,groupname,post,gender,cardid,birthday,nation,address,role "
                       "from examnee_info"),
        {QStringLiteral("examneeId"), QStringLiteral("name"), QStringLiteral("groupName"), QStringLiteral("post"),
         QStringLiteral("gender"), QStringLiteral("cardId"), QStringLiteral("birthday"), QStringLiteral("nation"),
         QStringLiteral("address"), QStringLiteral("role")},
        model);
}

int ResultSql::loadRecord(const QString& examneeId, QStandardItemModel* model)
{
    // Archived results belong to the record as much as the current ones.
    return DataPipe::execQuery(QStringLiteral("select examname,timestamp,totalscore from mark_list where examneeId='%1' "
                                              "union all select examname,timestamp,totalscore from mark_history "
                                              "where examneeId='%1' order by timestamp")
                                   .arg(KitSet::sqlText(examneeId)),
                               {QStringLiteral("examName"), QStringLiteral("timestamp"), QStringLiteral("totalScore")},
                               model);
}

int ResultSql::loadStatistics(const TableHeader& header, QStandardItemModel* model)
{
    return DataPipe::execQuery(
        QStringLiteral("select a.enddate,t.*,round(t.passcount/t.acount*100,2) as passrate from exam_list a inner join "
                       "(select examid,examname, count(*) as acount,round(avg(totalscore),2) avgscore,max(totalscore) "
                       "maxscore,min(totalscore) minscore,sum(case when totalscore>=60 then 1.0 else 0 end) passcount "
                       "from mark_list  group by examid,examname) t  on a.examid=t.examid where a.trainmode='0'"),
        header.headerList(), header.fieldList(), model);
}
