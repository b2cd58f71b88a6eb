#pragma once

#include "app/reader/commands/ReaderMenuAction.h"
#include "app/views/containers/PreferencesTabProtocol.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QStackedLayout;

namespace pagemoor {

class BasicView;
class BookMenuViewController;
class PreferencesCoordinator;
class PreferencesTabViewController;
class SheetTitlebarViewController;

// The Reader Preferences sheet of a reader window: a title bar, a strip of
// tabs (Display, Highlighters, then Drillwise for books with practice
// questions) and the selected tab's page below. While it is up it takes the
// reader's display commands (text size or zoom, fit, double page,
// continuous scrolling, fast highlighting) and hands them to the reader's
// menu target, whose validation decides; its keys act while it has the keyboard.
class ReaderPreferencesViewController : public ViewController, public PreferencesTabProtocol
{
    Q_OBJECT
public:
    explicit ReaderPreferencesViewController(QObject *parent = nullptr);
    ~ReaderPreferencesViewController() override;

    QString windowTitle;
    QPointer<QObject> bookToolbarCoordinator;
    QPointer<BookMenuViewController> bookMenuViewController;
    QPointer<PreferencesCoordinator> preferencesCoordinator;
    QPointer<QWidget> parentWindow;
    bool haveIcons = false;

    // The tabs: their buttons, their pages and the "New" callbacks, in tab order.
    void setTabs(std::vector<std::unique_ptr<PreferencesTabViewController>> tabs, std::vector<QPointer<QWidget>> pages);
    int tabCount() const { return int(m_tabs.size()); }
    PreferencesTabViewController *tab(int index) const;
    int selectedTab() const { return m_selected; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *tabContainer() const { return m_tabContainer; }
    SheetTitlebarViewController *sheetTitlebarViewController();

    void layoutTabs();
    void selectTab(int index);
    void handleButtonClick(int tabIndex) override;
    void close();

    // The reader's commands while the sheet is up: each goes to the book
    // menu target when its validation allows it (nothing without a target).
    void increaseTextSizeOrZoom();
    void decreaseTextSizeOrZoom();
    void toggleFitWidth();
    void toggleFitHeight();
    void toggleDoublePage();
    void toggleContinuousScrolling();
    void toggleFastHighlights();
    // The book menu target's validation of the item; false without a target.
    bool validateMenuItem(QAction *item);
    // The commands the sheet takes.
    static const QList<ReaderMenuAction> &forwardedCommands();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void installShortcuts();
    void forward(ReaderMenuAction action);

    BasicView *m_theView = nullptr;
    BasicView *m_titlebarView = nullptr;
    QWidget *m_tabContainer = nullptr;
    QWidget *m_contentView = nullptr;
    QStackedLayout *m_stack = nullptr;
    std::vector<std::unique_ptr<PreferencesTabViewController>> m_tabs;
    std::vector<QPointer<QWidget>> m_pages;
    std::unique_ptr<SheetTitlebarViewController> m_sheetTitlebarViewController;
    int m_selected = -1;
};

} // namespace pagemoor
