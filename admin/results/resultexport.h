#pragma once

#include <QString>

class QStandardItemModel;
class QWidget;

namespace Console {

// Writes an exam's result list as shown to a workbook the operator names, and says how it
// went. Without an exam nothing is asked: the workbook would be empty.
void exportExamResults(QWidget* parent, const QString& examId, const QString& examName, QStandardItemModel* model);

} // namespace Console
