/*
 * Holds the open book of a settings tab and gives the tab's content height, with populate storing
 * the book and then running updateControls, which moves constraintValue() from 0 to 36.
 */
#include "app/reader/display/BookSettingsViewController.h"

#include "app/reader/BookViewController.h"

namespace pagemoor {

BookSettingsViewController::BookSettingsViewController(QObject *parent) : ViewController(parent) { }

BookSettingsViewController::~BookSettingsViewController() = default;

void BookSettingsViewController::populate(BookViewController *bookViewController, PreferencesCoordinator *,
                                          HighlightersCoordinator *, ReadAloudViewModel *)
{
    // The book is not owned: the QPointer reads as null once it is destroyed.
    m_bookViewController = bookViewController;
    updateControls();
}

void BookSettingsViewController::updateControls()
{
    // No rows yet: the tab is as high as its top margin.
    m_constraintValue = 36.0;
}

void BookSettingsViewController::readAloudMenuAction(QAction *) { }

} // namespace pagemoor
