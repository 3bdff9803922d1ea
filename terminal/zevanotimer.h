#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace Terminal {

namespace Ui {
class ZevanoTimer;
}

// The exam countdown: a bar and hh:mm:ss of the time left, red near the end, and the
// end of the attempt when the time is up.
class ZevanoTimer : public QWidget
{
    Q_OBJECT
public:
    explicit ZevanoTimer(QWidget* parent = nullptr);
    ~ZevanoTimer() override;

    // Length of the countdown; the full length is left.
    void setTotalMinutes(int minutes);
    // Time left of a continued attempt, at most the total.
    void setTimeLeft(int seconds);
    // A new length while the attempt runs (extra time given or taken back): the time
    // used stays, what is left follows; none left ends the attempt at the next tick.
    void changeTotalMinutes(int minutes);
    int totalMinutes() const { return m_totalMinutes; }
    // Whole minutes left after the current minute.
    int remainMinutes() const { return m_remainMinutes; }
    int usedSeconds() const;
    int secondsLeft() const { return m_remainMinutes * 60 + m_seconds; }
    void setWarnMinutes(int minutes);
    bool isRunning() const { return m_running; }

    // What the countdown shows: "hh:mm:ss".
    QString timeText() const;
    // The bar's colour: the warning colour while less than the warning minutes are left.
    QColor barColor() const;
    // Where and in which font the time is drawn: as large as fits the box.
    QRect textBox() const;
    QFont textFont() const;

public slots:
    void start();
    void stop();
    // One second passes; the ticker calls it every 1000 ms while running.
    void tick();

signals:
    void timeIsUp();
    // A new minute of the countdown has begun.
    void heartBeat();
    void warning(int m);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTextPadding = 6;

    Ui::ZevanoTimer* ui;
    int m_totalMinutes = 0;
    int m_remainMinutes = 0;
    int m_seconds = 0;
    int m_warnMinutes = 5;
    bool m_running = false;
    QTimer m_ticker;
    QColor m_backgroundColor = Qt::white;
    QColor m_textColor = Qt::black;
    QColor m_normalColor = Qt::green;
    QColor m_warningColor = Qt::red;
};

} // namespace Terminal
