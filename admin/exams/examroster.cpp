/*
 * Builds the SQL for one exam's rows in exam_examnee and runs it through DataPipe; the exam id is
 * fixed at construction and escaped into every statement. The read methods load a ReplyTableModel
 * or return the raw hall reply. The change methods turn a list of ids into one statement per id
 * and send them as a single batch through run. handInOnBehalf goes one examinee at a time: it
 * reads the encrypted working copy, marks it with PaperEngin, writes the handed-in copy and only
 * then closes the attempt.
 */
#include "examroster.h"

#include "datapipe.h"
#include "kitset.h"
#include "paperengin.h"
#include "replytablemodel.h"

namespace Console {

ExamRoster::ExamRoster(QString examId)
    : m_examId(std::move(examId))
{
}

QString ExamRoster::examineesQuery() const
{
    // The inner joins keep only enrolments whose examinee is registered and whose onlinestate has
    // a row in code_onlinestate. roomName is returned under the name paperStatus.
    return QStringLiteral("select a.examneeId,b.name,a.retrytimes,c.name as onlineState,a.loginTime,a.leaveTime,"
                          "clientIp,roomName as paperStatus,a.extraMinutes from exam_examnee a"
                          " inner join examnee_info b on a.examneeId=b.examneeId"
                          " inner join code_onlinestate c on a.onlinestate=c.code where a.examid='%1'")
        .arg(KitSet::sqlText(m_examId));
}

QString ExamRoster::hallQuery() const
{
    // The question count does not depend on the row: SQLite works it out once per statement.
    return QStringLiteral("select a.examneeId,b.name,a.onlineState,a.clientIp,a.loginTime,a.usedTime,"
                          "a.extraMinutes,a.roomName as saveStatus,a.lastSaveTime,a.answeredCount,x.timeSpan,"
                          "datetime('now','localtime') as now,(%2) as questionCount"
                          " from exam_examnee a inner join examnee_info b on a.examneeId=b.examneeId"
                          " left join exam_list x on x.examId=a.examId where a.examId='%1' order by a.examneeId")
        .arg(KitSet::sqlText(m_examId), questionCountQuery());
}

QString ExamRoster::questionCountQuery() const
{
    // A paper drawn at the start has what its templates ask for of each question type: the
    // exam's template, or the members of a mixed one. A whole-bank template takes as many
    // as the bank holds then and a fixed paper what it held when made, which the
    // templates do not tell: the count is then unknown (null).
    return QStringLiteral(
               "select case when count(*)>0 and total(t.modeId=t.storeId)=0 then"
               " cast(total((select total(p.amount) from mode_param p where p.modeId=t.modeId and p.amount>0))"
               " as integer) end from (select e.modeId as id,e.paperGiveType from exam_list e"
               " where e.examId='%1' union all select m.partid,e.paperGiveType from mode_part m"
               " join exam_list e on m.modeid=e.modeId where e.examId='%1') u"
               " join mode_list t on t.modeId=u.id where t.storeId<>'_mixmode_'"
               " and ifnull(u.paperGiveType,'0')<>'1'")
        .arg(KitSet::sqlText(m_examId));
}

int ExamRoster::loadExaminees(const TableHeader& header, ReplyTableModel* model) const
{
    return model->load(examineesQuery(), header);
}

int ExamRoster::loadCandidates(const TableHeader& header, ReplyTableModel* model) const
{
    // The left join with the null test keeps only registered examinees that have no row for this
    // exam.
    return model->load(QStringLiteral("select a.examneeId,a.name,a.gender,a.cardid,a.groupName,a.post from examnee_info a"
                                      " left join (select examneeId from exam_examnee where examId = '%1') b on"
                                      " a.examneeId=b.examneeId  where b.examneeId is null")
                           .arg(KitSet::sqlText(m_examId)),
                       header);
}

bool ExamRoster::readHall(QByteArray* rows) const
{
    *rows = DataPipe::execQuery(hallQuery());
    return DataPipe::lastRequestOk();
}

int ExamRoster::run(const QStringList& statements)
{
    // An empty list returns 0 without a request to the service.
    return statements.isEmpty() ? 0 : DataPipe::execBatCommand(statements);
}

int ExamRoster::remove(const QStringList& examineeIds) const
{
    return run(removeStatements(examineeIds));
}

int ExamRoster::retake(const QStringList& examineeIds) const
{
    return run(retakeStatements(examineeIds));
}

int ExamRoster::setAttempts(const QStringList& examineeIds, int attempts) const
{
    return run(attemptsStatements(examineeIds, attempts));
}

int ExamRoster::setExtraTime(const QStringList& examineeIds, int minutes) const
{
    return run(extraTimeStatements(examineeIds, minutes));
}

int ExamRoster::enrol(const QStringList& examineeIds) const
{
    return run(enrolStatements(examineeIds));
}

int ExamRoster::enrol(const QStringList& examineeIds, int attempts) const
{
    return run(enrolStatements(examineeIds, attempts));
}

int ExamRoster::enrolledCount() const
{
    return DataPipe::execScalar(QStringLiteral("select count(*) from exam_examnee where examId='%1'")
                                    .arg(KitSet::sqlText(m_examId)))
        .toInt();
}

QStringList ExamRoster::perExaminee(const QString& statement, const QStringList& examineeIds) const
{
    QStringList statements;
    for (const QString& id : examineeIds)
        statements << statement.arg(KitSet::sqlText(id), KitSet::sqlText(m_examId));
    return statements;
}

QStringList ExamRoster::removeStatements(const QStringList& examineeIds) const
{
    return perExaminee(QStringLiteral("delete from exam_examnee where examneeId='%1' and examId='%2'"), examineeIds);
}

QStringList ExamRoster::retakeStatements(const QStringList& examineeIds) const
{
    // Sets onlineState back to '0' and raises retryTimes by one, so 1 becomes 2.
    return perExaminee(QStringLiteral("update exam_examnee set onlineState='0',retryTimes=retryTimes+1"
                                      " where examneeId='%1' and examId='%2'"),
                       examineeIds);
}

QStringList ExamRoster::attemptsStatements(const QStringList& examineeIds, int attempts) const
{
    QStringList statements;
    for (const QString& id : examineeIds)
        statements << QStringLiteral("update exam_examnee set retrytimes=%1 where examneeId='%2' and examId='%3'")
                          .arg(QString::number(attempts), KitSet::sqlText(id), KitSet::sqlText(m_examId));
    return statements;
}

QStringList ExamRoster::extraTimeStatements(const QStringList& examineeIds, int minutes) const
{
    // Minutes of zero or below are stored as null: 15 writes 15, while 0 or -5 write null.
    const QString value = minutes > 0 ? QString::number(minutes) : QStringLiteral("null");
    QStringList statements;
    for (const QString& id : examineeIds)
        statements << QStringLiteral("update exam_examnee set extraMinutes=%1 where examneeId='%2' and examId='%3'")
                          .arg(value, KitSet::sqlText(id), KitSet::sqlText(m_examId));
    return statements;
}

QStringList ExamRoster::enrolStatements(const QStringList& examineeIds) const
{
    QStringList statements;
    for (const QString& id : examineeIds)
        statements << QStringLiteral("insert into exam_examnee(examneeId,examId,onlineState,retryTimes) select"
                                     " a.examneeId,'%1',0,1 from examnee_info a left join exam_examnee b on"
                                     " a.examneeId=b.examneeId and b.examid='%1'  where a.examneeId='%2' and"
                                     " b.examid is null")
                          .arg(KitSet::sqlText(m_examId), KitSet::sqlText(id));
    return statements;
}

QStringList ExamRoster::enrolStatements(const QStringList& examineeIds, int attempts) const
{
    QStringList statements;
    for (const QString& id : examineeIds)
        statements << QStringLiteral("insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState)"
                                     " values('%1','%2',0,%3,0)")
                          .arg(KitSet::sqlText(id), KitSet::sqlText(m_examId), QString::number(attempts));
    return statements;
}

QString ExamRoster::workingCopyPath(const QString& examineeId) const
{
    // %2 is used twice: exam E1 and examinee 1001 give ./exampaper/E1/1001/paper_1001.ep.
    return QStringLiteral("./exampaper/%1/%2/paper_%2.ep").arg(m_examId, examineeId);
}

QString ExamRoster::handedInPath(const QString& examineeId, const QString& stamp) const
{
    // Colons in the stamp become dashes, so 12:00:05 gives paper_1001(12-00-05).ep.
    return QStringLiteral("./exampaper/%1/%2/paper_%2(%3).ep")
        .arg(m_examId, examineeId, QString(stamp).replace(QLatin1Char(':'), QLatin1Char('-')));
}

int ExamRoster::handInOnBehalf(const QStringList& examineeIds, const StepCheck& step) const
{
    int closed = 0;
    // done is raised before step is called, so step sees 1 after the first examinee. A -1 returns
    // at once and drops the count so far.
    for (int done = 0; done < examineeIds.size();) {
        const int changed = handInOne(examineeIds.at(done++));
        if (changed < 0)
            return -1;
        closed += changed;
        if (step && !step(done))
            break;
    }
    return closed;
}

int ExamRoster::handInOne(const QString& examineeId) const
{
    QDomDocument paper = DataPipe::cryptReadXml(workingCopyPath(examineeId));
    if (paper.isNull())
        return DataPipe::lastRequestOk() ? 0 : -1;
    bool recorded = false;
    // The paper is marked in place, and recorded is set when its result was stored.
    PaperEngin::paperMarking(paper, &recorded);
    // The root element's stamp names the handed-in copy; without a stamp nothing is written and
    // the attempt stays open.
    const QString stamp = paper.documentElement().attribute(QStringLiteral("stamp"));
    // The result list opens the handed-in copy, so an attempt is closed only when its
    // result and its marked paper are both stored.
    if (!recorded || stamp.isEmpty() || !DataPipe::cryptWriteXml(paper, handedInPath(examineeId, stamp)))
        return DataPipe::lastRequestOk() ? 0 : -1;
    // Closed at once: an examinee whose result is stored is not handed in again when the
    // service goes away before the rest are done.
    return DataPipe::execCommand(
        QStringLiteral("update exam_examnee set onlineState='9' where examneeId='%1' and examId='%2'")
            .arg(KitSet::sqlText(examineeId), KitSet::sqlText(m_examId)));
}

} // namespace Console
