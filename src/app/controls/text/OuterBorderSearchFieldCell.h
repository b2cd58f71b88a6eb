#pragma once

#include <QPainterPath>
#include <QRectF>

namespace pagemoor {

// The look of a search field's focus ring that covers the whole field, shown
// only while Full Keyboard Access is on.
class OuterBorderSearchFieldCell
{
public:
    // The ring's mask for a field of `frame`, empty while Full Keyboard Access is off.
    QPainterPath focusRingMask(const QRectF &frame) const;
};

} // namespace pagemoor
