// A landmark of an EPUB (EPUB 3 landmarks nav, EPUB 2 guide reference).
#pragma once

#include <QString>

namespace tessellor {

struct EpubLandmark
{
    QString type;     // "toc", "bodymatter", "cover", ...
    QString href;     // container path with fragment
    QString title;
};

} // namespace tessellor
