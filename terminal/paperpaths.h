#pragma once

#include <QString>

namespace Terminal {

// Where the service keeps an examinee's papers of one exam.
class PaperPaths
{
public:
    // The attempt's working copy, rewritten by every save.
    static QString workingCopy(const QString& examId, const QString& examneeId);
    // The handed-in, marked copy of the attempt with that stamp (":" cannot stand in
    // file names everywhere, so it becomes "-").
    static QString handedIn(const QString& examId, const QString& examneeId, const QString& stamp);
};

} // namespace Terminal
