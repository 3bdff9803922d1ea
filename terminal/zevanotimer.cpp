/*
 * A countdown widget keeping remaining minutes and seconds apart. A one-second ticker counts them
 * down, emitting heartBeat at each minute borrowed, warning below the warning minutes, and
 * timeIsUp at zero. The paint shows a bar proportional to the time left and the time text at the
 * largest size that fits.
 */
#include "zevanotimer.h"
#include "ui_zevanotimer.h"

#include <QPainter>

namespace Terminal {

ZevanoTimer::ZevanoTimer(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZevanoTimer)
{
    ui->setupUi(this);
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &ZevanoTimer::tick);
}

ZevanoTimer::~ZevanoTimer()
{
    delete ui;
}

void ZevanoTimer::setTotalMinutes(int minutes)
{
    m_totalMinutes = minutes;
    m_remainMinutes = minutes;
    // Setting the total also fills the remaining time to it.
    m_seconds = 0;
    update();
}

void ZevanoTimer::setTimeLeft(int seconds)
{
    // The time is clamped to the total, so 3725 seconds gives 62 minutes and 5 seconds.
    seconds = qBound(0, seconds, m_totalMinutes * 60);
    m_remainMinutes = seconds / 60;
    m_seconds = seconds % 60;
    update();
}

void ZevanoTimer::changeTotalMinutes(int minutes)
{
    // Used time carries over. Thirty minutes with 600 seconds used, raised to 40, leaves 1800
    // seconds, and a total below the used time leaves zero.
    const int used = usedSeconds();
    m_totalMinutes = qMax(0, minutes);
    setTimeLeft(m_totalMinutes * 60 - used);
}

int ZevanoTimer::usedSeconds() const
{
    return m_totalMinutes * 60 - secondsLeft();
}

void ZevanoTimer::setWarnMinutes(int minutes)
{
    m_warnMinutes = minutes;
}

QString ZevanoTimer::timeText() const
{
    // Hours come from the remaining minutes, so 125 minutes and 7 seconds reads "02:05:07".
    return QStringLiteral("%1:%2:%3")
        .arg(m_remainMinutes / 60, 2, 10, QLatin1Char('0'))
        .arg(m_remainMinutes % 60, 2, 10, QLatin1Char('0'))
        .arg(m_seconds, 2, 10, QLatin1Char('0'));
}

QColor ZevanoTimer::barColor() const
{
    // The warning colour starts only once the remaining minutes are strictly below the threshold.
    return m_remainMinutes < m_warnMinutes ? m_warningColor : m_normalColor;
}

void ZevanoTimer::start()
{
    m_running = true;
    m_ticker.start();
}

void ZevanoTimer::stop()
{
    m_running = false;
    m_ticker.stop();
}

void ZevanoTimer::tick()
{
    if (m_remainMinutes < 1 && m_seconds < 1) {
        // Stopped before it is told: the one told may give more time and start it again.
        m_ticker.stop();
        m_running = false;
        emit timeIsUp();
        return;
    }
    // Borrowing a minute sets the seconds to 60, and the decrement below makes them 59, so 5:00
    // becomes 4:59.
    if (m_remainMinutes >= 1 && m_seconds == 0) {
        --m_remainMinutes;
        m_seconds = 60;
        emit heartBeat();
        if (m_remainMinutes < m_warnMinutes)
            emit warning(m_remainMinutes);
    }
    --m_seconds;
    update();
}

QRect ZevanoTimer::textBox() const
{
    return rect().adjusted(kTextPadding, kTextPadding, -kTextPadding, -kTextPadding);
}

QFont ZevanoTimer::textFont() const
{
    // The largest pixel size at which the time fits the box, at most half the box high.
    const QRect box = textBox();
    QFont fitted = font();
    // For a 40-pixel text 200 wide in a box 150 wide, the size becomes 30.
    int pixels = qMax(1, box.height() / 2);
    fitted.setPixelSize(pixels);
    const int width = QFontMetrics(fitted).horizontalAdvance(timeText());
    if (width > box.width()) {
        pixels = qMax(1, pixels * box.width() / width);
        fitted.setPixelSize(pixels);
        // Rounding may leave a pixel too much.
        while (pixels > 1 && QFontMetrics(fitted).horizontalAdvance(timeText()) > box.width())
            fitted.setPixelSize(--pixels);
    }
    return fitted;
}

void ZevanoTimer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The half-pixel inset puts the one-pixel pen on whole pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    painter.setPen(QPen(m_textColor, 1, Qt::SolidLine));
    painter.setBrush(m_backgroundColor);
    painter.drawRect(frame);

    const QColor color = barColor();
    // No bar is drawn at zero time or a zero total, which also keeps the division below away from
    // zero.
    if (m_totalMinutes > 0 && (m_remainMinutes > 0 || m_seconds > 0)) {
        // Fifteen minutes left of thirty fills half the bar.
        const double share = double(m_seconds + 60 * m_remainMinutes) / (60.0 * m_totalMinutes);
        const QRectF inside = frame.adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRect(QRectF(inside.topLeft(), QSizeF(share * inside.width(), inside.height())));
    }

    painter.setFont(textFont());
    painter.setPen(m_textColor);
    painter.drawText(textBox(), Qt::AlignCenter, timeText());
}

} // namespace Terminal
