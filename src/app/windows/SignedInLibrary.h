#pragma once

#include <QPointer>

#include <memory>

namespace tessellor {
class Book;
}

namespace pagemoor {

class AppConfiguration;
class BookViewModel;
class LibraryCoordinator;
class LibraryRootViewController;
class LibraryViewModel_V2;
class LibraryWindowLink;
class UserViewModel;
class WindowManager;

// The library while an account is signed in: the account's library model
// (one of its own when there is no account, as in tests of the windows
// alone), the library coordinator that shows it in the library window's
// main view controller, and the link through which it asks the windows for
// things. start() begins it for an account, after stopping the one before;
// stop() ends it, and the library's root screen goes with it. GUI thread only.
class SignedInLibrary
{
public:
    explicit SignedInLibrary(WindowManager &manager);
    ~SignedInLibrary();

    void start(UserViewModel *userViewModel, const std::shared_ptr<AppConfiguration> &config);
    void stop();

    // Null while stopped.
    LibraryCoordinator *coordinator() const { return m_coordinator.get(); }
    LibraryViewModel_V2 *viewModel() const { return m_viewModel; }
    // The library's root screen, once the coordinator has placed it (the
    // turn after it started); null before and while stopped.
    LibraryRootViewController *rootScreen() const;
    // The book's one view model, shared by the library and the book's reader
    // windows; made (and kept by the library) when the library has none yet.
    std::shared_ptr<BookViewModel> bookViewModel(const std::shared_ptr<tessellor::Book> &book);

private:
    WindowManager &m_manager;
    std::unique_ptr<LibraryWindowLink> m_windowLink;
    QPointer<LibraryViewModel_V2> m_viewModel;
    std::unique_ptr<LibraryViewModel_V2> m_ownViewModel;
    std::unique_ptr<LibraryCoordinator> m_coordinator;
};

} // namespace pagemoor
