#include "archivecarry.h"

#include "datapipe.h"
#include "kitset.h"
#include "tableheader.h"

#include <QStandardItemModel>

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
    const QString date = KitSet::sqlText(border);
    const QString examColumns = QStringLiteral(
        "examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,option,notice");
    const QString markColumns = QStringLiteral(
        "id,examId,examneeId,name,examName,timestamp,totalScore,flag,single,calking,apply");
    // Enrolments go first, while their exams can still be found in exam_list.
    return DataPipe::execBatCommand(QStringList{
        QStringLiteral("delete from exam_examnee where examId in (select examId from exam_list where enddate<'%1')")
            .arg(date),
        QStringLiteral("insert into exam_history(%1) select %1 from exam_list where enddate<'%2'").arg(examColumns, date),
        QStringLiteral("insert into mark_history(%1) select %1 from mark_list where timestamp<'%2'").arg(markColumns, date),
        QStringLiteral("delete from exam_list where enddate<'%1'").arg(date),
        QStringLiteral("delete from mark_list where timestamp<'%1'").arg(date),
    }) > 0;
}

int ArchiveCarry::loadResults(const QString& examId, const TableHeader& header, QStandardItemModel* model)
{
    return DataPipe::execQuery(QStringLiteral("select examneeId,name,examName,timestamp,totalScore,'查看试卷' as "
                                              "paperFile from mark_history where examid='%1'")
                                   .arg(KitSet::sqlText(examId)),
                               header.headerList(), header.fieldList(), model);
}
