#pragma once

#include <QDomDocument>
#include <QString>

namespace Console {

// Where the handed-in paper of one attempt lives.
class AnsweredPaper
{
public:
    // "./exampaper/<exam>/<examinee>/paper_<examinee>(<stamp>).ep", the stamp with
    // every ":" turned into "-".
    static QString path(const QString& examId, const QString& examneeId, const QString& timestamp);

    // The paper read and deciphered through the service; a null document when it is
    // missing, unreadable or the service did not answer.
    static QDomDocument read(const QString& examId, const QString& examneeId, const QString& timestamp);
    // Stores the (re)marked paper in place; false when the service did not take it.
    static bool write(const QDomDocument& paper, const QString& examId, const QString& examneeId,
                      const QString& timestamp);
};

} // namespace Console
