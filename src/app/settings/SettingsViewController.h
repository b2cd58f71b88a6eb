#pragma once

#include "app/readaloud/ReadAloudMenuTag.h"
#include "app/reader/commands/ReaderMenuAction.h"
#include "app/views/containers/PreferencesTabProtocol.h"
#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <optional>

class QAction;
class QScrollArea;

namespace pagemoor {

class BasicBox;
class BasicView;
class BookSettingsViewController;
class BookViewController;
class BookViewModel;
class SettingsTabViewController;

// The content of the settings window: a strip of tab buttons across the top
// and, under it, the chosen tab's controller at that controller's height.
// While the window is in front, the reader's display commands act on the
// book whose tab is shown (none while the general tab is shown). GUI thread only.
class SettingsViewController : public ViewController, public PreferencesTabProtocol, public ReadAloudMenuTarget
{
    Q_OBJECT
public:
    static constexpr int leadingIndent = 8;
    static constexpr int tabSpacing = 8;
    static constexpr int tabWidth = 120;

    explicit SettingsViewController(QObject *parent = nullptr);
    ~SettingsViewController() override;

    // Rebuilds the strip: one tab per entry of the five lists, which must be
    // of equal length (otherwise nothing changes). The tab of the key book
    // (by its reader page, else by its view model) is selected and shown,
    // else the first. Controllers without a parent become this one's.
    void populate(const QStringList &titles, const QList<QImage> &images, const QStringList &tooltips,
                  const QList<ViewController *> &viewControllers,
                  const QList<QPointer<BookViewController>> &bookViewControllers,
                  BookViewController *keyBookViewController, BookViewModel *keyBookViewModel);

    void handleButtonClick(int tabIndex) override;
    void scrollTabToVisible(int index);
    void showTab(ViewController *controller, int index);
    void layoutTabs();
    void applyColors();

    const QList<SettingsTabViewController *> &tabs() const { return m_tabs; }
    const QList<QPointer<ViewController>> &tabViewControllers() const { return m_tabViewControllers; }
    // The book tab shown now; null while another tab is shown.
    BookSettingsViewController *bookSettingsViewController() const;
    // The reader page the display commands act on now, or null.
    BookViewController *commandTarget() const;
    int selectedIndex() const;

    QWidget *innerView();
    QWidget *contentView();
    QScrollArea *scrollView();
    BasicBox *tabContainerBox();
    int contentHeight() const { return m_contentHeight; }

    // The reader commands: whether the item is enabled now, and carrying one out.
    bool validateMenuItem(QAction *item);
    void perform(ReaderMenuAction action);
    void handleReadAloudMenu(QAction *sender) override;
    // The reader behind the book tab validates the read-aloud items too.
    bool validateReadAloudMenu(QAction *item) override { return validateMenuItem(item); }
    // Orders the window out.
    void close();
    // The commands that act here, for the window's own shortcuts.
    static QList<ReaderMenuAction> bookCommands();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void installShortcuts();
    void fitWindowToContent();

    BasicView *m_theView = nullptr;
    BasicBox *m_tabContainerBox = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_innerView = nullptr;
    QWidget *m_contentView = nullptr;
    QList<SettingsTabViewController *> m_tabs;
    QList<QPointer<ViewController>> m_tabViewControllers;
    QPointer<BookSettingsViewController> m_bookSettingsViewController;
    QPointer<ViewController> m_shownController;
    base::CancellableSet m_subscriptions;
    int m_contentHeight = 0;
};

} // namespace pagemoor
