/*
 * Shows a note that stays fully visible for the show time and then fades. The single-shot show
 * timer starts the repeating close timer, and each close tick lowers the window opacity by the
 * close speed until it reaches zero and the widget closes, which deletes it. Setters store a
 * value; those for text, opacity and timing reapply the font, palette, opacity and timer intervals
 * through applyLayout, and a new text size also re-measures the box and places it in the corner
 * again.
 */
#include "messagetips.h"
#include "ui_messagetips.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace Terminal {

MessageTips::MessageTips(const QString& text, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MessageTips)
    , m_text(text)
{
    ui->setupUi(this);
    // A frameless tool window kept on top and skipped by the window manager; with a translucent
    // background only the rounded rectangle drawn in paintEvent shows, and clicks pass through to
    // what lies beneath.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Closing at the end of the fade deletes the widget, so a caller should not keep a pointer to
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->label->setText(text);

    m_showTimer.setSingleShot(true);
    m_showTimer.setTimerType(Qt::PreciseTimer);
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_showTimer, &QTimer::timeout, this, [this] { m_closeTimer.start(); });
    connect(&m_closeTimer, &QTimer::timeout, this, &MessageTips::fadeStep);
    // The intervals are set before the show timer starts, so it runs with the show time as it
    // stands.
    applyLayout();
    m_showTimer.start();

    // Sized to its label first, because placeInCorner places the box by its width() and height().
    adjustSize();
    placeInCorner();
}

void MessageTips::placeInCorner()
{
    // Boxes open in the middle of their window: the bottom-right corner keeps a box's
    // buttons clear.
    QRect area;
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        area = owner->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // With an owner window whose right() is 999 and a box 200 wide, the left edge lands at 999 -
    // 24 - 200 = 775.
    move(area.right() - kCornerMargin - width(), area.bottom() - kCornerMargin - height());
}

MessageTips::~MessageTips()
{
    delete ui;
}

void MessageTips::applyLayout()
{
    // The terminal's own face: a face named here may be missing, and its stand-in may
    // have no Chinese.
    QFont font = ui->label->font();
    font.setPointSize(m_textSize);
    font.setBold(true);
    ui->label->setFont(font);
    QPalette palette = ui->label->palette();
    palette.setColor(QPalette::WindowText, m_textColor);
    ui->label->setPalette(palette);
    setWindowOpacity(m_opacity);
    m_showTimer.setInterval(m_showTime);
    m_closeTimer.setInterval(m_closeTime);
}

// With the defaults of 100 ms per tick and 0.1 per tick, a fade from opacity 1.0 takes about ten
// ticks, roughly a second.
void MessageTips::fadeStep()
{
    if (m_opacity <= 0) {
        m_closeTimer.stop();
        close();
    }
    m_opacity -= m_closeSpeed;
    setWindowOpacity(m_opacity);
}

void MessageTips::setFrameSize(int size)
{
    m_frameSize = size;
}

void MessageTips::setFrameColor(const QColor& color)
{
    m_frameColor = color;
}

void MessageTips::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
}

void MessageTips::setShowTime(int ms)
{
    m_showTime = ms;
    applyLayout();
}

void MessageTips::setTextColor(const QColor& color)
{
    m_textColor = color;
    applyLayout();
}

void MessageTips::setTextSize(int size)
{
    m_textSize = size;
    applyLayout();
    adjustSize();
    placeInCorner();
}

void MessageTips::setOpacityValue(double opacity)
{
    m_opacity = opacity;
    applyLayout();
}

void MessageTips::setCloseTimeSpeed(int closeTime, double speed)
{
    // closeTime is stored whatever speed is passed; only the speed is range-checked.
    m_closeTime = closeTime;
    if (speed > 0 && speed <= 1)
        m_closeSpeed = speed;
    applyLayout();
}

void MessageTips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame pen is m_frameSize wide, and one 15 px radius rounds both the frame line and the
    // fill.
    painter.setPen(QPen(m_frameColor, m_frameSize, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(m_backgroundColor);
    painter.drawRoundedRect(rect(), 15, 15);
}

} // namespace Terminal
