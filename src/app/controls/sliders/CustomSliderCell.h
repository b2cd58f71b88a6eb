#pragma once

#include "app/controls/sliders/DrawnSlider.h"

namespace pagemoor {

// A slider with a two-colour bar and a round two-tone knob (the reader's
// location slider, the book-settings slider).
class CustomSliderCell : public DrawnSlider
{
    Q_OBJECT

public:
    explicit CustomSliderCell(QWidget *parent = nullptr);

    void setFilledColor(const QColor &color) { setBarColors(color, emptyColor()); }
    void setEmptyColor(const QColor &color) { setBarColors(filledColor(), color); }

protected:
    void drawKnob(QPainter &painter, const QRectF &knob) override;
};

} // namespace pagemoor
