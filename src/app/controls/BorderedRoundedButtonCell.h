#pragma once

#include "app/controls/RoundedOutsideFocusButtonCell.h"

// A thin rounded border (radius 6, 0.5 px, the separator grey) around the
// usual content.
class BorderedRoundedButtonCell : public RoundedOutsideFocusButtonCell
{
public:
    void drawInterior(QPainter &painter, const QRectF &frame, const BasicButton &button) override;
};
