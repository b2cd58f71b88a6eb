#pragma once

#include <cstdint>

namespace pagemoor {

// How a popup window behaves.
enum class PopupWindowStyle : std::uint8_t {
    // Menu-like: takes keyboard focus and closes when it loses it.
    noTitleBar = 0,
    // A child of its source view's window, hidden while the application is inactive.
    childPopup = 1,
    // A floating panel above ordinary windows.
    cornerPanel = 2,
};

} // namespace pagemoor
