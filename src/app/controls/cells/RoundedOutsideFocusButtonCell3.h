#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// A rounded square focus ring as tall as the button, centred on it, with
// corners of radius 18.
class RoundedOutsideFocusButtonCell3 : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
