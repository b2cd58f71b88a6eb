#pragma once

class QWidget;

namespace pagemoor {

// Windows that block the whole application until answered. Sessions nest;
// the innermost one is the one that ends first.
namespace ApplicationModal {

// Shows `window` application-modal, waits in a nested event loop until
// stopModal() ends it and answers the code; the window is hidden again before
// this returns. A window closed or hidden by anything else, or an event loop
// told to quit (the application ending), answers ModalResponse::abort.
int runModal(QWidget *window);

// Ends the innermost running session with `code`. Nothing without one.
void stopModal(int code);

// The window of the innermost running session, or nullptr.
QWidget *modalWindow();

} // namespace ApplicationModal

} // namespace pagemoor
