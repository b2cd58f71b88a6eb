#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// A round focus ring 3 px inside the frame.
class CircularFocusInsetButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
