/*
 * Fills an exam tree widget from query results: readExams loads four columns per exam into a
 * QStandardItemModel, then each fill clears the tree, builds folder items and hangs one exam item
 * per row beneath a folder, with the exam's name as text and its id in Qt::UserRole. fillByPeriod
 * splits exams between two folders by comparing each end stamp with the current time, while
 * fillArchive puts every row under a single folder.
 */
#include "examtree.h"

#include "common.h"
#include "datapipe.h"

#include <QDateTime>
#include <QIcon>
#include <QStandardItemModel>
#include <QTreeWidget>

namespace Console {

namespace {

// The order matches the field list given in readExams, so IdColumn 0 is examId and EndColumn 3 is
// endDate.
enum Column { IdColumn, NameColumn, StartColumn, EndColumn };

void readExams(const QString& sql, QStandardItemModel* exams)
{
    DataPipe::execQuery(sql,
                        {QStringLiteral("examId"), QStringLiteral("examName"), QStringLiteral("startDate"),
                         QStringLiteral("endDate")},
                        exams);
}

QTreeWidgetItem* folder(const QString& title)
{
    auto* item = new QTreeWidgetItem(QStringList(title), ExamTree::FolderItem);
    item->setIcon(0, QIcon(QStringLiteral(":/res/folder16.png")));
    return item;
}

// Every exam shows the same icon, read once per tree.
QIcon examIcon()
{
    return QIcon(QStringLiteral(":/res/calenda.png"));
}

void addExam(QTreeWidgetItem* parent, const QStandardItemModel& exams, int row, const QIcon& icon)
{
    // The item is created with its parent, so it is already a child of that folder when this
    // returns.
    auto* exam = new QTreeWidgetItem(parent, QStringList(exams.item(row, NameColumn)->text()), ExamTree::ExamItem);
    exam->setIcon(0, icon);
    exam->setData(0, Qt::UserRole, exams.item(row, IdColumn)->text());
}

} // namespace

void ExamTree::fillByPeriod(QTreeWidget* tree)
{
    QStandardItemModel exams;
    readExams(QStringLiteral("select examId,examName,startDate,endDate from exam_list"), &exams);
    tree->clear();
    QTreeWidgetItem* current = folder(QStringLiteral("本期考试"));
    QTreeWidgetItem* past = folder(QStringLiteral("往期考试"));
    const QDateTime now = QDateTime::currentDateTime();
    const QIcon icon = examIcon();
    for (int row = 0; row < exams.rowCount(); ++row) {
        // An end stamp that does not read as a valid date, an empty one included, keeps the exam
        // under the current folder; only a valid end earlier than now moves it to the past folder,
        // e.g. an exam that ended yesterday.
        const QDateTime end = Common::readStamp(exams.item(row, EndColumn)->text());
        addExam(end.isValid() && end < now ? past : current, exams, row, icon);
    }
    // The folders go into the tree only after they are filled, the current folder first.
    tree->addTopLevelItems({current, past});
    current->setExpanded(true);
}

void ExamTree::fillArchive(QTreeWidget* tree, const QString& title)
{
    QStandardItemModel exams;
    // Results archived without their exam (by an older carry) are listed under their exam too.
    readExams(QStringLiteral("select examId,examName,startDate,endDate from exam_history union all "
                             "select examId,max(examName),null,null from mark_history where examId not in "
                             "(select examId from exam_history) group by examId"),
              &exams);
    tree->clear();
    QTreeWidgetItem* all = folder(title);
    const QIcon icon = examIcon();
    // Archive rows from mark_history carry null dates; the dates are not read here, so every row
    // is listed alike.
    for (int row = 0; row < exams.rowCount(); ++row)
        addExam(all, exams, row, icon);
    tree->addTopLevelItem(all);
    all->setExpanded(true);
}

} // namespace Console
