#pragma once

#include <QColor>
#include <QImage>

#include <optional>

namespace pagemoor {

// An untinted image and the colour it is shown in (none: as it is).
struct ImageAndTint
{
    std::optional<QImage> image;
    std::optional<QColor> tint;
};

} // namespace pagemoor
