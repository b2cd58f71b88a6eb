#pragma once

#include "tessellor/bookview/BookViewSource.h"
#include "tessellor/bookview/QNBookContentControls.h"

#include <QColor>
#include <QVariantMap>

namespace tessellor {

class QNAppearance;

// What the reader chose for how reflowable sections show (the content
// controls, the text size and the page's zoom, facing pages, scrolling on
// through the book, the scrollers another panel shows, the room kept at a
// scrolled section's ends), and the layout a section takes from it and from
// its publisher's flow, as the page is told it.
struct ReadingLayout
{
    enum class Flow { scrolled, paginated, continuous };

    QNBookContentControls controls;
    int textSize = -1;
    double scale = 1.0;
    bool facing = false;
    bool continuous = false;
    bool hideVerticalScroller = false;
    bool hideHorizontalScroller = false;
    int sectionEndRoom = 0;

    static constexpr double minScale = 0.5;
    static constexpr double maxScale = 3.0;

    // The publisher's flow for a section (none: no section), unless the
    // reader chose.
    Flow flowOf(const BookSpineItem *section) const;
    // The page's ground in the reader's mode.
    QColor pageGround() const;
    // The layout command's data, for a section shown in pages or not.
    QVariantMap data(bool paginated, const QNAppearance &appearance, bool rightToLeft) const;
};

} // namespace tessellor
