#pragma once

#include "app/views/ViewController.h"

#include <QMainWindow>
#include <QPointer>

class QMainWindow;
class WindowController;

// The content of the library window: every full-window screen (launch,
// sign-in, loading, library) is embedded into its view, each replacing the
// one before.
class MainViewController : public ViewController
{
    Q_OBJECT

public:
    explicit MainViewController(QObject *parent = nullptr);

    void setMainWindow(QMainWindow *window) { m_mainWindow = window; }
    QMainWindow *mainWindow() const { return m_mainWindow; }
    void setWindowController(WindowController *controller);
    WindowController *windowController() const;

    // A link handed over by another program (the get-URL road): ignored
    // when it is not a valid URL or no window controller is there.
    void handleGetURLEvent(const QString &text);

    // The library window's set-up: its working minimum size.
    virtual void configureMainWindow();

protected:
    void viewDidLoad() override;

private:
    QPointer<QMainWindow> m_mainWindow;
    QPointer<WindowController> m_windowController;
};

// Makes `newViewController` the only child of `parentViewController` and its
// view the only child view of `parentView`, filling it.
void myPresent(ViewController *newViewController, ViewController *parentViewController,
               QWidget *parentView);
