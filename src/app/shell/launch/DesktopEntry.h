#pragma once

#include <QString>

#include <optional>

namespace pagemoor {

// The application's desktop entry, which the desktop needs to open files with
// it: the one installed with the application, else one in the person's own
// applications folder that starts this program, with the application's icon
// beside it in the person's icon theme. Written only when asked, as the
// application becomes the desktop's reader of EPUB books.
class DesktopEntry
{
public:
    // Makes sure the desktop finds an entry named `id` ("pagemoor.desktop")
    // that starts `program` (an absolute path): an entry the system holds
    // is left as it is; the person's own is (re)written. False when it could
    // not be written (logged).
    static bool ensureInstalled(const QString &id, const QString &program);

    // `program` as one argument of an entry's Exec key; none for a path the
    // key cannot hold (a line break).
    static std::optional<QString> execArgument(const QString &program);
};

} // namespace pagemoor
