#pragma once

#include <cstdint>

namespace pagemoor {

// How a popover closes.
enum class PopoversStyle : std::uint8_t {
    // Closes by itself when the user interacts outside it.
    transient = 0,
    // Stays until the application closes it; Escape anywhere closes it.
    appDefined = 1,
};

} // namespace pagemoor
