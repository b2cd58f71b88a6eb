#pragma once

namespace base {

// The value of events that carry nothing but the fact that they happened.
struct Unit {
    friend constexpr bool operator==(Unit, Unit) noexcept { return true; }
};

} // namespace base
