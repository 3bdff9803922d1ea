#pragma once

// What a saved or printed document holds, read from its bytes: whether a PDF is one,
// its pages, whether it carries a Chinese font of its own, and the text of an HTML file.
// Qt writes PDF dictionaries uncompressed, so they can be read as text.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTextDocument>

namespace DocumentCheck {

inline QByteArray bytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool isPdf(const QByteArray& pdf)
{
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

// Page objects ("/Type /Page", not the "/Type /Pages" tree above them).
inline int pageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

// A font file embedded in the PDF, and a Noto CJK font (fonts-noto-cjk) named by a font
// descriptor ("/FontName /QOAAAA+NotoSansCJKsc-Regular").
inline bool embedsCjkFont(const QByteArray& pdf)
{
    static const QRegularExpression cjkFont(QStringLiteral("/FontName\\s*/(\\w{6}\\+)?Noto\\w*CJK"));
    const QString text = QString::fromLatin1(pdf);
    return (text.contains(QStringLiteral("/FontFile2")) || text.contains(QStringLiteral("/FontFile3")))
           && text.contains(cjkFont);
}

// An HTML file as its text, markup removed.
inline QString htmlText(const QString& fileName)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(bytes(fileName)));
    return document.toPlainText();
}

} // namespace DocumentCheck
