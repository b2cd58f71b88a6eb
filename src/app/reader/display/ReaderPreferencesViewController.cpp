/*
 * Builds and runs the preferences sheet as a column of title bar, tab strip and stacked pages. The
 * widgets are made on first use; setTabs() forces that, takes over the tabs and borrows the pages,
 * and selectTab() then matches the two by index. Keys pressed in the sheet and the public command
 * methods meet in forward(), which passes them to the book menu controller, so the sheet holds no
 * display settings of its own. close() tells the toolbar coordinator before it ends the window
 * sheet.
 */
#include "app/reader/display/ReaderPreferencesViewController.h"

#include "app/reader/commands/BookMenuViewController.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/PreferencesTabViewController.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace pagemoor {

ReaderPreferencesViewController::ReaderPreferencesViewController(QObject *parent)
    : ViewController(parent)
    , windowTitle(tr("Reader Preferences"))
{
}

ReaderPreferencesViewController::~ReaderPreferencesViewController()
{
    // The pages belong to the preferences coordinator and outlive the sheet.
    for (const auto &page : m_pages)
        if (page && page->parentWidget() == m_contentView) {
            // Qt deletes a widget's children with it, so a page left under m_contentView would be
            // destroyed along with the sheet. The parent test leaves alone a page that has since
            // been placed elsewhere.
            page->hide();
            page->setParent(nullptr);
        }
}

// Made on the first request and owned by this controller; callers get a borrowed pointer.
SheetTitlebarViewController *ReaderPreferencesViewController::sheetTitlebarViewController()
{
    if (!m_sheetTitlebarViewController) {
        m_sheetTitlebarViewController = std::make_unique<SheetTitlebarViewController>();
        m_sheetTitlebarViewController->view();
    }
    return m_sheetTitlebarViewController.get();
}

QWidget *ReaderPreferencesViewController::loadView()
{
    m_theView = new BasicView();
    m_theView->setObjectName(QStringLiteral("readerPreferences"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titlebarView = new BasicView(m_theView);
    layout->addWidget(m_titlebarView);
    m_tabContainer = new QWidget(m_theView);
    m_tabContainer->setObjectName(QStringLiteral("tabContainer"));
    auto *tabs = new QHBoxLayout(m_tabContainer);
    // layoutTabs() adds up the same 19 at each end and 24 per tab to decide whether the titles
    // fit, so a change here has to be made there too.
    tabs->setContentsMargins(19, 8, 19, 0);
    tabs->setSpacing(24);
    layout->addWidget(m_tabContainer);
    m_contentView = new QWidget(m_theView);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_stack = new QStackedLayout(m_contentView);
    layout->addWidget(m_contentView, 1);
    return m_theView;
}

// Needs the widgets made by loadView(). The title is read from windowTitle here, so it has to be
// set before the view is first asked for.
void ReaderPreferencesViewController::viewDidLoad()
{
    onAppearance(m_theView, [view = m_theView] { view->setBackgroundColor(PaletteColors::defaultBackground()); });
    sheetTitlebarViewController()->embed(windowTitle, m_titlebarView);
    installShortcuts();
}

const QList<ReaderMenuAction> &ReaderPreferencesViewController::forwardedCommands()
{
    static const QList<ReaderMenuAction> commands {
        ReaderMenuAction::increaseTextSizeOrZoom, ReaderMenuAction::decreaseTextSizeOrZoom,
        ReaderMenuAction::toggleFitWidth,         ReaderMenuAction::toggleFitHeight,
        ReaderMenuAction::toggleDoublePage,       ReaderMenuAction::toggleContinuousScrolling,
        ReaderMenuAction::toggleFastHighlights,
    };
    return commands;
}

void ReaderPreferencesViewController::installShortcuts()
{
    // The sheet holds the keyboard while it is up: the reader's keys for
    // the commands it takes act here.
    QPointer<ReaderPreferencesViewController> self(this);
    for (const ReaderMenuAction action : forwardedCommands()) {
        const QList<QKeySequence> keys = BookMenuViewController::defaultKeys(action);
        if (keys.isEmpty())
            continue;
        auto *shortcut = new QAction(BookMenuViewController::defaultTitle(action), m_theView);
        shortcut->setShortcuts(keys);
        // The key acts only while the focus is inside the sheet's view, so it does not compete
        // with the same key used elsewhere in the application.
        shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QAction::triggered, this, [self, action] {
            if (self)
                self->forward(action);
        });
        m_theView->addAction(shortcut);
    }
    auto *closeAction = new QAction(m_theView);
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    closeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(closeAction, &QAction::triggered, this, &ReaderPreferencesViewController::close);
    m_theView->addAction(closeAction);
}

void ReaderPreferencesViewController::forward(ReaderMenuAction action)
{
    // perform() acts only when the target's validation allows it now.
    if (bookMenuViewController)
        bookMenuViewController->perform(action);
}

void ReaderPreferencesViewController::increaseTextSizeOrZoom()
{
    forward(ReaderMenuAction::increaseTextSizeOrZoom);
}

void ReaderPreferencesViewController::decreaseTextSizeOrZoom()
{
    forward(ReaderMenuAction::decreaseTextSizeOrZoom);
}

void ReaderPreferencesViewController::toggleFitWidth()
{
    forward(ReaderMenuAction::toggleFitWidth);
}

void ReaderPreferencesViewController::toggleFitHeight()
{
    forward(ReaderMenuAction::toggleFitHeight);
}

void ReaderPreferencesViewController::toggleDoublePage()
{
    forward(ReaderMenuAction::toggleDoublePage);
}

void ReaderPreferencesViewController::toggleContinuousScrolling()
{
    forward(ReaderMenuAction::toggleContinuousScrolling);
}

void ReaderPreferencesViewController::toggleFastHighlights()
{
    forward(ReaderMenuAction::toggleFastHighlights);
}

bool ReaderPreferencesViewController::validateMenuItem(QAction *item)
{
    return bookMenuViewController && bookMenuViewController->validateMenuItem(item);
}

// Entry i of tabs goes with entry i of pages. The pages stay with their owner and may vanish,
// hence the null checks here and in selectTab().
void ReaderPreferencesViewController::setTabs(std::vector<std::unique_ptr<PreferencesTabViewController>> tabs,
                                              std::vector<QPointer<QWidget>> pages)
{
    // The strip and the stack exist only after the view has been loaded.
    view();
    m_tabs = std::move(tabs);
    m_pages = std::move(pages);
    auto *strip = static_cast<QHBoxLayout *>(m_tabContainer->layout());
    for (const auto &tab : m_tabs)
        strip->addWidget(tab->view());
    strip->addStretch(1);
    // A missing page gets no place in the stack, so stack positions can differ from tab indexes:
    // with pages A, null, C, page C is tab 2 but stack entry 1. selectTab() therefore picks the
    // page by widget and not by number.
    for (const auto &page : m_pages)
        if (page)
            m_stack->addWidget(page);
    m_tabContainer->setAccessibleName(tr("Tab bar, %1 tabs").arg(m_tabs.size()));
}

PreferencesTabViewController *ReaderPreferencesViewController::tab(int index) const
{
    return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)].get() : nullptr;
}

// Three tabs of 100 need 38 + 3 * 124 = 410, so with icons available a sheet 400 wide switches to
// them and one 410 wide does not. A width of 0 means there has been no layout yet and does not
// switch. The view has to be loaded first.
void ReaderPreferencesViewController::layoutTabs()
{
    qreal needed = 2 * 19;
    for (const auto &tab : m_tabs)
        needed += tab->requiredWidth(false) + 24;
    const bool icons = haveIcons && needed > m_theView->width() && m_theView->width() > 0;
    for (const auto &tab : m_tabs)
        tab->applyLayout(icons);
}

// An index outside the tabs falls back to the first one. The tab marks change even if the page is
// gone; the content then stays as it was.
void ReaderPreferencesViewController::selectTab(int index)
{
    if (index < 0 || index >= int(m_tabs.size()))
        index = 0;
    m_selected = index;
    for (int i = 0; i < int(m_tabs.size()); ++i)
        m_tabs[size_t(i)]->setSelected(i == index);
    if (index < int(m_pages.size()) && m_pages[size_t(index)]) {
        QWidget *page = m_pages[size_t(index)];
        m_stack->setCurrentWidget(page);
        page->show();
        // Set before adjustSize(), which takes its size from the layout and so from this minimum.
        m_contentView->setMinimumHeight(page->sizeHint().height());
        m_theView->adjustSize();
    }
}

void ReaderPreferencesViewController::handleButtonClick(int tabIndex)
{
    selectTab(tabIndex);
}

void ReaderPreferencesViewController::close()
{
    if (auto *delegate = dynamic_cast<PopupsWillCloseProtocol *>(bookToolbarCoordinator.data()))
        delegate->popupsWillClose();
    // The view is not loaded just to be closed, and a view that is its own window is not in a
    // sheet, so nothing is ended in those cases.
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    if (window && window != view() && WindowSheets::sheetParent(window))
        WindowSheets::endSheet(window, 0);
}

} // namespace pagemoor
