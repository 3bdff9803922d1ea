#pragma once

#include <QString>

namespace Console {

// Where the handed-in paper of one attempt lives.
class AnsweredPaper
{
public:
    // "./exampaper/<exam>/<examinee>/paper_<examinee>(<stamp>).ep", the stamp with
    // every ":" turned into "-".
    static QString path(const QString& examId, const QString& examneeId, const QString& timestamp);
};

} // namespace Console
