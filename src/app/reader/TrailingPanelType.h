#pragma once

#include <optional>

namespace pagemoor {

// The reader's right-hand panel. The raw values are stored with the book.
enum class TrailingPanelType : int { search = 0, workbook = 1, none = 2, drillwise = 3 };

// The panel of a stored raw value; none (no value) outside 0 to 3.
inline std::optional<TrailingPanelType> trailingPanelType(long long rawValue)
{
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<TrailingPanelType>(rawValue);
}

} // namespace pagemoor
