#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// A round focus ring (an oval in the frame).
class CircularFocusButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
