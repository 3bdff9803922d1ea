#pragma once

// Shared by the tests of the template, exam and examinee pages: look-ups in the demo
// data, tree search, and spreadsheets and pictures written on the fly.

#include "datapipe.h"
#include "kitset.h"

#include <QColor>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVariant>

namespace ExamTestKit {

inline QString scalar(const QString& sql)
{
    return DataPipe::execScalar(sql).toString();
}

inline int count(const QString& sql)
{
    return DataPipe::execScalar(sql).toInt();
}

inline QString demoBankId()
{
    return scalar("select storeId from store_list where storeName='安全生产知识'");
}

inline QString demoTemplateId()
{
    return scalar("select modeId from mode_list where modeName='安全知识测验卷'");
}

inline QString demoExamId()
{
    return scalar("select examId from exam_list where examName='2026年度安全知识考试'");
}

inline QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// An .xlsx file whose first row holds the titles and whose rows follow.
inline QString writeSheet(const QString& path, const QStringList& titles, const QList<QStringList>& rows)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels(titles);
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& cell : row)
            items << new QStandardItem(cell);
        model.appendRow(items);
    }
    return KitSet::exportExcel(path, "Sheet1", &model) ? path : QString();
}

inline QString writePicture(const QString& path, const QColor& colour)
{
    QPixmap picture(40, 50);
    picture.fill(colour);
    return picture.save(path, "PNG") ? path : QString();
}

} // namespace ExamTestKit
