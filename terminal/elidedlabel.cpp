/*
 * Keeps a label to one line, painting its text cut with a trailing ellipsis to fit the contents
 * rectangle while text() still returns the whole string. The minimum size hint lets a layout
 * squeeze it down to the kept characters, and the tooltip handler shows the whole text only when
 * painting cuts it.
 */
#include "elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace Terminal {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Painted as plain text: measured as such too.
    setTextFormat(Qt::PlainText);
}

bool ElidedLabel::isElided() const
{
    // This measures against the same contents rectangle that paintEvent elides into, so it is true
    // exactly when the painted text ends in the ellipsis.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::setKeptCharacters(int count)
{
    m_kept = qMax(1, count);
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the kept characters and the ellipsis, or for a text no longer than they.
    const QSize full = QLabel::minimumSizeHint();
    const QString kept = text().size() > m_kept ? text().left(m_kept) + QChar(0x2026) : text();
    // One wide character plus the ellipsis is the floor, so even one kept narrow character leaves
    // room for a readable glyph.
    const int least = qMax(fontMetrics().horizontalAdvance(kept), fontMetrics().horizontalAdvance(QStringLiteral("国…")))
                      + contentsMargins().left() + contentsMargins().right();
    return QSize(qMin(full.width(), least), full.height());
}

bool ElidedLabel::event(QEvent* event)
{
    // An explicitly set tooltip goes to QLabel's own handling; returning true keeps QLabel from
    // showing its empty one.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    style()->drawItemText(&painter, box, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace Terminal
