#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// A rounded square focus ring as tall as the button, centred on it, with
// the frame's vertical centre as radius.
class RoundedOutsideFocusButtonCell4 : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
