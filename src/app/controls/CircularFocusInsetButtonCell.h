#pragma once

#include "app/controls/ButtonCell.h"

// A round focus ring 3 px inside the frame.
class CircularFocusInsetButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};
