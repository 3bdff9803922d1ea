#pragma once

#include <QColor>
#include <QFrame>

namespace Terminal {

// A sheet of the paper form in its own colour, with the frame line a window of that
// colour has, or with rounded corners and no frame line. The colour is painted, not given
// to the palette, which the widgets on the sheet would take on, nor to a style sheet,
// under which every widget on the sheet is polished by the style sheet engine (a paper
// of a hundred panels many times over).
class PaperSheet : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour)
    Q_PROPERTY(int cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit PaperSheet(QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    int cornerRadius() const { return m_cornerRadius; }
    // A sheet with rounded corners is a band of colour: it draws no frame line.
    void setCornerRadius(int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour = Qt::white;
    int m_cornerRadius = 0;
};

} // namespace Terminal
