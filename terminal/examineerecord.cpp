/*
 * Reads and writes one examinee's rows through DataPipe, with SQL built as text and the examinee
 * id passed through KitSet::sqlText and placed between quotes. Each read names the fields it fills
 * into the caller's model and returns DataPipe::execQuery's result. The record holds only the id,
 * so its methods can be called in any order and as often as needed.
 */
#include "examineerecord.h"

#include "datapipe.h"
#include "kitset.h"

#include <QStandardItemModel>
#include <QStringList>

namespace Terminal {

ExamineeRecord::ExamineeRecord(const QString& examneeId)
    : m_examneeId(examneeId)
{
}

// The QVariant from execScalar is handed back unconverted, so the caller sees whatever it returns
// for a missing row or a failed call.
QVariant ExamineeRecord::storedPassword() const
{
    return DataPipe::execScalar(
        QStringLiteral("select pwd from examnee_info where examneeId='%1'").arg(KitSet::sqlText(m_examneeId)));
}

int ExamineeRecord::readPerson(QStandardItemModel* model) const
{
    // This list, not the select, gives the model its field names; select * fetches every column of
    // examnee_info.
    const QStringList fields{QStringLiteral("examneeId"), QStringLiteral("name"),      QStringLiteral("gender"),
                             QStringLiteral("cardId"),    QStringLiteral("groupName"), QStringLiteral("post")};
    return DataPipe::execQuery(
        QStringLiteral("select * from examnee_info where examneeId='%1'").arg(KitSet::sqlText(m_examneeId)), fields,
        model);
}

int ExamineeRecord::readExams(QStandardItemModel* model) const
{
    // This order is the column index order that ExamInfoEntity::fromExamRow reads, from examId at
    // 0 to extraMinutes at 15. The select lists its columns in another order, so a field added
    // here must be added at the same index there.
    const QStringList fields{
        QStringLiteral("examId"),    QStringLiteral("examName"),   QStringLiteral("modeId"),
        QStringLiteral("storeId"),   QStringLiteral("startDate"),  QStringLiteral("endDate"),
        QStringLiteral("timeSpan"),  QStringLiteral("totalScore"), QStringLiteral("trainMode"),
        QStringLiteral("paperGiveType"), QStringLiteral("option"), QStringLiteral("notice"),
        QStringLiteral("onlineState"), QStringLiteral("retryTimes"), QStringLiteral("now"),
        QStringLiteral("extraMinutes")};
    // The service's clock comes with the rows: cards judge the validity period by it, as
    // the start of an attempt does.
    const QString sql =
        QStringLiteral("select c.usedtime,c.onlinestate,c.retrytimes,b.totalscore,a.examid,a.examname,a.startdate,"
                       "a.enddate,a.timespan,a.modeid,a.storeid,a.paperGiveType,a.trainmode,a.option,a.notice,"
                       "datetime('now','localtime') as now,c.extraMinutes"
                       " from exam_list a inner join mode_list b on a.modeid=b.modeid"
                       " inner join exam_examnee c on a.examid=c.examid"
                       " where c.examneeId = '%1' and (c.retrytimes > 0 or c.onlinestate ='1') order by a.startdate")
            .arg(KitSet::sqlText(m_examneeId));
    return DataPipe::execQuery(sql, fields, model);
}

int ExamineeRecord::readPracticeBanks(QStandardItemModel* model) const
{
    // The left join lists banks with flag=1 for everybody, plus banks tied to this examinee
    // through test_examnee.
    return DataPipe::execQuery(QStringLiteral("select a.storeId,a.storeName from store_list a left join test_examnee b on "
                                              "a.storeid=b.storeid where a.flag=1 or b.examneeId='%1'")
                                   .arg(KitSet::sqlText(m_examneeId)),
                               {QStringLiteral("storeId"), QStringLiteral("storeName")}, model);
}

int ExamineeRecord::readResults(QStandardItemModel* model) const
{
    const QStringList fields{QStringLiteral("examneeId"), QStringLiteral("examId"),     QStringLiteral("examName"),
                             QStringLiteral("timestamp"), QStringLiteral("totalScore"), QStringLiteral("option"),
                             QStringLiteral("attemptsOpen")};
    // option like '1%' keeps only exams whose option text starts with 1. attemptsOpen uses the
    // same condition as readExams, so a result shows 1 exactly when its exam would still be listed
    // there.
    return DataPipe::execQuery(
        QStringLiteral("select a.examneeId,a.examId,a.examName,a.timestamp,a.totalScore,b.option,"
                       "exists(select 1 from exam_examnee c where c.examid=a.examid and c.examneeId=a.examneeId"
                       " and (c.retrytimes > 0 or c.onlinestate='1')) as attemptsOpen"
                       " from mark_list a left join exam_list b on a.examid=b.examid where a.examneeId='%1' and "
                       "b.option like '1%'")
            .arg(KitSet::sqlText(m_examneeId)),
        fields, model);
}

bool ExamineeRecord::changePassword(const QString& password) const
{
    // The password goes in as a bound ? parameter, and only the id is put into the text. At least
    // one changed row counts as success; zero rows or a negative result gives false.
    return DataPipe::execCommand(
               QStringLiteral("update examnee_info set pwd =? where examneeId='%1'").arg(KitSet::sqlText(m_examneeId)),
               {password})
           >= 1;
}

// This is static because it needs no examinee. The bank id becomes part of the table name through
// KitSet::bankTable rather than a quoted value.
int ExamineeRecord::bankSize(const QString& storeId)
{
    // The bank id names a table; ids come from the database itself, never from typing.
    return DataPipe::execScalar(QStringLiteral("select count(*) from %1").arg(KitSet::bankTable(storeId))).toInt();
}

} // namespace Terminal
