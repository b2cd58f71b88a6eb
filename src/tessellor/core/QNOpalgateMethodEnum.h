#pragma once

namespace tessellor {

// Variant of the platform's own sign-in method. Raw values are stored in
// settings ("QNOpalgateMethod") and never change.
enum class QNOpalgateMethodEnum : int {
    singleSignOn = 0,
    jsonWebToken = 1,
    platformDefault = 2,
};

} // namespace tessellor
