#pragma once

#include <QString>

namespace pagemoor {

// The per-user flags the library writes into the user state's store (the
// anonymous user's): whether the person has opened a requested book yet, and
// when a book was last checked for a newer version, where the reader's
// periodic check reads it. Nothing is written while no store can be opened.
class LibraryUserState
{
public:
    virtual ~LibraryUserState() = default;

    virtual void setHasUserOpenedBook(const QString &fqid, bool opened);
    // Stores now (seconds since 1970) as the book's last update check.
    virtual void setLastCheckForUpdatedBook(const QString &fqid);
    // The stored time of the last check, 0 when none.
    virtual double lastCheckForUpdatedBook(const QString &fqid) const;
    virtual bool hasUserOpenedBook(const QString &fqid) const;
};

} // namespace pagemoor
