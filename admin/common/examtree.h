#pragma once

#include <QString>

class QTreeWidget;

namespace Console {

// The exam tree of the console's exam and result pages: exams as items below folders,
// each exam item holding its examId in Qt::UserRole and its name as text.
namespace ExamTree {

enum ItemType { FolderItem = 1001, ExamItem = 1002 };

// The published exams of exam_list below "本期考试" and, once their end date has passed,
// "往期考试"; the first folder is expanded.
void fillByPeriod(QTreeWidget* tree);

// The archived exams below one expanded folder named title: those of exam_history and
// every other exam that has results in mark_history.
void fillArchive(QTreeWidget* tree, const QString& title);

} // namespace ExamTree

} // namespace Console
