#pragma once

namespace pagemoor {

// What a screen reader is told about the reader's split view: the view is a
// split group named "Book" (no role while the reader's overlay covers the
// window), and each divider that can still resize its panel is a splitter
// whose value is its place from the window's left edge, between the
// coordinates it may be dragged to; setting that value moves it as a drag
// does. A divider whose panel cannot be resized has no role and no value.
// Installed once, before the first split view is made.
void installSplitViewAccessibility();

} // namespace pagemoor
