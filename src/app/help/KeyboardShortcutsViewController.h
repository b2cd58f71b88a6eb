#pragma once

#include "app/help/KeyboardShortcuts.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <memory>

class QScrollArea;

namespace pagemoor {

class BasicView;
class KeyboardHelpViewController;
class SheetTitlebarViewController;

// The Keyboard Shortcuts sheet of the Help menu: under its title bar, the
// commands of the application's menus that have keys, menu by menu, with
// their keys in bold (KeyboardHelpViewController). The list is read from the
// menus themselves when the sheet is made, so it names the keys the
// application answers now. Its owner makes one for every request and lets
// the one before go. GUI thread only.
class KeyboardShortcutsViewController : public ViewController
{
    Q_OBJECT

public:
    explicit KeyboardShortcutsViewController(QObject *parent = nullptr);
    ~KeyboardShortcutsViewController() override;

    void populate(const QList<KeyboardShortcut> &shortcuts);
    // Shows the sheet on `parentWindow` (else the key window); the title
    // bar's close button and Escape end it.
    void showSheet(QWidget *parentWindow);
    void dismissSheet();

    KeyboardHelpViewController *helpViewController() const;
    SheetTitlebarViewController *sheetTitlebarViewController();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void applyColors();

    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_titlebarView;
    QPointer<QScrollArea> m_scrollArea;
    QPointer<KeyboardHelpViewController> m_help;
    std::unique_ptr<SheetTitlebarViewController> m_sheetTitlebarViewController;
    QMetaObject::Connection m_appearanceConnection;
    qsizetype m_listed = 0;
    QStringList m_menus;
};

} // namespace pagemoor
