#pragma once

#include <QString>

namespace Console {

// The question text (descript) in its three forms: as the rich-text editor holds it, as
// it is stored (the first paragraph's inner HTML, later paragraphs whole), and as the
// question list shows it (plain text, a picture as "[图片]").
class QuestionText
{
public:
    // The stored form of the editor's HTML.
    static QString fromHtml(const QString& html);
    // The stored form of a text typed or imported as plain text, as the editor would store
    // it: its line breaks become paragraphs, '<' and '&' stay characters. Text that
    // already looks like stored rich text is kept as it is.
    static QString fromImport(const QString& text);
    // The plain text of a stored question text.
    static QString plain(const QString& stored);
};

} // namespace Console
