#pragma once

#include <QPixmap>
#include <QString>

namespace pagemoor {

// The shell's images (the brand's launch image). A static library's
// resources must be registered by hand before the first lookup.
class ShellResources
{
public:
    static void ensureLoaded();

    // The image of the application's assets with that name (an SVG or PNG
    // under ":/images/", else the desktop theme's icon), at `size` device-
    // independent pixels; null when there is none.
    static QPixmap namedImage(const QString &name, int size);
};

} // namespace pagemoor
