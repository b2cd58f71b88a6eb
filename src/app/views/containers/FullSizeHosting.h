#pragma once

namespace pagemoor {

// Hosted QML content that fills whatever its container gives it. Qt's hosting
// widget has no scroll-view layout to correct, so the process-wide fix is a
// one-time switch: it records that it ran, and from then on every
// FullSizeHostingController sizes its root item to the view (the one effect
// the fix had to reach).
void installHostingScrollViewLayoutFix();
bool isHostingScrollViewLayoutFixInstalled();

} // namespace pagemoor
