#pragma once

namespace tessellor {

// Which notes service the framework synchronises with. Raw values are stored
// in settings ("QNNotesServer") and never change.
enum class QNNotesTargetEnum : int {
    production = 0,
    development = 1,
};

} // namespace tessellor
