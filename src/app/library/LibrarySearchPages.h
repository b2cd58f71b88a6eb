#pragma once

#include <QString>

namespace pagemoor {

class ViewController;
enum class PreferedSearchResults : quint8;

// The library window's Search page as the library shows it: the page, made
// on first use, and the searches run on it. The library search subsystem
// provides it; the window manager hands its maker to the library coordinator.
class LibrarySearchPages
{
public:
    virtual ~LibrarySearchPages() = default;

    virtual ViewController *searchPage() = 0;
    // Runs a search and shows its results; an empty text only puts the
    // keyboard into the search field.
    virtual void search(const QString &text, PreferedSearchResults preference) = 0;
    // The person is in the page's search field now.
    virtual bool searchFieldHasFocus() const = 0;
};

} // namespace pagemoor
