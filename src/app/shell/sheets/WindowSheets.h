#pragma once

#include <functional>

class QWidget;

namespace pagemoor {

// Sheets: a window attached to another window (its sheet parent) that blocks
// input to that window alone until it ends with a response code. A window has
// at most one sheet at a time. The sheet sits centred under the parent's top
// edge and follows the parent when it moves or resizes.
namespace WindowSheets {

// Attaches `sheet` (a top-level window, not shown yet) to the window of
// `parent` and shows it. `completion` runs exactly once, with the code the
// sheet ends with: the code given to endSheet(), or ModalResponse::abort when
// the sheet is closed or hidden by anything else or destroyed while attached.
// Answers false, showing nothing and never calling `completion`, when either
// window is missing or the parent already has a sheet.
bool beginSheet(QWidget *parent, QWidget *sheet, std::function<void(int)> completion);

// Ends `sheet` with `code`: detaches and hides it, then runs its completion.
// Nothing happens for a window that is not an attached sheet (so a sheet
// ended twice reports once). The window itself is left to its owner.
void endSheet(QWidget *sheet, int code);

// The sheet attached to the window of `window`, or nullptr.
QWidget *attachedSheet(const QWidget *window);
// The window `sheet` is attached to, or nullptr when it is no sheet.
QWidget *sheetParent(const QWidget *sheet);

} // namespace WindowSheets

} // namespace pagemoor
