/*
 * Keeps one process-wide flag that starts false, is set by the first install call and is never
 * cleared.
 */
#include "app/views/containers/FullSizeHosting.h"

namespace pagemoor {

namespace {
bool installed = false;
}

void installHostingScrollViewLayoutFix()
{
    if (installed)
        return;
    installed = true;
}

bool isHostingScrollViewLayoutFixInstalled()
{
    return installed;
}

} // namespace pagemoor
