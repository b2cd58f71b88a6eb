#pragma once

#include <QString>

#include <optional>

namespace pagemoor {

// What installing an update means for this copy of the application.
//
// A copy the system's package manager installed (a build made with
// PAGEMOOR_PACKAGED, or a program under /usr outside /usr/local, or one in a
// folder the person cannot write) never replaces itself: the person is told
// to update it through the package manager. Any other copy (a build of the
// person's own, a program they unpacked into a folder of theirs) is one
// executable file: its update is the new executable, downloaded, checked
// against the size and SHA-256 its signed appcast item names, and put in
// place of the old one by an atomic rename in the same folder (the old one
// kept beside it as "<name>.previous"); the application then starts the new
// one as it ends. Nothing downloaded runs unless it passed those checks.
namespace UpdateInstaller {

enum class Kind { packageManager, selfManaged };

// The kind of copy `executable` is (by default the running program).
Kind kindOf(const QString &executable = QString());

// Puts the checked file `downloaded` in place of `executable`; an error
// text when it could not (then `executable` is unchanged).
std::optional<QString> install(const QString &downloaded, const QString &executable);

} // namespace UpdateInstaller

// Starts the program again once this process has ended (after its single-
// instance socket and its files are closed), as an update's install asks.
namespace Relaunch {

void atExit(const QString &executable);
bool isScheduled();

} // namespace Relaunch

} // namespace pagemoor
