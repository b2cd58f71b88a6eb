#pragma once

namespace tessellor {

// Which service the framework talks to. The raw values are stored in
// settings and compared, so they never change.
enum class QNServiceTargetEnum : int {
    development = 0,
    production = 1,
};

} // namespace tessellor
