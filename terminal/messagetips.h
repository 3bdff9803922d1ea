#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace Terminal {

namespace Ui {
class MessageTips;
}

// A short note in the bottom-right corner of its window (or of the screen) that fades
// out and closes by itself: the caller only shows it.
class MessageTips : public QWidget
{
    Q_OBJECT
public:
    explicit MessageTips(const QString& text, QWidget* parent = nullptr);
    ~MessageTips() override;

    QString text() const { return m_text; }
    int getShowTime() const { return m_showTime; }
    int getCloseTime() const { return m_closeTime; }
    double getCloseSpeed() const { return m_closeSpeed; }
    int getFrameSize() const { return m_frameSize; }
    QColor getFrameColor() const { return m_frameColor; }
    QColor getBackgroundColor() const { return m_backgroundColor; }
    QColor getTextColor() const { return m_textColor; }
    int getTextSize() const { return m_textSize; }
    double getOpacityValue() const { return m_opacity; }

    // Seen at the next paint.
    void setFrameSize(int size);
    void setFrameColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    // Applied at once, with the font, colour, opacity and timers.
    void setShowTime(int ms);
    void setTextColor(const QColor& color);
    void setTextSize(int size);
    void setOpacityValue(double opacity);
    // The speed (opacity removed per step) is taken only when 0 < speed <= 1.
    void setCloseTimeSpeed(int closeTime, double speed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kCornerMargin = 24;

    void applyLayout();
    void placeInCorner();
    void fadeStep();

    Ui::MessageTips* ui;
    QString m_text;
    double m_opacity = 1.0;
    int m_textSize = 12;
    QColor m_textColor = QColor(255, 255, 255);
    QColor m_backgroundColor = QColor(255, 127, 80);
    QColor m_frameColor = QColor(211, 211, 211, 60);
    int m_frameSize = 2;
    int m_showTime = 2500;
    int m_closeTime = 100;
    double m_closeSpeed = 0.1;
    QTimer m_showTimer;
    QTimer m_closeTimer;
};

} // namespace Terminal
