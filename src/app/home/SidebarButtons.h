#pragma once

#include <QImage>
#include <QString>

namespace pagemoor {

class LibraryCoordinator;

// The five service rows at the foot of the library window's sidebar, with
// their titles, pictures and help texts, and what a press of each does:
// the store, the account page, help, the feedback survey (each in the
// browser, from the configured addresses) and signing out (asked first).
enum class SidebarButtons { store, myAccount, help, feedback, signOut };

namespace sidebarbuttons {

QString title(SidebarButtons button);
// The row's picture's asset name (HomeIcons).
QString imageName(SidebarButtons button);
QImage image(SidebarButtons button);
QString helpText(SidebarButtons button);
// A row is known by its title.
inline QString id(SidebarButtons button) { return title(button); }
// Runs the row's action on `coordinator`; nothing without one.
void perform(SidebarButtons button, LibraryCoordinator *coordinator);

} // namespace sidebarbuttons

} // namespace pagemoor
