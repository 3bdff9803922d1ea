/*
 * Collects every image character of a document together with its format and records, once per
 * format, the size the picture wanted. Each picture is then rescaled to the lesser of its wanted
 * width and room, keeping the wanted proportions, and the new format is written back through a
 * cursor only when the size changed. Because the wanted size stays in custom properties, fitting
 * again at a wider room can grow a picture back up to it.
 */
#include "paperpictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

namespace Terminal {

namespace {

// The size a picture asked for before it was first fitted, kept in its format.
constexpr int kWantedWidth = QTextFormat::UserProperty + 1;
constexpr int kWantedHeight = QTextFormat::UserProperty + 2;

// Reads the picture's natural size from the document's image resource, which may be held as an
// image, a pixmap or undecoded bytes; for bytes, QImageReader reports only the size. Any other
// type gives an empty size, and that picture is skipped.
QSizeF ownSize(QTextDocument* document, const QString& name)
{
    const QVariant picture = document->resource(QTextDocument::ImageResource, QUrl(name));
    switch (picture.typeId()) {
    case QMetaType::QImage:
        return picture.value<QImage>().size();
    case QMetaType::QPixmap:
        return picture.value<QPixmap>().size();
    case QMetaType::QByteArray: {
        QByteArray data = picture.toByteArray();
        QBuffer buffer(&data);
        return QImageReader(&buffer).size();
    }
    default:
        return {};
    }
}

// A picture's character position and a copy of its format, which is changed here before being
// written back.
struct Picture
{
    int position = 0;
    QTextImageFormat format;
};

} // namespace

bool PaperPictures::fit(QTextDocument* document, int room)
{
    QList<Picture> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            // A fragment of pictures with one format is one character per picture.
            for (int i = 0; i < fragment.length(); ++i)
                pictures.append({fragment.position() + i, fragment.charFormat().toImageFormat()});
        }
    }
    // A room of zero or less changes nothing and only reports whether the document has pictures.
    if (room <= 0)
        return !pictures.isEmpty();

    QTextCursor cursor(document);
    for (Picture& picture : pictures) {
        QTextImageFormat& format = picture.format;
        if (!format.hasProperty(kWantedWidth)) {
            const QSizeF own = ownSize(document, format.name());
            if (own.isEmpty())
                continue;
            // A size given in the text wins over the picture's own; one side given keeps
            // the picture's proportions.
            QSizeF wanted = own;
            // For example, a picture of its own size 400×300 with only a width of 200 given wants
            // 200×150.
            if (format.width() > 0 && format.height() > 0)
                wanted = QSizeF(format.width(), format.height());
            else if (format.width() > 0)
                wanted = QSizeF(format.width(), own.height() * format.width() / own.width());
            else if (format.height() > 0)
                wanted = QSizeF(own.width() * format.height() / own.height(), format.height());
            format.setProperty(kWantedWidth, wanted.width());
            format.setProperty(kWantedHeight, wanted.height());
        }
        const qreal wantedWidth = format.doubleProperty(kWantedWidth);
        const qreal wantedHeight = format.doubleProperty(kWantedHeight);
        // With a room of 300 and a wanted size of 600×400 the picture becomes 300×200; with a room
        // of 800 it stays 600×400.
        const qreal width = qMin(wantedWidth, qreal(room));
        const qreal height = wantedHeight * width / wantedWidth;
        // Skipping an unchanged size leaves the document unmodified.
        if (format.width() == width && format.height() == height)
            continue;
        format.setWidth(width);
        format.setHeight(height);
        // The cursor selects exactly the one picture character, so setCharFormat replaces its
        // format, including the wanted-size properties.
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    return !pictures.isEmpty();
}

} // namespace Terminal
