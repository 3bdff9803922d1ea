#pragma once

class QTextDocument;

namespace Terminal {

// The pictures of a question's text at sizes that fit its width: a picture wider than
// the text is shown at the text's width, at its own proportions; one that fits keeps the
// size it was given (or its own). A text that does not scroll sideways would otherwise
// cut the right part of a wide picture off.
namespace PaperPictures {

// Sizes document's pictures for a text width of room pixels; false when it has none.
bool fit(QTextDocument* document, int room);

} // namespace PaperPictures

} // namespace Terminal
