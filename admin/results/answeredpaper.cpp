#include "answeredpaper.h"

#include <QTextDocument>
#include <QTextDocumentWriter>

namespace Console {

QString AnsweredPaper::path(const QString& examId, const QString& examneeId, const QString& timestamp)
{
    QString stamp = timestamp;
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    return QStringLiteral("./exampaper/%1/%2/paper_%2(%3).ep").arg(examId, examneeId, stamp);
}

bool AnsweredPaper::writeHtml(const QString& html, const QString& fileName)
{
    QTextDocument document;
    document.setHtml(html);
    QTextDocumentWriter writer(fileName, "HTML");
    return writer.write(&document);
}

} // namespace Console
