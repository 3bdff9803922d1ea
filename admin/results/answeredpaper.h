#pragma once

#include <QString>

namespace Console {

// Where the handed-in paper of one attempt lives, and how the console saves rendered
// papers and reports.
class AnsweredPaper
{
public:
    // "./exampaper/<exam>/<examinee>/paper_<examinee>(<stamp>).ep", the stamp with
    // every ":" turned into "-".
    static QString path(const QString& examId, const QString& examneeId, const QString& timestamp);
    // Writes html as an HTML document to fileName, whatever its extension; false when
    // the file cannot be written.
    static bool writeHtml(const QString& html, const QString& fileName);
};

} // namespace Console
