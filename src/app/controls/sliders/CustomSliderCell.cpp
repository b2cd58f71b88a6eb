/*
 * Supplies the round shape as its knob; bar, geometry and dragging come from DrawnSlider.
 */
#include "app/controls/sliders/CustomSliderCell.h"

namespace pagemoor {

CustomSliderCell::CustomSliderCell(QWidget *parent) : DrawnSlider(parent) {}

void CustomSliderCell::drawKnob(QPainter &painter, const QRectF &knob)
{
    drawRoundKnobShape(painter, knob);
}

} // namespace pagemoor
