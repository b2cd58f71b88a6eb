#pragma once

#include "app/settings/SettingsTab.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <tuple>

namespace pagemoor {

class BookSettingsViewController;
class BookViewController;
class BookViewModel;
class GeneralSettingsViewController;
class HighlightersCoordinator;
class ReadAloudViewModel;
class DeveloperOptionsViewController;
class SettingsWindowHost;
class UserDeveloperOptionsViewController;
class UserState;
class ViewController;

// Opens the application's one settings window and fills it: the general tab,
// then one tab per open book (the books in the reverse of the given order),
// the tab of the book whose window (or sheet or popup) is in front selected.
// The general tab's controller is made once and kept; book tabs are made
// anew for every show and refresh. GUI thread only.
class SettingsCoordinator : public QObject
{
    Q_OBJECT
public:
    using BookList = QList<QPointer<BookViewController>>;
    struct Tabs
    {
        QList<SettingsTab> tabs;
        QList<ViewController *> controllers;
        BookList bookViewControllers;
    };
    struct KeyBook
    {
        QPointer<BookViewController> bookViewController;
        QPointer<BookViewModel> bookViewModel;
    };

    explicit SettingsCoordinator(QObject *parent = nullptr);
    ~SettingsCoordinator() override;

    GeneralSettingsViewController *generalSettingsViewController();
    bool lastShowIncludeDevOptions() const { return m_lastShowIncludeDevOptions; }
    bool lastShowIncludeUserDevOptions() const { return m_lastShowIncludeUserDevOptions; }

    virtual void showSettings(bool includeDevOptions, bool includeUserDevOptions, const BookList &books,
                              SettingsWindowHost *windowController);
    // Rebuilds the tabs of the settings window (bringing it to the front,
    // or back when it was closed in between) without re-reading the general tab.
    virtual void refreshSettingsWindow(const BookList &books, SettingsWindowHost *windowController);
    virtual BookSettingsViewController *makeBookSettingsViewController(BookViewController *bookViewController);

    Tabs makeTabs(const BookList &books);
    // The book of the window in front (or of the window a sheet or popup in
    // front belongs to); none for any other window.
    KeyBook keyWindowBook(const BookList &books) const;

    // The developer tab, made on first use; each is filled at every show.
    DeveloperOptionsViewController *developerOptionsViewController();
    UserDeveloperOptionsViewController *userDeveloperOptionsViewController();

private:
    void fill(SettingsWindowHost *windowController, const Tabs &tabs, const KeyBook &key);
    // The developer tab of this show: where the brand offers developer
    // options, the developer options before sign-in and the person's own once
    // signed in, after the other tabs; none otherwise.
    ViewController *developerTab(SettingsWindowHost *windowController);

    QPointer<GeneralSettingsViewController> m_generalSettingsViewController;
    QPointer<DeveloperOptionsViewController> m_developerOptionsViewController;
    QPointer<UserDeveloperOptionsViewController> m_userDeveloperOptionsViewController;
    QPointer<ViewController> m_developerTab;
    QPointer<UserState> m_userState;
    bool m_lastShowIncludeDevOptions = false;
    bool m_lastShowIncludeUserDevOptions = false;
};

// The read-aloud model and the highlighters coordinator a book's settings
// tab works with; either may be absent.
struct BookTabCollaborators
{
    HighlightersCoordinator *highlightersCoordinator = nullptr;
    ReadAloudViewModel *readAloudViewModel = nullptr;
};
BookTabCollaborators bookTabCollaborators(BookViewController *bookViewController);

} // namespace pagemoor
