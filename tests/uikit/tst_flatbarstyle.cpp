// Scroll bars drawn in flat colours: every part of a bar still shows, where the bar says
// it is, in each orientation and state.
#include "flatbarstyle.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QtTest>

namespace {

class ProbedBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider bar;
        initStyleOption(&bar);
        // As the bar paints itself.
        bar.subControls = QStyle::SC_All;
        return bar;
    }
};

QImage drawn(const FlatBarStyle& style, const QStyleOptionSlider& bar)
{
    QImage image(bar.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &bar, &painter);
    return image;
}

QRect partOf(const FlatBarStyle& style, const QStyleOptionSlider& bar, QStyle::SubControl part)
{
    return style.subControlRect(QStyle::CC_ScrollBar, &bar, part, nullptr);
}

// The colour of a step button, inside its outline.
QRgb buttonColour(const QImage& image, const QRect& box)
{
    return image.pixel(box.topLeft() + QPoint(2, 2));
}

// How many pixels of area differ from fill: the button's arrow.
int marksIn(const QImage& image, const QRect& area, QRgb fill)
{
    int marks = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            marks += image.pixel(x, y) != fill;
    }
    return marks;
}

// An arrow's triangle is wide away from its tip: the half of its button away from the tip
// holds more of it. A button at the bar's start must point to the start, and the other way.
bool pointsToTheNearEnd(const QImage& image, const QRect& box, Qt::Orientation orientation, const QRect& bar)
{
    const QRect inside = box.adjusted(2, 2, -2, -2);
    QRect nearHalf = inside;
    QRect farHalf = inside;
    if (orientation == Qt::Vertical) {
        const bool atTop = box.center().y() < bar.center().y();
        (atTop ? nearHalf : farHalf).setBottom(box.center().y());
        (atTop ? farHalf : nearHalf).setTop(box.center().y() + 1);
    } else {
        const bool atLeft = box.center().x() < bar.center().x();
        (atLeft ? nearHalf : farHalf).setRight(box.center().x());
        (atLeft ? farHalf : nearHalf).setLeft(box.center().x() + 1);
    }
    const QRgb fill = buttonColour(image, box);
    return marksIn(image, farHalf, fill) > marksIn(image, nearHalf, fill);
}

} // namespace

class TestFlatBarStyle : public QObject
{
    Q_OBJECT
private slots:
    void everyPartShows_data();
    void everyPartShows();
};

void TestFlatBarStyle::everyPartShows_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("value");
    for (const auto& [name, orientation] :
         {std::pair{"vertical", Qt::Vertical}, std::pair{"horizontal", Qt::Horizontal}}) {
        for (int value : {0, 500, 1000})
            QTest::addRow("%s at %d", name, value) << orientation << Qt::LeftToRight << value;
    }
    QTest::addRow("horizontal right to left") << Qt::Horizontal << Qt::RightToLeft << 300;
}

void TestFlatBarStyle::everyPartShows()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, value);
    FlatBarStyle style;
    ProbedBar widget(orientation);
    widget.setStyle(&style);
    widget.setLayoutDirection(direction);
    widget.setRange(0, 1000);
    widget.setPageStep(200);
    widget.setValue(value);
    widget.resize(orientation == Qt::Vertical ? QSize(16, 600) : QSize(600, 16));
    QStyleOptionSlider bar = widget.option();

    const QImage atRest = drawn(style, bar);
    const QRect handle = partOf(style, bar, QStyle::SC_ScrollBarSlider);
    QVERIFY(!handle.isEmpty());
    QVERIFY(atRest.rect().contains(handle));
    // Every pixel is drawn, and the handle stands out from the groove on both sides of it.
    for (int y = 0; y < atRest.height(); ++y) {
        for (int x = 0; x < atRest.width(); ++x)
            QVERIFY2(atRest.pixel(x, y) != QColor(Qt::magenta).rgb(), qPrintable(QString("%1,%2").arg(x).arg(y)));
    }
    const QRgb handleColour = atRest.pixel(handle.center());
    int grooveSeen = 0;
    for (const QRect& space : {partOf(style, bar, QStyle::SC_ScrollBarSubPage),
                               partOf(style, bar, QStyle::SC_ScrollBarAddPage)}) {
        if (space.isEmpty())
            continue;
        ++grooveSeen;
        QVERIFY(atRest.pixel(space.center()) != handleColour);
    }
    QCOMPARE(grooveSeen, value == 0 || value == 1000 ? 1 : 2);

    // Each step button shows its arrow, pointing to its end of the bar.
    for (QStyle::SubControl button : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
        const QRect box = partOf(style, bar, button);
        QVERIFY(!box.isEmpty());
        QVERIFY2(marksIn(atRest, box.adjusted(2, 2, -2, -2), buttonColour(atRest, box)) > 4,
                 qPrintable(QString::number(button)));
        QVERIFY2(pointsToTheNearEnd(atRest, box, orientation, bar.rect), qPrintable(QString::number(button)));
    }

    // A pressed handle looks pressed.
    bar.activeSubControls = QStyle::SC_ScrollBarSlider;
    bar.state |= QStyle::State_Sunken;
    QVERIFY(drawn(style, bar).pixel(handle.center()) != handleColour);
}

QTEST_MAIN(TestFlatBarStyle)
#include "tst_flatbarstyle.moc"
