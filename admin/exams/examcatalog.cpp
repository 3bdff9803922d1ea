/*
 * Statements on the exam list, run through DataPipe. find reads one exam, joined with its mode
 * name, into ExamSettings. add, update and remove write exam_list and return the affected row
 * count, and sittingCount counts the examinees online. Text values go into the SQL through
 * KitSet::sqlText, booleans as '1' or '0' through flag, and timeSpan as a number.
 */
#include "examcatalog.h"

#include "common.h"
#include "datapipe.h"
#include "kitset.h"

#include <QStandardItemModel>

namespace Console {

namespace {

QString flag(bool on)
{
    // Booleans are stored as the text '1' or '0', the same strings find compares against.
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool ExamCatalog::find(const QString& examId, ExamSettings* exam)
{
    // Names of the columns read back into the model; the value lambda finds each column by its
    // place in this list.
    const QStringList fields{QStringLiteral("examId"),        QStringLiteral("modeId"),   QStringLiteral("storeId"),
                             QStringLiteral("examName"),      QStringLiteral("modeName"), QStringLiteral("startDate"),
                             QStringLiteral("endDate"),       QStringLiteral("timeSpan"), QStringLiteral("trainMode"),
                             QStringLiteral("paperGiveType"), QStringLiteral("option"),   QStringLiteral("notice")};
    QStandardItemModel model;
    DataPipe::execQuery(QStringLiteral("select a.*,b.modeName from exam_list a inner join mode_list b"
                                       " on a.modeid=b.modeid where a.examId='%1'")
                            .arg(KitSet::sqlText(examId)),
                        fields, &model);
    // There is no row when the id is unknown or the exam's modeId has no match in mode_list,
    // because the join is inner.
    if (model.rowCount() < 1)
        return false;
    const auto value = [&model, &fields](const char* field) {
        // A name missing from fields gives column -1, which is an invalid index and so an empty
        // string.
        return model.index(0, fields.indexOf(QLatin1String(field))).data().toString();
    };
    exam->examId = value("examId");
    exam->modeId = value("modeId");
    exam->storeId = value("storeId");
    exam->examName = value("examName");
    exam->modeName = value("modeName");
    exam->startDate = value("startDate");
    exam->endDate = value("endDate");
    // A timeSpan that is not a number becomes 0.
    exam->timeSpan = value("timeSpan").toInt();
    exam->trainMode = value("trainMode") == QLatin1String("1");
    exam->drawsFixedPaper = value("paperGiveType") == QLatin1String("1");
    exam->option = value("option");
    exam->notice = value("notice");
    return true;
}

int ExamCatalog::add(ExamSettings* exam)
{
    // The id is written into exam before the insert, so it changes even when no row is inserted.
    exam->examId = Common::createUuid();
    return DataPipe::execCommand(
        QStringLiteral("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeid,"
                       "paperGiveType,trainMode,option,notice) values('%1','%2','%3','%4','%5','%6','%7','%8',"
                       "'%9','%10','%11')")
            .arg(KitSet::sqlText(exam->examId), KitSet::sqlText(exam->examName), KitSet::sqlText(exam->startDate),
                 KitSet::sqlText(exam->endDate), QString::number(exam->timeSpan), KitSet::sqlText(exam->modeId),
                 KitSet::sqlText(exam->storeId), flag(exam->drawsFixedPaper), flag(exam->trainMode),
                 KitSet::sqlText(exam->option), KitSet::sqlText(exam->notice)));
}

int ExamCatalog::update(const ExamSettings& exam)
{
    // Every field but examId is rewritten; examId only selects the row.
    return DataPipe::execCommand(
        QStringLiteral("update exam_list  set modeid='%1',storeId='%2', examName='%3',startDate='%4',"
                       "endDate='%5',timeSpan=%6,paperGiveType='%7',trainMode='%8',option='%9',notice='%10'"
                       " where examid='%11'")
            .arg(KitSet::sqlText(exam.modeId), KitSet::sqlText(exam.storeId), KitSet::sqlText(exam.examName),
                 KitSet::sqlText(exam.startDate), KitSet::sqlText(exam.endDate), QString::number(exam.timeSpan),
                 flag(exam.drawsFixedPaper), flag(exam.trainMode), KitSet::sqlText(exam.option),
                 KitSet::sqlText(exam.notice), KitSet::sqlText(exam.examId)));
}

int ExamCatalog::sittingCount(const QString& examId)
{
    bool ok = false;
    const int sitting = DataPipe::execScalar(QStringLiteral("select count(*) from exam_examnee"
                                                            " where examId=? and onlineState='1'"),
                                             {examId})
                            .toInt(&ok);
    // A reply that is not a number, such as an empty one, fails toInt and gives -1; so does a
    // negative count.
    return ok && sitting >= 0 ? sitting : -1;
}

int ExamCatalog::remove(const QString& examId)
{
    // Returns the affected row count; the desk deletes the tree item only when it is above 0.
    return DataPipe::execCommand(
        QStringLiteral("delete from exam_list where examId='%1'").arg(KitSet::sqlText(examId)));
}

} // namespace Console
