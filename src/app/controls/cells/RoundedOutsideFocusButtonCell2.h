#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// The focus ring around the button with corners of radius 18.
class RoundedOutsideFocusButtonCell2 : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
