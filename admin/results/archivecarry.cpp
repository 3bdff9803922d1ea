#include "archivecarry.h"

#include "datapipe.h"
#include "kitset.h"
#include "tableheader.h"

#include <QStandardItemModel>

namespace Console {

QStringList ArchiveCarry::choices()
{
    return {QStringLiteral("一年前"), QStringLiteral("半年前"), QStringLiteral("3个月前")};
}

QString ArchiveCarry::border(Range range, const QDateTime& now)
{
    QDateTime date = now;
    switch (range) {
    case Range::OneYear:
        date = now.addYears(-1);
        break;
    case Range::HalfYear:
        date = now.addMonths(-6);
        break;
    case Range::ThreeMonths:
        date = now.addMonths(-3);
        break;
    }
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

bool ArchiveCarry::carry(const QString& border)
{
    // The exams that ended before the border; an exam without an end date has not ended.
    const QString carried =
        QStringLiteral("select examId from exam_list where endDate<>'' and endDate<'%1'").arg(KitSet::sqlText(border));
    const QString examColumns = QStringLiteral(
        "examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,option,notice");
    const QString markColumns = QStringLiteral(
        "id,examId,examneeId,name,examName,timestamp,totalScore,flag,single,calking,apply");
    // Each exam moves whole, with every result whenever it was handed in, and every other
    // exam keeps all of its own. The exams leave exam_list last, as the others find them there.
    return DataPipe::execBatCommand(QStringList{
               QStringLiteral("delete from exam_examnee where examId in (%1)").arg(carried),
               QStringLiteral("insert into exam_history(%1) select %1 from exam_list where examId in (%2)")
                   .arg(examColumns, carried),
               QStringLiteral("insert into mark_history(%1) select %1 from mark_list where examId in (%2)")
                   .arg(markColumns, carried),
               QStringLiteral("delete from mark_list where examId in (%1)").arg(carried),
               QStringLiteral("delete from exam_list where examId in (%1)").arg(carried),
           })
           > 0;
}

int ArchiveCarry::loadResults(const QString& examId, const TableHeader& header, QStandardItemModel* model)
{
    return DataPipe::execQuery(QStringLiteral("select examneeId,name,examName,timestamp,totalScore,'查看试卷' as "
                                              "paperFile from mark_history where examid='%1'")
                                   .arg(KitSet::sqlText(examId)),
                               header.headerList(), header.fieldList(), model);
}

} // namespace Console
