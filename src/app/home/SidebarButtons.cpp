/*
 * Maps each sidebar service row to its texts and picture, and carries out its press through the
 * library coordinator. The functions keep no state: everything follows from the enumeration value,
 * so a new row needs a case in title(), imageName(), helpText() and perform().
 */
#include "app/home/SidebarButtons.h"

#include "app/home/HomeIcons.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryWindowHost.h"

#include <QCoreApplication>
#include <QPointer>

namespace pagemoor::sidebarbuttons {

namespace {

// Translates at the time of the call, so a text fetched earlier does not follow a later change of
// language.
QString tr(const char *text)
{
    return QCoreApplication::translate("Home", text);
}

} // namespace

// Also serves as the row's id(), so titles have to stay distinct, and an id kept across a language
// change no longer matches.
QString title(SidebarButtons button)
{
    switch (button) {
    case SidebarButtons::store:
        return tr("Store");
    case SidebarButtons::myAccount:
        return tr("My Account");
    case SidebarButtons::help:
        return tr("Help");
    case SidebarButtons::feedback:
        return tr("Feedback");
    case SidebarButtons::signOut:
        return tr("Sign Out");
    }
    // Reached for a value outside the enumeration. As the switch has no default, compilers can
    // warn about a row without a case.
    return QString();
}

QString imageName(SidebarButtons button)
{
    switch (button) {
    case SidebarButtons::store:
        return QStringLiteral("IconsMiscellaneoustag");
    case SidebarButtons::myAccount:
        return QStringLiteral("account");
    case SidebarButtons::help:
        return QStringLiteral("question circle");
    case SidebarButtons::feedback:
        return QStringLiteral("chat");
    case SidebarButtons::signOut:
        return QStringLiteral("sign_out");
    }
    return QString();
}

QImage image(SidebarButtons button)
{
    return homeicons::image(imageName(button));
}

QString helpText(SidebarButtons button)
{
    switch (button) {
    case SidebarButtons::store:
        return tr("Go to our store page in your browser");
    case SidebarButtons::myAccount:
        return tr("Go to your account page in your browser");
    case SidebarButtons::help:
        return tr("Go to our help page in your browser");
    case SidebarButtons::feedback:
        return tr("Go to our feedback page in your browser");
    case SidebarButtons::signOut:
        return tr("Sign Out");
    }
    return QString();
}

void perform(SidebarButtons button, LibraryCoordinator *coordinator)
{
    if (!coordinator)
        return;
    switch (button) {
    case SidebarButtons::store:
        coordinator->hideInfoPanel(true, true);
        coordinator->openStoreInBrowser(false);
        return;
    case SidebarButtons::myAccount:
        coordinator->openMyAccount();
        return;
    case SidebarButtons::help:
        coordinator->showHelpInBrowser();
        return;
    case SidebarButtons::feedback:
        // Feedback goes through the window host; without one the press does nothing.
        if (LibraryWindowHost *host = coordinator->windowHost())
            host->openFeedbackSurvey();
        return;
    case SidebarButtons::signOut:
        coordinator->confirmSignOut();
        return;
    }
}

} // namespace pagemoor::sidebarbuttons
