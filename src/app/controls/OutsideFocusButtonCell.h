#pragma once

#include "app/controls/ButtonCell.h"

// The focus ring around the whole button rectangle.
class OutsideFocusButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};
