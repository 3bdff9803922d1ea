#include "zevanotimer.h"
#include "ui_zevanotimer.h"

#include <QPainter>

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
    m_seconds = 0;
    update();
}

void ZevanoTimer::setTimeLeft(int seconds)
{
    seconds = qBound(0, seconds, m_totalMinutes * 60);
    m_remainMinutes = seconds / 60;
    m_seconds = seconds % 60;
    update();
}

int ZevanoTimer::usedSeconds() const
{
    return m_totalMinutes * 60 - (m_remainMinutes * 60 + m_seconds);
}

void ZevanoTimer::setWarnMinutes(int minutes)
{
    m_warnMinutes = minutes;
}

QString ZevanoTimer::timeText() const
{
    return QStringLiteral("%1:%2:%3")
        .arg(m_remainMinutes / 60, 2, 10, QLatin1Char('0'))
        .arg(m_remainMinutes % 60, 2, 10, QLatin1Char('0'))
        .arg(m_seconds, 2, 10, QLatin1Char('0'));
}

QColor ZevanoTimer::barColor() const
{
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
        m_ticker.stop();
        emit timeIsUp();
        m_running = false;
        return;
    }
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

void ZevanoTimer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setWindow(0, 0, 100, 50);

    painter.setPen(QPen(m_textColor, 1, Qt::SolidLine));
    painter.setBrush(m_backgroundColor);
    painter.drawRect(0, 0, 100, 50);

    const QColor color = barColor();
    if (m_totalMinutes > 0 && (m_remainMinutes > 0 || m_seconds > 0)) {
        const double share = double(m_seconds + 60 * m_remainMinutes) / (60.0 * m_totalMinutes);
        painter.setPen(color);
        painter.setBrush(color);
        painter.drawRect(QRectF(1, 1, share * 98, 48));
    }

    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(m_textColor);
    const QString text = timeText();
    const QRect box = painter.fontMetrics().boundingRect(text);
    painter.drawText(QPointF(50 - box.width() / 2.0, 20 + box.height() / 2.0), text);
}

