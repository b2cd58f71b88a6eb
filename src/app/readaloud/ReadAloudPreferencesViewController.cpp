/*
 * Shows the read-aloud settings as a strip of tabs above one page at a time and fits the window to
 * that page. populate() comes first: it fills m_tabs, m_tabViewControllers and
 * m_haveClickedNewItems, which share one index that handleButtonClick() relies on. A click goes to
 * showTab(), which hides the other pages, has resizeContent() measure the new one, and ends in
 * keepOnScreen(). The pages are borrowed, so releaseTabs() detaches them before they are replaced
 * or this object goes. Menu commands are passed on to the bar's coordinator.
 */
#include "app/readaloud/ReadAloudPreferencesViewController.h"

#include "app/readaloud/ContentSettingsViewController.h"
#include "app/readaloud/ReadAloudCoordinator.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/readaloud/SpeedViewController.h"
#include "app/readaloud/TTSControlViewController.h"
#include "app/readaloud/VoiceViewController.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/PreferencesTabViewController.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace pagemoor {

namespace {

constexpr int windowWidth = 496;

} // namespace

ReadAloudPreferencesViewController::ReadAloudPreferencesViewController(QObject *parent)
    : ViewController(parent)
{
}

ReadAloudPreferencesViewController::~ReadAloudPreferencesViewController()
{
    // Qt deletes child widgets with their parent, so pages still inside m_contentView have to
    // leave it first.
    releaseTabs();
}

void ReadAloudPreferencesViewController::releaseTabs()
{
    // The tab pages belong to the bar and outlive this window.
    for (const auto &controller : m_tabViewControllers) {
        // isViewLoaded() is tested first so that no page is built just to be released. A page that
        // has since been given another parent is left where it is.
        if (controller && controller->isViewLoaded() && m_contentView
            && controller->view()->parentWidget() == m_contentView) {
            controller->view()->hide();
            controller->view()->setParent(nullptr);
        }
    }
}

BasicView *ReadAloudPreferencesViewController::theView()
{
    // The first call to view() builds the widgets through loadView(), which sets m_theView.
    view();
    return m_theView;
}

QWidget *ReadAloudPreferencesViewController::loadView()
{
    m_theView = new BasicView();
    m_theView->setObjectName(QStringLiteral("readAloudPreferences"));
    m_tabContainerBox = new BasicBox(m_theView);
    m_tabContainerBox->setObjectName(QStringLiteral("tabContainerBox"));
    m_tabContainerBoxView = new QWidget(m_tabContainerBox);
    m_tabContainerBoxView->setObjectName(QStringLiteral("tabContainerBoxView"));
    m_contentView = new QWidget(m_theView);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // The 200 is a provisional page height; resizeContent() replaces it when a page is shown.
    m_theView->setFixedSize(windowWidth, tabStripHeight + 200);
    m_tabContainerBox->setGeometry(0, 0, windowWidth, tabStripHeight);
    m_tabContainerBoxView->setGeometry(0, 0, windowWidth, tabStripHeight);
    m_contentView->setGeometry(0, tabStripHeight, windowWidth, 200);
    return m_theView;
}

void ReadAloudPreferencesViewController::viewDidLoad()
{
    m_tabContainerBox->setAccessibleName(QString());
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    m_tabContainerBox->setFrameShape(QFrame::NoFrame);
    m_tabContainerBox->setLineWidth(0);
    m_tabContainerBox->setAcceptsFirst(false);
}

void ReadAloudPreferencesViewController::populate(
    TTSControlViewController *bar, ReadAloudWindows *windows, const QStringList &titles,
    const std::vector<ViewController *> &tabControllers,
    std::vector<std::function<void()>> haveClickedNewItems)
{
    // The view must exist before anything below, since the tab strip and the content area are made
    // in loadView().
    view();
    ttsControlViewController = bar;
    windowController = windows;
    haveIcons = false;
    m_tabs.clear();
    // This walks the old list of controllers, so it has to run before the list is replaced on the
    // next line.
    releaseTabs();
    m_tabViewControllers.assign(tabControllers.begin(), tabControllers.end());
    m_haveClickedNewItems = std::move(haveClickedNewItems);
    // Brings the callbacks to one per page: missing ones become empty functions and extra ones are
    // dropped, so a valid tab index is valid here too.
    m_haveClickedNewItems.resize(m_tabViewControllers.size());
    const int count = int(m_tabViewControllers.size());
    for (int i = 0; i < count; ++i) {
        auto tab = std::make_unique<PreferencesTabViewController>();
        tab->view();
        // QStringList::value() gives an empty title when there are fewer titles than pages, where
        // at() would fail.
        tab->configure(this, i, count, titles.value(i), std::nullopt,
                       m_haveClickedNewItems.at(size_t(i)), false);
        m_tabs.push_back(std::move(tab));
    }
    m_tabContainerBox->setAccessibleName(
        localizedKey("ReadAloudPreferencesViewController", "Tab bar, %d tabs", "Tab bar, %d tabs")
            .replace(QStringLiteral("%d"), QString::number(count)));
    layoutTabs();
    for (const auto &tab : m_tabs)
        tab->setSelected(false);
    if (!m_tabs.empty())
        m_tabs.front()->setSelected(true);
    // The first page is shown directly and not through handleButtonClick(), so its first-click
    // callback stays pending until its tab is clicked.
    if (!m_tabViewControllers.empty())
        showTab(m_tabViewControllers.front());
    const QString title = localizedKey("ReadAloudPreferencesViewController",
                                       "read_aloud_settings_screen_title", "Read Aloud Settings");
    AccessibilityAnnouncer::announce(
        localizedKey("ReadAloudPreferencesViewController", "%@ window opened", "%@ window opened")
            .replace(QStringLiteral("%@"), title));
}

void ReadAloudPreferencesViewController::layoutTabs()
{
    usingIcons = false;
    // Three tabs of 60 need 38 + 3 * 60 + 2 * 24 = 266, which fits the 496 of the window. Icons
    // replace titles only when the sum does not fit and haveIcons is set.
    qreal needed = 38;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        needed += m_tabs.at(i)->requiredWidth(false);
        if (i + 1 < m_tabs.size())
            needed += tabSpacing;
    }
    if (m_theView->width() < needed && haveIcons)
        usingIcons = true;
    // Everything in the strip is hidden first, and the loop below shows only the current tabs
    // again.
    for (QWidget *child :
         m_tabContainerBoxView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->hide();
    const bool rightToLeft = m_theView->layoutDirection() == Qt::RightToLeft;
    // From right to left, x starts one spacing too far because the loop subtracts width and
    // spacing before placing. In a strip of 496, a first tab of 60 gets 496 - 19 + 24 - 84 = 417
    // and ends at 477, the indent of 19 from the right edge.
    qreal x
        = rightToLeft ? m_tabContainerBoxView->width() - leadingIndent + tabSpacing : leadingIndent;
    for (const auto &tab : m_tabs) {
        tab->removeFromParentViewController();
        const qreal width = tab->requiredWidth(usingIcons);
        tab->applyLayout(usingIcons);
        if (rightToLeft)
            x -= width + tabSpacing;
        QWidget *button = tab->view();
        button->setParent(m_tabContainerBoxView);
        button->setGeometry(int(x), 3, int(std::ceil(width)), m_tabContainerBoxView->height() - 3);
        button->show();
        if (!rightToLeft)
            x += width + tabSpacing;
    }
    // The keys go through the tabs in their order, then into the page.
    for (size_t i = 1; i < m_tabs.size(); ++i)
        QWidget::setTabOrder(m_tabs.at(i - 1)->view(), m_tabs.at(i)->view());
}

void ReadAloudPreferencesViewController::handleButtonClick(int tabIndex)
{
    if (tabIndex < 0 || tabIndex >= int(m_tabs.size())) {
        std::fputs("handleButtonClick -tabIndex out of bounds\n", stdout);
        std::fflush(stdout);
        return;
    }
    for (const auto &tab : m_tabs)
        tab->setSelected(false);
    m_tabs.at(size_t(tabIndex))->setSelected(true);
    showTab(m_tabViewControllers.at(size_t(tabIndex)));
    if (auto &callback = m_haveClickedNewItems.at(size_t(tabIndex))) {
        // The slot is emptied before the call, so the callback runs once from here even if it
        // leads to another click on the same tab. The local copy also stays alive if the callback
        // replaces the list.
        auto once = std::exchange(callback, {});
        once();
    }
    layoutTabs();
}

void ReadAloudPreferencesViewController::showTab(ViewController *controller)
{
    if (!controller)
        return;
    for (const auto &other : m_tabViewControllers) {
        if (other && other != controller && other->isViewLoaded()
            && other->view()->parentWidget() == m_contentView) {
            if (auto *speed = qobject_cast<SpeedViewController *>(other.data()))
                speed->viewDidDisappear();
            other->view()->hide();
        }
    }
    // Sizing comes before placing, because it sets the m_contentHeight used for the page's
    // geometry below.
    resizeContent(controller);
    QWidget *page = controller->view();
    // setParent() hides a widget, hence the explicit show() after it.
    page->setParent(m_contentView);
    page->setGeometry(0, 0, m_contentView->width(), m_contentHeight);
    page->show();
    keepOnScreen();
    // Once more after the page's layout has settled.
    QPointer<ReadAloudPreferencesViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->keepOnScreen();
    });
}

void ReadAloudPreferencesViewController::resizeContent(ViewController *controller)
{
    // Remembered, weakly, so that requestResize() can measure the same page again later.
    m_current = controller;
    const int width = m_contentView->width();
    if (auto *content = qobject_cast<ContentSettingsViewController *>(controller)) {
        m_contentHeight = content->requiredHeight(width);
    } else if (auto *voice = qobject_cast<VoiceViewController *>(controller)) {
        m_contentHeight = voice->requiredHeight(width);
        // Lets the Voice page ask for a new measurement through requestResize() when its height
        // changes.
        voice->requestResizeDelegate = this;
    } else if (auto *speed = qobject_cast<SpeedViewController *>(controller)) {
        m_contentHeight = speed->requiredHeight(width);
    } else {
        std::fputs("UNKNOWN TAB SELECTED\n", stdout);
        std::fflush(stdout);
        m_contentHeight = controller->view()->height();
    }
    m_contentView->setGeometry(m_contentView->x(), m_contentView->y(), width, m_contentHeight);
    // The size is fixed, so the window cannot be dragged away from its page: a page 300 high makes
    // the view 36 + 300 = 336 high.
    m_theView->setFixedSize(windowWidth, tabStripHeight + m_contentHeight);
    controller->view()->setGeometry(0, 0, width, m_contentHeight);
    // A view without a parent is its own window and already has its size; otherwise the window
    // around it has to follow.
    if (QWidget *window = m_theView->window(); window != m_theView.data())
        window->adjustSize();
}

void ReadAloudPreferencesViewController::requestResize()
{
    if (m_current)
        resizeContent(m_current);
}

void ReadAloudPreferencesViewController::keepOnScreen()
{
    QWidget *window = m_theView ? m_theView->window() : nullptr;
    if (!window || window == m_theView.data() || !windowController)
        return;
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QPoint origin = window->pos();
    origin.setX(std::max(origin.x(), available.left()));
    origin.setY(std::max(origin.y(), available.top()));
    // The right edge is handled last and so wins over the left. With a right edge of 1919, a
    // window 496 wide at x = 1500 would reach 1996 and moves to 1919 - 496 = 1423.
    if (origin.x() + window->width() > available.right())
        origin.setX(available.right() - window->width());
    if (origin != window->pos())
        window->move(origin);
}

void ReadAloudPreferencesViewController::close()
{
    // Closed, not only hidden: the bar's controls come back with the close.
    if (QWidget *window = m_theView ? m_theView->window() : nullptr)
        window->close();
}

void ReadAloudPreferencesViewController::handleReadAloudMenu(QAction *item)
{
    // Each link is weak and may be gone once the book or the bar closes; the command is then
    // dropped.
    if (item && ttsControlViewController && ttsControlViewController->reader
        && ttsControlViewController->readAloudCoordinator)
        ttsControlViewController->readAloudCoordinator->handleReadAloudMenu(item);
}

bool ReadAloudPreferencesViewController::validateReadAloudMenu(QAction *item)
{
    const std::optional<int> tag = readAloudMenuItemTag(item);
    if (!tag)
        return false;
    // While the settings are in front, only the two speed steps.
    if (*tag != int(ReadAloudMenuTag::increaseSpeed)
        && *tag != int(ReadAloudMenuTag::decreaseSpeed))
        return false;
    if (!ttsControlViewController)
        return false;
    // Without a reader the bar validates the item itself; with one, its coordinator does, and a
    // missing coordinator leaves the item disabled.
    if (!ttsControlViewController->reader)
        return ttsControlViewController->validateReadAloudMenu(item);
    return ttsControlViewController->readAloudCoordinator
        && ttsControlViewController->readAloudCoordinator->validateReadAloudMenuItem(item);
}

} // namespace pagemoor
