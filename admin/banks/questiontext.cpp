#include "questiontext.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace Console {

QString QuestionText::fromHtml(const QString& html)
{
    static const QRegularExpression paragraph(QStringLiteral("<p .*?>(.*?)</p>"));
    QString paragraphs;
    for (auto it = paragraph.globalMatch(html); it.hasNext();)
        paragraphs += it.next().captured(0);
    const int start = paragraphs.indexOf(QLatin1Char('>'));
    const int end = paragraphs.indexOf(QStringLiteral("</p>"));
    if (start < 0 || end < 0)
        return QString();
    return paragraphs.mid(start + 1, end - start - 1) + paragraphs.mid(end + 4);
}

QString QuestionText::fromImport(const QString& text)
{
    if (Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return fromHtml(document.toHtml());
}

namespace {

// Whether the rich-text reading of text gives text itself: no markup, entity or
// character it turns into something else (a picture's or frame's mark), and no
// whitespace it would fold or drop.
bool readsAsItself(const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
        case u'&':
        case QChar::ObjectReplacementCharacter:
        case 0xFDD0: // frame marks
        case 0xFDD1:
            return false;
        default:
            break;
        }
    }
    return text == text.simplified();
}

} // namespace

QString QuestionText::plain(const QString& stored)
{
    // Most questions are stored as plain text; a document per question is the list's
    // largest cost.
    if (readsAsItself(stored))
        return stored;
    QTextDocument document;
    document.setHtml(stored);
    return document.toPlainText().replace(QChar::ObjectReplacementCharacter, QStringLiteral("[图片]"));
}

} // namespace Console
