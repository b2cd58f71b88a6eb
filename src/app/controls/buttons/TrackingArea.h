#pragma once

#include <QRect>
#include <QVariantHash>

namespace pagemoor {

// A region of a button that reacts to the pointer entering and leaving it,
// with the user info that says how ("mode", colours, titles, a label).
struct TrackingArea
{
    QRect rect;
    QVariantHash userInfo;
};

} // namespace pagemoor
