#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

class QAction;

namespace pagemoor {

class BookViewController;
class HighlightersCoordinator;
class PreferencesCoordinator;
class ReadAloudViewModel;

// The settings window's tab of one open book: its display, read-aloud and
// practice-question settings. It stores nothing itself; every control
// writes through the book's own collaborators and follows their values.
class BookSettingsViewController : public ViewController
{
    Q_OBJECT
public:
    explicit BookSettingsViewController(QObject *parent = nullptr);
    ~BookSettingsViewController() override;

    void populate(BookViewController *bookViewController, PreferencesCoordinator *preferencesCoordinator,
                  HighlightersCoordinator *highlightersCoordinator, ReadAloudViewModel *readAloudViewModel);
    // Lays the visible rows out; afterwards constraintValue() is the tab's content height.
    void updateControls();
    double constraintValue() const { return m_constraintValue; }
    // A read-aloud menu command while the settings window is in front.
    void readAloudMenuAction(QAction *sender);

    BookViewController *bookViewController() const { return m_bookViewController; }

private:
    QPointer<BookViewController> m_bookViewController;
    double m_constraintValue = 0;
};

} // namespace pagemoor
