#pragma once

namespace pagemoor {

// Which full-window screen the application coordinator put up last.
enum class ScreenShowing { SSO = 0, SignIn = 1, Library = 2 };

} // namespace pagemoor
