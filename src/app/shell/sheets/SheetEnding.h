#pragma once

namespace pagemoor {

// Modal response codes with which dialogs end.
namespace ModalResponse {
inline constexpr int confirm = -1002;
inline constexpr int cancel = 0;
inline constexpr int third = 1002;
inline constexpr int abort = -1001;
} // namespace ModalResponse

// Ends every sheet open at this moment with `code` (quitting and power-off
// use ModalResponse::abort), in the order the application's windows were
// made: the sheets attached through WindowSheets, and plain window-modal
// dialogs of a window. Sheets of sheets are not looked for; they end with
// their parent sheet. Returns how many were ended.
int endAllSheets(int code);

} // namespace pagemoor
