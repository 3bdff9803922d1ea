#include "examtree.h"

#include "datapipe.h"

#include <QDateTime>
#include <QIcon>
#include <QStandardItemModel>
#include <QTreeWidget>

namespace {

enum Column { IdColumn, NameColumn, StartColumn, EndColumn };

void readExams(const QString& table, QStandardItemModel* exams)
{
    DataPipe::execQuery(QStringLiteral("select examId,examName,startDate,endDate from %1").arg(table),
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

void addExam(QTreeWidgetItem* parent, const QStandardItemModel& exams, int row)
{
    auto* exam = new QTreeWidgetItem(parent, QStringList(exams.item(row, NameColumn)->text()), ExamTree::ExamItem);
    exam->setIcon(0, QIcon(QStringLiteral(":/res/calenda.png")));
    exam->setData(0, Qt::UserRole, exams.item(row, IdColumn)->text());
}

} // namespace

void ExamTree::fillByPeriod(QTreeWidget* tree)
{
    QStandardItemModel exams;
    readExams(QStringLiteral("exam_list"), &exams);
    tree->clear();
    QTreeWidgetItem* current = folder(QStringLiteral("本期考试"));
    QTreeWidgetItem* past = folder(QStringLiteral("往期考试"));
    const QDateTime now = QDateTime::currentDateTime();
    for (int row = 0; row < exams.rowCount(); ++row) {
        const QDateTime end =
            QDateTime::fromString(exams.item(row, EndColumn)->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        addExam(end.isValid() && end < now ? past : current, exams, row);
    }
    tree->addTopLevelItems({current, past});
    current->setExpanded(true);
}

void ExamTree::fillArchive(QTreeWidget* tree, const QString& title)
{
    QStandardItemModel exams;
    readExams(QStringLiteral("exam_history"), &exams);
    tree->clear();
    QTreeWidgetItem* all = folder(title);
    for (int row = 0; row < exams.rowCount(); ++row)
        addExam(all, exams, row);
    tree->addTopLevelItem(all);
    all->setExpanded(true);
}
