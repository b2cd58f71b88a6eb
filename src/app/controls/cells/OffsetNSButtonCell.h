#pragma once

#include "app/controls/cells/OutsideFocusButtonCell.h"

namespace pagemoor {

// In left-to-right layout the title of a button with an image starts 10 px
// after the image's width, measured from the button's left edge.
class OffsetNSButtonCell : public OutsideFocusButtonCell
{
public:
    QRectF drawTitle(QPainter &painter, const AttributedTitle &title, const QRectF &frame,
                     const BasicButton &button) override;
};

} // namespace pagemoor
