#pragma once

#include "app/controls/ButtonCell.h"

// The focus ring around the button with corners of radius 6.
class RoundedOutsideFocusButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};
