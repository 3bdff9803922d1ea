#pragma once

// In how many faces a font sets a text: one when the face has every character, more when
// characters are taken from fallback faces.

#include <QFont>
#include <QString>
#include <QTextLayout>

namespace FaceCheck {

inline int facesFor(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return int(layout.glyphRuns().size());
}

} // namespace FaceCheck
