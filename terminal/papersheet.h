#pragma once

#include <QColor>
#include <QFrame>

namespace Terminal {

// A sheet of the paper in its own colour, with the frame line a window of that colour
// has. The colour is painted, not given to the palette, which the widgets on the sheet
// would take on, nor to a style sheet, under which every widget of a hundred panels is
// polished by the style sheet engine.
class PaperSheet : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour)
public:
    explicit PaperSheet(QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour = Qt::white;
};

} // namespace Terminal
