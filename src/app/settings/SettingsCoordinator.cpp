#include "app/settings/SettingsCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/settings/BookSettingsViewController.h"
#include "app/settings/GeneralSettingsViewController.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/SettingsWindowHost.h"

#include <QApplication>
#include <QWidget>

namespace pagemoor {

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
    if (!m_generalSettingsViewController) {
        m_generalSettingsViewController = new GeneralSettingsViewController(this);
        m_generalSettingsViewController->view();
    }
    return m_generalSettingsViewController;
}

void SettingsCoordinator::showSettings(bool includeDevOptions, bool includeUserDevOptions, const BookList &books,
                                       SettingsWindowHost *windowController)
{
    generalSettingsViewController()->refresh(windowController);
    m_lastShowIncludeDevOptions = includeDevOptions;
    m_lastShowIncludeUserDevOptions = includeUserDevOptions;
    const Tabs tabs = makeTabs(books);
    const KeyBook key = keyWindowBook(books);
    fill(windowController, tabs, key);
}

void SettingsCoordinator::refreshSettingsWindow(const BookList &books, SettingsWindowHost *windowController)
{
    if (!windowController)
        return;
    const KeyBook key = keyWindowBook(books);
    const Tabs tabs = makeTabs(books);
    fill(windowController, tabs, key);
}

void SettingsCoordinator::fill(SettingsWindowHost *windowController, const Tabs &tabs, const KeyBook &key)
{
    SettingsViewController *settings = windowController ? windowController->openSettingsWindow() : nullptr;
    if (!settings) {
        // Book tabs made for a window that did not come go at once.
        for (ViewController *controller : tabs.controllers) {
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
    settings->populate(titles, images, tooltips, tabs.controllers, tabs.bookViewControllers, key.bookViewController,
                       key.bookViewModel);
    PM_LOG("settings tabs: " + titles.join(QStringLiteral(" | ")) + ", shown: "
           + titles.value(settings->selectedIndex()));
}

BookSettingsViewController *SettingsCoordinator::makeBookSettingsViewController(BookViewController *bookViewController)
{
    auto *controller = new BookSettingsViewController;
    controller->view();
    ReaderCoordinator *reader = bookViewController ? bookViewController->readerCoordinator() : nullptr;
    const BookTabCollaborators collaborators = bookTabCollaborators(bookViewController);
    controller->populate(bookViewController, reader ? reader->preferencesCoordinator() : nullptr,
                         collaborators.highlightersCoordinator, collaborators.readAloudViewModel);
    return controller;
}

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
    return result;
}

SettingsCoordinator::KeyBook SettingsCoordinator::keyWindowBook(const BookList &books) const
{
    QWidget *candidate = QApplication::activeWindow();
    if (!candidate) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->isVisible() && window->isWindow()) {
                candidate = window;
                break;
            }
        }
    }
    // A sheet, popup or bar in front stands for the window it belongs to.
    for (QWidget *window = candidate; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        for (const QPointer<BookViewController> &book : books) {
            if (!book || !book->isViewLoaded())
                continue;
            QWidget *page = book->view();
            if (page->window() == window && page->isVisible())
                return { book, nullptr };
        }
    }
    return {};
}

} // namespace pagemoor
