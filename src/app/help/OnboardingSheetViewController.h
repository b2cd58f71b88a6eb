#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

class QWidget;

namespace pagemoor {

class BasicButton;

// Ends the sheet that `controller`'s view is shown in, with `code`; nothing
// when the view is in no sheet.
void endSheetOf(ViewController *controller, int code = 0);

// A one-time card of help and onboarding shown as a sheet: its one button
// closes it (and keeps working for a later showing), and Quit reaching it
// closes it first, then ends the application. GUI thread only.
class OnboardingSheetViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    void closeSheet() { endSheetOf(this); }
    virtual void closeAndTerminate();
    virtual void bindButtons();

protected:
    // The button that closes the card.
    virtual BasicButton *closingButton() = 0;
    // Lets Quit reach the card while it has the keyboard.
    void installQuitCommand(QWidget *view);

private:
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
