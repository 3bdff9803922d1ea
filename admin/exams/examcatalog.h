#pragma once

#include <QString>

namespace Console {

// One published exam as the publish dialog shows and edits it.
struct ExamSettings
{
    QString examId;
    QString examName;
    QString modeId;
    QString modeName;
    QString storeId;
    QString startDate; // "yyyy-MM-dd HH:mm:ss"
    QString endDate;
    int timeSpan = 0; // minutes
    bool drawsFixedPaper = false; // paperGiveType '1': papers drawn from the template's fixed ones
    bool trainMode = false;
    QString option; // "1|0|0|0|0|<minimum minutes>"
    QString notice;
};

// The exam list's statements.
class ExamCatalog
{
public:
    // False when the exam (or its template) is not found or the service did not answer.
    static bool find(const QString& examId, ExamSettings* exam);
    // Publishes a new exam under a fresh id, which it writes into exam. Rows affected.
    static int add(ExamSettings* exam);
    static int update(const ExamSettings& exam);
    static int remove(const QString& examId);
    // How many examinees are sitting the exam now; -1 when the service did not answer.
    static int sittingCount(const QString& examId);
};

} // namespace Console
