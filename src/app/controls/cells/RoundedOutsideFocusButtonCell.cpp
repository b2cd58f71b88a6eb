#include "app/controls/cells/RoundedOutsideFocusButtonCell.h"

#include "app/controls/cells/FocusRingGeometry.h"

namespace pagemoor {

QPainterPath RoundedFocusRingButtonCell::focusRingShape(const QRectF &frame) const
{
    const qreal radius = m_radius == verticalCentre ? frame.center().y() : m_radius;
    QPainterPath path;
    path.addRoundedRect(m_outline == Outline::centredSquare ? roundedSquare(frame) : frame, radius,
                        radius);
    return path;
}

} // namespace pagemoor
