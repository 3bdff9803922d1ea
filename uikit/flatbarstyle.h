#pragma once

#include "uikit_global.h"

#include <QProxyStyle>

class QStyleOptionSlider;

// The programs' widget style: Fusion, the same on every machine of the office and the
// hall, with scroll bars in flat colours. Fusion fills a bar's groove and handle with
// gradients, and Qt's raster engine hands every gradient fill of a hundred lines or more
// to its thread pool and waits for it: at each paint of a long bar, a quarter of a
// millisecond or more of waiting, more than the rest of the bar costs. Solid fills are
// drawn in place.
class UIKIT_EXPORT FlatBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    FlatBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    void drawScrollBar(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const;
    void drawStepButton(const QStyleOptionSlider& bar, SubControl button, QPainter* painter,
                        const QWidget* widget) const;
};
