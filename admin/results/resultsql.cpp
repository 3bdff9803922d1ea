/*
 * Builds the SQL text for result lists, result edits, examinee lookups and exam statistics, and
 * hands it to DataPipe, which fills a table model or returns rows or a count. Values are spliced
 * into the text through KitSet::sqlText, except in fullMarksFromPapers, which binds examId as a
 * parameter. The statistics path is the longest. statisticsStatement asks fullMarksTable for a
 * values list of each exam's full marks, which may read answered papers through
 * fullMarksFromPapers and offeredPoints. It then wraps that list as a with clause over the grouped
 * results.
 */
#include "resultsql.h"

#include "answeredpaper.h"
#include "datapipe.h"
#include "kitset.h"
#include "marktally.h"
#include "replytablemodel.h"
#include "tableheader.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardItemModel>

namespace Console {

// The inner select keeps a mark_list row only when no row of the same exam and examinee scores
// higher, so scores 70, 85, 85 keep both 85 rows. The left join keeps enrolled examinees with no
// row at all, and their null timestamp becomes '(缺交)'. A zero or negative extraMinutes reads as
// null, and the row count comes from model->load.
int ResultSql::loadBest(const QString& examId, const TableHeader& header, ReplyTableModel* model)
{
    return model->load(
        QStringLiteral(
            "select a.examneeId,a.name,a.groupName,t.totalScore,t.paperFile,(case when t.timestamp is "
            "null then '(缺交)' else t.timestamp end) as timestamp,(case when b.extraMinutes>0 then b.extraMinutes "
            "end) as extraMinutes from examnee_info a inner join exam_examnee b on "
            "a.examneeId=b.examneeId left join (select examneeId,timestamp,totalScore,'查看试卷' as paperFile "
            "from mark_list as r where r.examId='%1' and not exists(select examneeId from mark_list where "
            "r.TotalScore<TotalScore and r.ExamId=ExamId and r.examneeId=examneeId)) t on a.examneeId=t.examneeId "
            "where b.ExamId='%1'")
            .arg(KitSet::sqlText(examId)),
        header);
}

// Starts from mark_list, so only examinees with results appear, one row per attempt. The left
// joins leave groupName or extraMinutes null when no examinee or enrolment row matches.
int ResultSql::loadAll(const QString& examId, const TableHeader& header, ReplyTableModel* model)
{
    return model->load(
        QStringLiteral(
            "select a.examneeId,a.name,b.groupName,a.timestamp,a.totalScore,'查看试卷' as paperFile,"
            "(case when e.extraMinutes>0 then e.extraMinutes end) as extraMinutes from mark_list a left join "
            "examnee_info b on a.examneeId=b.examneeId left join exam_examnee e on e.examId=a.examId and "
            "e.examneeId=a.examneeId where a.examid='%1'")
            .arg(KitSet::sqlText(examId)),
        header);
}

// Builds one delete per attempt, each matched by exam, examinee and time stamp. The result is true
// only when execBatCommand reports a count above zero.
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

// Deletes every row of the exam whose id is outside the same best-score subquery loadBest uses.
// Any count of zero or more counts as success, so an exam with nothing to drop still returns true.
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

namespace {
// The tally's fillIn and open go into the columns calking and apply. Numbers are written bare and
// text is quoted, and the row is found by exam, examinee and time stamp, as in deleteAttempts.
QString saveMarksStatement(const QString& examId, const ResultSql::Attempt& attempt, const MarkTally& tally)
{
    return QStringLiteral("update mark_list set single=%1, calking=%2,apply=%3,totalscore=%4 where examid='%5' "
                          "and examneeId='%6' and timestamp='%7'")
        .arg(QString::number(tally.single), QString::number(tally.fillIn), QString::number(tally.open),
             QString::number(tally.total), KitSet::sqlText(examId), KitSet::sqlText(attempt.examneeId),
             KitSet::sqlText(attempt.timestamp));
}
} // namespace

bool ResultSql::saveMarks(const QString& examId, const Attempt& attempt, const MarkTally& tally)
{
    // True only when the update touched at least one row, so a time stamp that matches no row
    // gives false.
    return DataPipe::execCommand(saveMarksStatement(examId, attempt, tally)) > 0;
}

bool ResultSql::saveMarks(const QString& examId, const QList<Attempt>& attempts, const QList<MarkTally>& tallies)
{
    QStringList statements;
    // Pairs by index up to the shorter list: three attempts with two tallies yield two statements.
    for (int i = 0; i < attempts.size() && i < tallies.size(); ++i)
        statements << saveMarksStatement(examId, attempts.at(i), tallies.at(i));
    // With no pairs this returns false without calling execBatCommand. Otherwise the reported
    // count must equal the statement count, e.g. 2 for two statements.
    return !statements.isEmpty() && DataPipe::execBatCommand(statements) == statements.size();
}

QList<QStringList> ResultSql::loadGroups()
{
    return KitSet::replyTexts(
        DataPipe::execQuery(QStringLiteral("select groupId,groupName,parentId from examnee_group")),
        {QStringLiteral("groupId"), QStringLiteral("groupName"), QStringLiteral("parentId")});
}

QList<QStringList> ResultSql::loadPersons()
{
    return KitSet::replyTexts(
        DataPipe::execQuery(QStringLiteral("select examneeId,name,groupname,post from examnee_info")),
        {QStringLiteral("examneeId"), QStringLiteral("name"), QStringLiteral("groupName"), QStringLiteral("post")});
}

QStringList ResultSql::loadPerson(const QString& examneeId)
{
    // The trailing .value(0) takes the first row, or an empty list when the query yields none.
    return KitSet::replyTexts(
               DataPipe::execQuery(QStringLiteral("select examneeId,name,groupname,post,gender,cardid,birthday,nation,"
                                                  "address,role from examnee_info where examneeId='%1'")
                                       .arg(KitSet::sqlText(examneeId))),
               {QStringLiteral("examneeId"), QStringLiteral("name"), QStringLiteral("groupName"),
                QStringLiteral("post"), QStringLiteral("gender"), QStringLiteral("cardId"), QStringLiteral("birthday"),
                QStringLiteral("nation"), QStringLiteral("address"), QStringLiteral("role")})
        .value(0);
}

// Both halves of the union give the same three columns, and the order by sorts the whole union, so
// current and archived results interleave by time stamp. The returned number is execQuery's count.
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

namespace {

// The points a paper offers: the scores of its questions.
double offeredPoints(const QDomDocument& paper)
{
    double points = 0;
    // Only the root's direct child elements count, and each whose type is not "p" adds its score
    // attribute. A missing or non-numeric score adds 0, so children scored 2, 3 and a "p" child
    // scored 10 give 5.
    for (QDomElement item = paper.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement()) {
        if (item.attribute(QStringLiteral("type")) != QLatin1String("p"))
            points += item.attribute(QStringLiteral("score")).toDouble();
    }
    return points;
}

// An exam whose template states no total (a bank's default template before it was
// saved, a deleted template) takes its full marks from a paper handed in for it; the
// last few attempts are tried, as a result row may lack its paper.
double fullMarksFromPapers(const QString& examId)
{
    // Reads the newest three rows by id, with examId bound as a parameter rather than spliced into
    // the text.
    const QJsonArray attempts = KitSet::byteArrayToJsonAraay(DataPipe::execQuery(
        QStringLiteral("select examneeId,timestamp from mark_list where examId=? order by id desc limit 3"), {examId}));
    for (const QJsonValue& attempt : attempts) {
        const QJsonObject row = attempt.toObject();
        const QDomDocument paper = DataPipe::cryptReadXml(AnsweredPaper::path(
            examId, row.value(QStringLiteral("examneeId")).toString(), row.value(QStringLiteral("timestamp")).toString()));
        // A paper that cannot be read comes back null and counts as 0, so the loop moves on to the
        // next attempt. The first paper worth more than 0 decides the result.
        const double points = paper.isNull() ? 0 : offeredPoints(paper);
        if (points > 0)
            return points;
    }
    // No rows, or three papers worth nothing, give 0, which fullMarksTable writes as null.
    return 0;
}

// "values ('<examId>',<full marks or null>),...": the full marks of every exam with
// results, from its fixed papers when it hands them out, else from its template, else
// from its papers.
QString fullMarksTable()
{
    const QJsonArray exams = KitSet::byteArrayToJsonAraay(DataPipe::execQuery(QStringLiteral(
        "select e.examId,coalesce(case when e.paperGiveType='1' then (select max(score) from mode_paper where "
        "modeId=e.modeId and score>0) end,(select totalScore from mode_list where modeId=e.modeId and "
        "totalScore>0)) as fullscore from exam_list e where e.trainMode='0' and exists(select 1 from mark_list "
        "where examId=e.examId)")));
    QStringList rows;
    for (const QJsonValue& exam : exams) {
        const QJsonObject row = exam.toObject();
        // The id may arrive as a JSON number or string, and going through QVariant turns either
        // into text.
        const QString examId = row.value(QStringLiteral("examId")).toVariant().toString();
        double full = row.value(QStringLiteral("fullscore")).toDouble();
        if (full <= 0)
            full = fullMarksFromPapers(examId);
        // With 'g' and 15 digits, 100 is written as 100 and 12.5 as 12.5, exact enough for the
        // statement's comparison in hundredths.
        rows << QStringLiteral("('%1',%2)").arg(KitSet::sqlText(examId),
                                                full > 0 ? QString::number(full, 'g', 15) : QStringLiteral("null"));
    }
    // A values list needs at least one row, so with no exams this select of two nulls under a
    // false where clause gives the with clause an empty two-column table.
    return rows.isEmpty() ? QStringLiteral("select null,null where 0") : QStringLiteral("values ") + rows.join(QLatin1Char(','));
}

} // namespace

int ResultSql::loadStatistics(const TableHeader& header, QStandardItemModel* model)
{
    // The header supplies both the captions and the reply fields that fill the model.
    return DataPipe::execQuery(statisticsStatement(), header.headerList(), header.fieldList(), model);
}

// passcount counts the exam's rows again, matching examname with is so that a null name matches a
// null name. A null full score makes both passcount and passrate null. Example: full marks 15 and
// 20 results, 9 of which reach 9 points; 900 >= 900 passes each of those, so passcount is 9 and
// passrate is round(900.0/20,2) = 45. Only exam_list rows with trainmode '0' that have results
// appear.
QString ResultSql::statisticsStatement()
{
    // The grouping and the pass count read only the index on (examId, examName,
    // totalScore). A result passes at 60 % of its exam's full marks, compared in whole
    // hundredths so that 60 % of 15 is 9, not a hair above it.
    return QStringLiteral(
               "with fullmarks(examid,fullscore) as (%1) "
               "select s.*,round(s.passcount*100.0/s.acount,2) as passrate from (select a.enddate,t.*,f.fullscore,"
               "(case when f.fullscore is null then null else (select count(*) from mark_list m where "
               "m.examid=t.examid and m.examname is t.examname and m.totalscore*100>=f.fullscore*60) end) as passcount "
               "from exam_list a inner join (select examid,examname,count(*) as acount,round(avg(totalscore),2) "
               "avgscore,max(totalscore) maxscore,min(totalscore) minscore from mark_list group by examid,examname) t "
               "on a.examid=t.examid left join fullmarks f on f.examid=t.examid where a.trainmode='0') s")
        .arg(fullMarksTable());
}

} // namespace Console
