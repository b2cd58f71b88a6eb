#pragma once

// Modal response codes with which dialogs end.
namespace ModalResponse {
inline constexpr int confirm = -1002;
inline constexpr int cancel = 0;
inline constexpr int third = 1002;
inline constexpr int abort = -1001;
} // namespace ModalResponse

// Ends every sheet (a window-modal dialog attached to a window) open at this
// moment with `code`, in the order of the application's top-level windows.
// Sheets of sheets are not looked for. Returns how many were ended.
int endAllSheets(int code);
