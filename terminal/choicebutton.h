#pragma once

#include <QCheckBox>
#include <QHash>
#include <QRadioButton>
#include <QTextLayout>

namespace Terminal {

// A question's choice: its indicator beside its text, which wraps at the width the paper
// gives it, so that a long option is read on several lines and never scrolled to
// sideways. The text is shown as written: an "&" in it is no keyboard mnemonic.
template <typename Button>
class ChoiceButton : public Button
{
public:
    explicit ChoiceButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The indicator and the text's lines, not the empty rest of the row.
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    struct Parts
    {
        QRect indicator;
        QRect text;
    };

    QStyleOptionButton styleOption() const;
    // The room the style gives the indicator and the space beside it.
    QSize frameSize() const;
    // The text's width on one line; shaping the text is the dear part of all this, so
    // it is done as seldom as the answers allow.
    qreal naturalWidth() const;
    // The text's height at width: one line when it fits, else as laid out.
    int textHeight(int width) const;
    // Lays the text out at width, unless it is laid out so already.
    void layOut(int width) const;
    // Where the indicator and the text go inside the button's rectangle.
    Parts parts() const;
    // After a change of font, style or direction.
    void forgetSizes();

    mutable QTextLayout m_text;
    bool m_ownLines = false;
    mutable int m_laidOutWidth = -1;
    mutable int m_laidOutHeight = 0;
    mutable QSize m_frame;
    mutable QSize m_sizeHint;
    mutable qreal m_natural = -1;
    // The button's height by width.
    mutable QHash<int, int> m_heights;
};

using ChoiceRadio = ChoiceButton<QRadioButton>;
using ChoiceCheck = ChoiceButton<QCheckBox>;

} // namespace Terminal
