#pragma once

namespace pagemoor {

// What an alert's button means beside its label.
enum class AlertButtonRole { none, cancel, destructive };

} // namespace pagemoor
