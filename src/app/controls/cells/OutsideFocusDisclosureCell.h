#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// The focus ring of a disclosure triangle: the frame without its top 5 px,
// corners of radius 6.
class OutsideFocusDisclosureCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
