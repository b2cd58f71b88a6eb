#pragma once

#include "app/controls/cells/ButtonCell.h"

namespace pagemoor {

// A button cell whose focus ring has rounded corners. The ring either
// follows the button's frame or is a square as tall as the button, centred
// on it; its corner radius is a fixed length or, with `verticalCentre`, the
// frame's vertical centre.
class RoundedFocusRingButtonCell : public ButtonCell
{
public:
    enum class Outline { frame, centredSquare };
    static constexpr qreal verticalCentre = -1;

    RoundedFocusRingButtonCell(Outline outline, qreal radius) : m_outline(outline), m_radius(radius)
    {
    }

protected:
    QPainterPath focusRingShape(const QRectF &frame) const override;

private:
    Outline m_outline;
    qreal m_radius;
};

// The focus ring around the button with corners of radius 6.
class RoundedOutsideFocusButtonCell : public RoundedFocusRingButtonCell
{
public:
    RoundedOutsideFocusButtonCell() : RoundedFocusRingButtonCell(Outline::frame, 6) { }
};

// The focus ring around the button with corners of radius 18.
class RoundedOutsideFocusButtonCell2 : public RoundedFocusRingButtonCell
{
public:
    RoundedOutsideFocusButtonCell2() : RoundedFocusRingButtonCell(Outline::frame, 18) { }
};

// A rounded square focus ring as tall as the button, centred on it, with
// corners of radius 18.
class RoundedOutsideFocusButtonCell3 : public RoundedFocusRingButtonCell
{
public:
    RoundedOutsideFocusButtonCell3() : RoundedFocusRingButtonCell(Outline::centredSquare, 18) { }
};

// A rounded square focus ring as tall as the button, centred on it, with
// the frame's vertical centre as radius.
class RoundedOutsideFocusButtonCell4 : public RoundedFocusRingButtonCell
{
public:
    RoundedOutsideFocusButtonCell4()
        : RoundedFocusRingButtonCell(Outline::centredSquare, verticalCentre)
    {
    }
};

// A pill-shaped focus ring: the corner radius is the frame's vertical centre
// (half the height for a frame at the top of its button).
class RoundedOutsideFocusButtonCellPill : public RoundedFocusRingButtonCell
{
public:
    RoundedOutsideFocusButtonCellPill() : RoundedFocusRingButtonCell(Outline::frame, verticalCentre)
    {
    }
};

} // namespace pagemoor
