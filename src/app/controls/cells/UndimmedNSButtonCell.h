#pragma once

#include "app/controls/cells/OutsideFocusButtonCell.h"

namespace pagemoor {

// Draws only the title, in its own colours in both states; a disabled cell
// sits on a grey rectangle instead of being dimmed.
class UndimmedNSButtonCell : public OutsideFocusButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame, const BasicButton &button) override;
};

} // namespace pagemoor
