#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// Never shows a focus ring.
class NoOutsideFocusButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};

} // namespace pagemoor
