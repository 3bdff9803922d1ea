#pragma once

#include <QString>

class QAbstractItemModel;
class QWidget;

namespace Console {

// Writes an exam's result list as shown to a workbook or a PDF file the operator names
// (the format follows the name's suffix), a PDF a part at a time under a progress dialog
// that can stop it, and says how it went. Without an exam nothing is asked: the file
// would be empty.
void exportExamResults(QWidget* parent, const QString& examId, const QString& examName, const QAbstractItemModel* model);

} // namespace Console
