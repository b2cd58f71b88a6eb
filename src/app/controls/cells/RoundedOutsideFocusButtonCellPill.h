#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// A pill-shaped focus ring: the corner radius is the frame's vertical centre
// (half the height for a frame at the top of its button).
class RoundedOutsideFocusButtonCellPill : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
