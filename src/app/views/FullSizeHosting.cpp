/*
 * Keeps one process-wide flag that the first install call sets for good.
 */
#include "app/views/FullSizeHosting.h"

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
