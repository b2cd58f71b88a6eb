#pragma once

#include "app/controls/ButtonCell.h"

// Never shows a focus ring.
class NoOutsideFocusButtonCell : public ButtonCell
{
protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;
};
