#pragma once

namespace pagemoor {

// The appearance a person chose in the "Appearance" setting; the raw values
// are the stored ones.
enum class Appearance {
    system = 0,
    light = 1,
    dark = 2,
};

} // namespace pagemoor
