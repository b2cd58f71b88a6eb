#pragma once

#include "app/shell/menus/LibraryMenuBook.h"
#include "app/views/containers/ViewController.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class QAction;
class QMainWindow;

namespace pagemoor {

class LibraryMenuTarget;
class RotorHandler;
class WindowController;

// The content of the library window: every full-window screen (launch,
// sign-in, loading, library) is embedded into its view, each replacing the
// one before. It also takes links handed over by other programs and carries
// the library commands of the main menu, which it forwards to the library's
// coordinator and validates (title, shown, enabled, checked).
class MainViewController : public ViewController
{
    Q_OBJECT

public:
    explicit MainViewController(QObject *parent = nullptr);
    ~MainViewController() override;

    void setMainWindow(QMainWindow *window) { m_mainWindow = window; }
    QMainWindow *mainWindow() const { return m_mainWindow; }
    void setWindowController(WindowController *controller);
    WindowController *windowController() const;

    // The library's coordinator while a user is signed in; `coordinator`
    // must implement LibraryMenuTarget (null clears it).
    void setLibraryCoordinator(QObject *coordinator);
    LibraryMenuTarget *libraryCoordinator() const;

    RotorHandler *rotorHandler() const { return m_rotorHandler; }

    // The book the library commands act on: the book whose information
    // panel is open, else the selected one.
    std::optional<LibraryMenuBook> book() const;

    // The library commands of the main menu. Each does nothing while there
    // is no library coordinator.
    void find();
    void downloadOrOpenBook();
    void bookDetails();
    void bookAccessibilityClaims();
    void toggleFavorites();
    void checkForBookUpdate();
    void removeDownload();
    void toggleConfirmOnQuit();
    // Runs the command of an item; false when the item is not one of this
    // controller's.
    bool perform(QAction *item);

    // Whether the item is enabled now; may change its title, its check
    // state and whether it is shown.
    bool validateMenuItem(QAction *item);

    // A link handed over by another program (the get-URL road): ignored,
    // without a log line, when it is not a valid URL or no window
    // controller is there.
    void handleGetURLEvent(const QString &text);

    // The library window's set-up: moves by its background, not restored
    // by the session manager, at least 850 by 500.
    virtual void configureMainWindow();

protected:
    void viewDidLoad() override;

private:
    QPointer<QMainWindow> m_mainWindow;
    QPointer<WindowController> m_windowController;
    QPointer<QObject> m_libraryCoordinatorObject;
    LibraryMenuTarget *m_libraryCoordinator = nullptr;
    RotorHandler *m_rotorHandler = nullptr;
};

// Makes `newViewController` the only child of `parentViewController` and its
// view the only child view of `parentView`, filling it. A new view that ends
// more than 1 pixel off the parent's size is logged.
void myPresent(ViewController *newViewController, ViewController *parentViewController,
               QWidget *parentView);

} // namespace pagemoor
