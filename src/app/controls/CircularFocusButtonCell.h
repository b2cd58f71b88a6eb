#pragma once

#include "app/controls/ButtonCell.h"

// A round focus ring (an oval in the frame).
class CircularFocusButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};
