#pragma once

namespace pagemoor {

// The kinds of busy indicator.
enum class ProgressType {
    FiveDots = 0,
    Circle = 1,
    Bar = 2,
    Wheel = 3,
    ThreeDots = 4,
};

} // namespace pagemoor
