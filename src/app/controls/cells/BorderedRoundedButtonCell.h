#pragma once

#include "app/controls/cells/RoundedOutsideFocusButtonCell.h"

namespace pagemoor {

// A thin rounded border (radius 6, 0.5 px, the separator grey) around the
// usual content.
class BorderedRoundedButtonCell : public RoundedOutsideFocusButtonCell
{
public:
    void drawInterior(QPainter &painter, const QRectF &frame, const BasicButton &button) override;
};

} // namespace pagemoor
