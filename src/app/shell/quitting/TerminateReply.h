#pragma once

namespace pagemoor {

// The answers to a request to end the application.
enum class TerminateReply { cancel = 0, now = 1, later = 2 };

} // namespace pagemoor
