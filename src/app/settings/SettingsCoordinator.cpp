/*
 * Gathers the tabs of the settings window and hands them over to it. Both entry points store the
 * result of developerTab() in m_developerTab before makeTabs() reads it, look up the book to
 * select with keyWindowBook(), and end in fill(), which opens the window and passes the lists on.
 * The general and developer controllers are children of the coordinator and are reused. Book
 * controllers start without a parent, and fill() goes by that when it has to delete them.
 */
#include "app/settings/SettingsCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/TTSControlViewController.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/settings/BookSettingsViewController.h"
#include "app/settings/GeneralSettingsViewController.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/SettingsWindowHost.h"
#include "app/settings/developer/DeveloperOptionsViewController.h"
#include "app/settings/developer/UserDeveloperOptionsViewController.h"
#include "app/account/UserState.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/AppConfigKey.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/shell/launch/AppCoordinator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace pagemoor {

// Both pointers are null without a book or a reader coordinator. A reader without a view model
// still yields its highlighters coordinator, with a null read-aloud model.
BookTabCollaborators bookTabCollaborators(BookViewController *bookViewController)
{
    ReaderCoordinator *reader = bookViewController ? bookViewController->readerCoordinator() : nullptr;
    if (!reader)
        return {};
    ReaderViewModel *readerViewModel = reader->readerViewModel();
    return { reader->highlightersCoordinator(), readerViewModel ? readerViewModel->readAloudViewModel() : nullptr };
}

SettingsCoordinator::SettingsCoordinator(QObject *parent) : QObject(parent) { }

SettingsCoordinator::~SettingsCoordinator() = default;

GeneralSettingsViewController *SettingsCoordinator::generalSettingsViewController()
{
    // The QPointer turns null if the controller is destroyed elsewhere, and the next call then
    // makes a new one.
    if (!m_generalSettingsViewController) {
        m_generalSettingsViewController = new GeneralSettingsViewController(this);
        m_generalSettingsViewController->view();
    }
    return m_generalSettingsViewController;
}

// The two flags are just recorded for their getters; whether a developer tab appears is decided in
// developerTab(). A null windowController opens nothing, and fill() then deletes the book tabs
// made here.
void SettingsCoordinator::showSettings(bool includeDevOptions, bool includeUserDevOptions, const BookList &books,
                                       SettingsWindowHost *windowController)
{
    generalSettingsViewController()->refresh(windowController);
    m_lastShowIncludeDevOptions = includeDevOptions;
    m_lastShowIncludeUserDevOptions = includeUserDevOptions;
    m_developerTab = developerTab(windowController);
    const Tabs tabs = makeTabs(books);
    // Must come before fill(): once the settings window opens it may be the active window, and the
    // book that was in front could no longer be found.
    const KeyBook key = keyWindowBook(books);
    fill(windowController, tabs, key);
}

void SettingsCoordinator::refreshSettingsWindow(const BookList &books, SettingsWindowHost *windowController)
{
    // Leaves before makeTabs(), so no book controllers are created that nobody would take.
    if (!windowController)
        return;
    const KeyBook key = keyWindowBook(books);
    m_developerTab = developerTab(windowController);
    const Tabs tabs = makeTabs(books);
    fill(windowController, tabs, key);
}

DeveloperOptionsViewController *SettingsCoordinator::developerOptionsViewController()
{
    if (!m_developerOptionsViewController)
        m_developerOptionsViewController = new DeveloperOptionsViewController(this);
    return m_developerOptionsViewController;
}

UserDeveloperOptionsViewController *SettingsCoordinator::userDeveloperOptionsViewController()
{
    if (!m_userDeveloperOptionsViewController) {
        m_userDeveloperOptionsViewController = new UserDeveloperOptionsViewController(this);
        m_userDeveloperOptionsViewController->view();
    }
    return m_userDeveloperOptionsViewController;
}

// Fills the controller afresh and returns it, or null when there is no host, the configuration is
// not an AppConfiguration, or developer options are off. The callbacks set here capture the host
// as a bare pointer, so the host must still exist whenever one of them runs.
ViewController *SettingsCoordinator::developerTab(SettingsWindowHost *windowController)
{
    const auto config = std::dynamic_pointer_cast<AppConfiguration>(dependency<AppConfigKey>());
    if (!windowController || !config || !config->developerOptionsEnabled())
        return nullptr;
    UpdateWrangler *wrangler = windowController->updateSwitchesOwner()
        ? &windowController->updateSwitchesOwner()->updateWrangler()
        : nullptr;
    const auto openDebug = [windowController](UpdateWrangler *w) { windowController->openSWUpgradeDebug(w); };
    if (windowController->isPersonSignedIn()) {
        UserDeveloperOptionsViewController *options = userDeveloperOptionsViewController();
        options->tessellorVersion = config->getTessellorVersion();
        options->server = config->serviceTarget() == tessellor::QNServiceTargetEnum::development
            ? tr("Development") : tr("Production");
        options->user = windowController->signedInPerson();
        options->updateWrangler = wrangler;
        // Made at the first signed-in show and then kept, so later shows hand over the same
        // object.
        if (!m_userState)
            m_userState = new UserState(this);
        options->userState = m_userState;
        options->openSWUpgradeDebug = openDebug;
        options->confirmSignOut = [windowController] { windowController->confirmSignOut(); };
        // Comes after the assignments above, so that it works from this show's values.
        options->refresh();
        return options;
    }
    DeveloperOptionsViewController *options = developerOptionsViewController();
    options->initialServer = DeveloperOptionsViewController::storedChoice(DeveloperOptionsViewController::loginServerKey);
    options->initialOpalgateMethod
        = DeveloperOptionsViewController::storedChoice(DeveloperOptionsViewController::opalgateMethodKey);
    options->initialMathJax = DeveloperOptionsViewController::storedChoice(DeveloperOptionsViewController::whichMathJaxKey);
    options->appName = QCoreApplication::applicationName();
    options->updateWrangler = wrangler;
    options->openSWUpgradeDebug = openDebug;
    options->closeWindow = [windowController] { windowController->closeSettingsWindow(); };
    options->relaunch = [windowController] { windowController->relaunch(); };
    // Every show starts from what is stored now.
    options->reload();
    return options;
}

void SettingsCoordinator::fill(SettingsWindowHost *windowController, const Tabs &tabs, const KeyBook &key)
{
    SettingsViewController *settings = windowController ? windowController->openSettingsWindow() : nullptr;
    if (!settings) {
        // Book tabs made for a window that did not come go at once.
        for (ViewController *controller : tabs.controllers) {
            // A parent marks the general and developer controllers, which are kept for the next
            // show; deleting them here would lose them.
            if (controller && !controller->parent())
                delete controller;
        }
        return;
    }
    QStringList titles;
    QList<QImage> images;
    QStringList tooltips;
    for (const SettingsTab &tab : tabs.tabs) {
        titles << tab.title();
        images << tab.image();
        tooltips << tab.tooltip();
    }
    // The lists run in parallel: one index names the same tab in each of them, so they must stay
    // equally long and in the same order.
    settings->populate(titles, images, tooltips, tabs.controllers, tabs.bookViewControllers, key.bookViewController,
                       key.bookViewModel);
    // value() gives an empty string for an index outside the list, so a selection of -1 does not
    // break the log line.
    PM_LOG("settings tabs: " + titles.join(QStringLiteral(" | ")) + ", shown: "
           + titles.value(settings->selectedIndex()));
}

BookSettingsViewController *SettingsCoordinator::makeBookSettingsViewController(BookViewController *bookViewController)
{
    // Deliberately given no parent, since fill() takes a parent as the sign of a controller to
    // keep. An override must hold to this as well, or its controllers are left undeleted when no
    // window opens.
    auto *controller = new BookSettingsViewController;
    controller->view();
    ReaderCoordinator *reader = bookViewController ? bookViewController->readerCoordinator() : nullptr;
    const BookTabCollaborators collaborators = bookTabCollaborators(bookViewController);
    controller->populate(bookViewController, reader ? reader->preferencesCoordinator() : nullptr,
                         collaborators.highlightersCoordinator, collaborators.readAloudViewModel);
    return controller;
}

// Appends to all three lists for every tab, with a null book for the general and developer tabs.
// Given books A, B and C, the order is general, C, B, A, then the developer tab if there is one. A
// book that is already gone is skipped in all lists, so the indexes still match.
SettingsCoordinator::Tabs SettingsCoordinator::makeTabs(const BookList &books)
{
    Tabs result;
    result.tabs << SettingsTab::general();
    result.controllers << generalSettingsViewController();
    result.bookViewControllers << QPointer<BookViewController>();
    for (auto it = books.crbegin(); it != books.crend(); ++it) {
        BookViewController *book = *it;
        if (!book)
            continue;
        BookViewModel *model = book->bookViewModel();
        result.tabs << SettingsTab::book(model ? model->displayTitle() : QString());
        result.controllers << makeBookSettingsViewController(book);
        result.bookViewControllers << QPointer<BookViewController>(book);
    }
    if (m_developerTab) {
        result.tabs << SettingsTab::developerOptions();
        result.controllers << m_developerTab.data();
        result.bookViewControllers << QPointer<BookViewController>();
    }
    return result;
}

// Picks a starting window, swaps it for the reader's window if it is a read-aloud bar, then climbs
// through the parents until a book's page is found in one of them. The result carries the book
// controller alone; the view model stays null.
SettingsCoordinator::KeyBook SettingsCoordinator::keyWindowBook(const BookList &books) const
{
    QWidget *candidate = QApplication::activeWindow();
    // Qt reports no active window while another application is in front; the first visible
    // top-level window then serves as the start.
    if (!candidate) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->isVisible() && window->isWindow()) {
                candidate = window;
                break;
            }
        }
    }
    // The read-aloud bar in front stands for the window of the book it serves.
    if (auto *bar = candidate ? candidate->findChild<TTSControlViewController *>(QString(), Qt::FindDirectChildrenOnly)
                              : nullptr) {
        if (bar->reader && bar->reader->readerWindow())
            candidate = bar->reader->readerWindow();
    }
    // A sheet, popup or bar in front stands for the window it belongs to.
    for (QWidget *window = candidate; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        for (const QPointer<BookViewController> &book : books) {
            // Skips books whose view is not loaded, so that the search does not call view() on
            // them.
            if (!book || !book->isViewLoaded())
                continue;
            QWidget *page = book->view();
            // The page must be visible too: a page hidden inside the matching window is not the
            // one in front.
            if (page->window() == window && page->isVisible())
                return { book, nullptr };
        }
    }
    return {};
}

} // namespace pagemoor
