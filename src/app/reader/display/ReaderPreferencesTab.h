#pragma once

namespace pagemoor {

// The tabs of the Reader Preferences sheet; the raw values are the sheet's
// order and choose the tab a sheet opens on.
enum class ReaderPreferencesTab : int { display = 0, highlighters = 1, drillwise = 2 };

} // namespace pagemoor
