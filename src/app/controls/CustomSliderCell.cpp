/*
 * Draws the knob with drawRoundKnobShape and leaves the rest to DrawnSlider.
 */
#include "app/controls/CustomSliderCell.h"

CustomSliderCell::CustomSliderCell(QWidget *parent) : DrawnSlider(parent) {}

void CustomSliderCell::drawKnob(QPainter &painter, const QRectF &knob)
{
    drawRoundKnobShape(painter, knob);
}
