#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// The focus ring around the whole button rectangle.
class OutsideFocusButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
