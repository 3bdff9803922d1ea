#include "choicebutton.h"

#include <QEvent>
#include <QKeySequence>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextOption>
#include <QtMath>

#include <type_traits>

namespace Terminal {

namespace {

// The style's names for a check box's parts and a radio button's.
template <typename Button>
struct ChoiceStyle
{
    static constexpr bool kCheck = std::is_same_v<Button, QCheckBox>;
    static constexpr QStyle::ContentsType kContents = kCheck ? QStyle::CT_CheckBox : QStyle::CT_RadioButton;
    static constexpr QStyle::SubElement kIndicator =
        kCheck ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    static constexpr QStyle::SubElement kText = kCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    static constexpr QStyle::PrimitiveElement kMark =
        kCheck ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton;
};

// An option is read as a sentence: widths of about eighty characters before it wraps
// when nothing else sets its width.
constexpr int kPreferredCharacters = 80;
// The least width of the text: a few characters a line.
constexpr int kLeastCharacters = 4;
// The heights of this many widths are kept: those layouts ask for again and again.
constexpr int kKeptWidths = 8;
// Wide enough for any option on one line, in the range text layouts take.
constexpr int kOneLine = 1 << 22;

} // namespace

template <typename Button>
ChoiceButton<Button>::ChoiceButton(const QString& text, QWidget* parent)
    : Button(text, parent)
{
    // The text is the option's own, not a label with a mnemonic.
    Button::setShortcut(QKeySequence());
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_ownLines = shown.contains(QChar::LineSeparator);
    m_text.setText(shown);
    m_text.setCacheEnabled(true);
    forgetSizes();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    Button::setSizePolicy(policy);
}

template <typename Button>
void ChoiceButton<Button>::forgetSizes()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Button::layoutDirection());
    m_text.setTextOption(option);
    m_text.setFont(Button::font());
    m_laidOutWidth = -1;
    m_frame = QSize();
    m_sizeHint = QSize();
    m_natural = -1;
    m_heights.clear();
}

template <typename Button>
QStyleOptionButton ChoiceButton<Button>::styleOption() const
{
    QStyleOptionButton option;
    Button::initStyleOption(&option);
    return option;
}

template <typename Button>
QSize ChoiceButton<Button>::frameSize() const
{
    if (!m_frame.isValid()) {
        const QStyleOptionButton option = styleOption();
        m_frame = Button::style()->sizeFromContents(ChoiceStyle<Button>::kContents, &option,
                                                    QSize(0, Button::fontMetrics().height()), this);
    }
    return m_frame;
}

template <typename Button>
qreal ChoiceButton<Button>::naturalWidth() const
{
    if (m_natural < 0) {
        if (m_ownLines) {
            layOut(kOneLine);
            m_natural = 0;
            for (int i = 0; i < m_text.lineCount(); ++i)
                m_natural = qMax(m_natural, m_text.lineAt(i).naturalTextWidth());
        } else {
            m_natural = QFontMetricsF(Button::font()).horizontalAdvance(m_text.text());
        }
    }
    return m_natural;
}

template <typename Button>
void ChoiceButton<Button>::layOut(int width) const
{
    width = qMax(1, width);
    if (width == m_laidOutWidth)
        return;
    qreal height = 0;
    m_text.beginLayout();
    for (QTextLine line = m_text.createLine(); line.isValid(); line = m_text.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    m_text.endLayout();
    m_laidOutWidth = width;
    m_laidOutHeight = qMax(qCeil(height), Button::fontMetrics().height());
}

template <typename Button>
int ChoiceButton<Button>::textHeight(int width) const
{
    width = qMax(1, width);
    if (!m_ownLines && width >= naturalWidth())
        return Button::fontMetrics().height();
    layOut(width);
    return m_laidOutHeight;
}

template <typename Button>
int ChoiceButton<Button>::heightForWidth(int width) const
{
    const auto known = m_heights.constFind(width);
    if (known != m_heights.cend())
        return *known;
    const int textWidth = width - frameSize().width();
    const QStyleOptionButton option = styleOption();
    const int height =
        Button::style()
            ->sizeFromContents(ChoiceStyle<Button>::kContents, &option, QSize(textWidth, textHeight(textWidth)), this)
            .height();
    // Widths come and go as windows are resized: only the recent ones are kept.
    if (m_heights.size() > kKeptWidths)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

template <typename Button>
QSize ChoiceButton<Button>::sizeHint() const
{
    // As wide as the text on one line, up to a sentence's width.
    if (!m_sizeHint.isValid()) {
        const qreal sentence = Button::fontMetrics().averageCharWidth() * kPreferredCharacters;
        const int width = frameSize().width() + qCeil(qMin(naturalWidth(), sentence));
        m_sizeHint = QSize(width, heightForWidth(width));
    }
    return m_sizeHint;
}

template <typename Button>
QSize ChoiceButton<Button>::minimumSizeHint() const
{
    // A line high: the layouts the paper puts choices in ask the height for the width
    // they give.
    const qreal least = Button::fontMetrics().horizontalAdvance(QChar(u'字')) * kLeastCharacters;
    return {frameSize().width() + qCeil(qMin(naturalWidth(), least)), frameSize().height()};
}

template <typename Button>
typename ChoiceButton<Button>::Parts ChoiceButton<Button>::parts() const
{
    const QStyleOptionButton option = styleOption();
    const QStyle* style = Button::style();
    const int textWidth = qMax(1, Button::width() - frameSize().width());
    const int height = heightForWidth(Button::width());
    layOut(textWidth);
    const int textHeight = m_laidOutHeight;

    // The text in the room the style leaves beside the indicator, its spare space shared
    // on both sides; the indicator beside the first line.
    const QRect room = style->subElementRect(ChoiceStyle<Button>::kText, &option, this);
    Parts parts;
    parts.text = QRect(room.left() + (room.width() - textWidth) / 2, (height - textHeight) / 2, textWidth, textHeight);
    parts.indicator = style->subElementRect(ChoiceStyle<Button>::kIndicator, &option, this);
    const int firstLine = m_text.lineCount() > 0 ? qCeil(m_text.lineAt(0).height()) : textHeight;
    parts.indicator.moveTop(qMax(0, parts.text.top() + (firstLine - parts.indicator.height()) / 2));
    return parts;
}

template <typename Button>
void ChoiceButton<Button>::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QStyleOptionButton option = styleOption();
    const Parts where = parts();

    QStyleOptionButton mark = option;
    mark.rect = where.indicator;
    painter.drawPrimitive(ChoiceStyle<Button>::kMark, mark);

    painter.setPen(Button::palette().color(Button::foregroundRole()));
    m_text.draw(&painter, where.text.topLeft());

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = where.text.adjusted(-1, -1, 1, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

template <typename Button>
bool ChoiceButton<Button>::hitButton(const QPoint& pos) const
{
    const Parts where = parts();
    QRectF lines;
    for (int i = 0; i < m_text.lineCount(); ++i)
        lines |= m_text.lineAt(i).naturalTextRect();
    return where.indicator.united(lines.toAlignedRect().translated(where.text.topLeft())).contains(pos);
}

template <typename Button>
void ChoiceButton<Button>::changeEvent(QEvent* event)
{
    // Laid out again at the next use: other letters, other style or the other direction.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::LayoutDirectionChange)
        forgetSizes();
    Button::changeEvent(event);
}

template class ChoiceButton<QRadioButton>;
template class ChoiceButton<QCheckBox>;

} // namespace Terminal
