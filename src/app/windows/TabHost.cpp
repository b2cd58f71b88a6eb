/*
 * Keeps a tab bar, a stack of pages and the list m_pages in step, with one tab for each page. A
 * page's index in m_pages is its tab's index; the stack is addressed by widget, so its order does
 * not matter. Switching tabs runs through the bar's currentChanged, while adding and taking pages
 * block the bar's signals and update the stack themselves. Closing a tab or moving it out is only
 * asked for by signal, and the listener does the work.
 */
#include "app/windows/TabHost.h"

#include "app/style/FocusRingOverlay.h"

#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace pagemoor {

TabHost::TabHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar = new QTabBar(this);
    // The platform's tab bar shows no focus that stands out: a ring does.
    ringWhileFocused(m_tabBar, 4);
    m_tabBar->setObjectName(QStringLiteral("windowTabBar"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(true);
    m_tabBar->setMovable(true);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_stack, 1);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // The bar reports -1 when its last tab goes.
        if (index < 0 || index >= m_pages.size())
            return;
        m_stack->setCurrentWidget(m_pages.at(index));
        emit currentPageChanged(m_pages.at(index));
    });
    // The list follows a dragged tab; otherwise a tab's index would lead to another page.
    connect(m_tabBar, &QTabBar::tabMoved, this, [this](int from, int to) { m_pages.move(from, to); });
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (QWidget *closing = page(index))
            emit closeRequested(closing);
    });
    connect(m_tabBar, &QTabBar::customContextMenuRequested, this, &TabHost::showTabMenu);
    updateBar();
}

TabHost::~TabHost()
{
    // The pages go with the host; their tabs need no update then.
    for (const auto &page : std::as_const(m_pages)) {
        // The base class deletes the child pages after this class's members are gone, so a handler
        // still connected would work on a dead list.
        if (page)
            disconnect(page, &QObject::destroyed, this, nullptr);
    }
}

// A title as the bar draws it as written: the bar takes an ampersand for the
// mark of a shortcut's letter, two for one drawn.
QString TabHost::barText(const QString &title)
{
    return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

int TabHost::addTab(QWidget *page, const QString &title, bool closable, bool inFront)
{
    // A new tab goes right after the current one: with tab 1 of 0 to 3 in front, it gets index 2.
    const int index = m_pages.isEmpty() ? 0 : m_tabBar->currentIndex() + 1;
    m_pages.insert(index, page);
    m_stack->addWidget(page);
    {
        // Inserting and selecting would send currentChanged; it is blocked so that
        // currentPageChanged goes out once, below, when stack and bar agree.
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->insertTab(index, barText(title));
        if (!closable) {
            // The style decides which side has the close button, so both are cleared.
            m_tabBar->setTabButton(index, QTabBar::RightSide, nullptr);
            m_tabBar->setTabButton(index, QTabBar::LeftSide, nullptr);
        }
        if (inFront)
            m_tabBar->setCurrentIndex(index);
    }
    if (inFront)
        m_stack->setCurrentWidget(page);
    connect(page, &QObject::destroyed, this, [this](QObject *gone) {
        for (int i = 0; i < m_pages.size(); ++i) {
            // A guarded pointer to the page is already null when destroyed is sent, so a null
            // entry counts as the one that went.
            if (!m_pages.at(i) || m_pages.at(i) == gone) {
                m_pages.removeAt(i);
                const QSignalBlocker blocker(m_tabBar);
                m_tabBar->removeTab(i);
                break;
            }
        }
        updateBar();
    });
    updateBar();
    // The first page is current even when not asked to be in front, so it is announced too.
    if (inFront || m_pages.size() == 1)
        emit currentPageChanged(page);
    return index;
}

QWidget *TabHost::takeTab(QWidget *page)
{
    const int index = indexOf(page);
    if (index < 0)
        return nullptr;
    // The page no longer belongs here, and its later end must not touch this host's tabs.
    disconnect(page, &QObject::destroyed, this, nullptr);
    m_pages.removeAt(index);
    m_stack->removeWidget(page);
    // The stack lets go of a page without deleting it or changing its parent. Without a parent it
    // belongs to the caller.
    page->setParent(nullptr);
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->removeTab(index);
    }
    // The bar chose a neighbour while its signals were blocked, so the stack is switched and the
    // page announced by hand.
    if (QWidget *current = currentPage()) {
        m_stack->setCurrentWidget(current);
        emit currentPageChanged(current);
    }
    updateBar();
    return page;
}

int TabHost::count() const
{
    return int(m_pages.size());
}

QWidget *TabHost::page(int index) const
{
    // An index out of range, such as the bar's -1 for no tab, gives null; currentPage() and
    // showTabMenu() rely on that.
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).data() : nullptr;
}

QList<QWidget *> TabHost::pages() const
{
    QList<QWidget *> list;
    for (const auto &page : m_pages) {
        if (page)
            list << page;
    }
    return list;
}

int TabHost::indexOf(QWidget *page) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i) == page)
            return i;
    }
    return -1;
}

QWidget *TabHost::currentPage() const
{
    return page(m_tabBar->currentIndex());
}

void TabHost::setCurrentPage(QWidget *page)
{
    const int index = indexOf(page);
    // The stack follows through currentChanged, which the bar sends only if the index differs.
    if (index >= 0)
        m_tabBar->setCurrentIndex(index);
}

void TabHost::setTabTitle(QWidget *page, const QString &title)
{
    const int index = indexOf(page);
    if (index >= 0) {
        m_tabBar->setTabText(index, barText(title));
        emit tabTitleChanged(page);
    }
}

QString TabHost::tabTitle(QWidget *page) const
{
    const int index = indexOf(page);
    // Undoes barText(): "R&&D" on the bar comes back as "R&D".
    return index >= 0 ? m_tabBar->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
}

void TabHost::updateBar()
{
    // A single page needs no tabs, so the bar appears with the second one.
    m_tabBar->setVisible(m_pages.size() > 1);
    emit countChanged(count());
}

void TabHost::showTabMenu(const QPoint &position)
{
    QWidget *target = page(m_tabBar->tabAt(position));
    if (!target)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("tabMenu"));
    QAction *move = menu.addAction(tr("Move Tab to New Window"));
    QAction *close = menu.addAction(tr("Close Tab"));
    // The library's own tab can neither be closed nor leave its window; a
    // book's leaves a window that holds another tab.
    const int index = indexOf(target);
    const bool ownTab = m_tabBar->tabButton(index, QTabBar::RightSide) == nullptr;
    move->setEnabled(count() > 1 && !ownTab);
    close->setEnabled(!ownTab);
    // The menu runs its own event loop, in which the page can be destroyed.
    QPointer<QWidget> guarded(target);
    QAction *chosen = menu.exec(m_tabBar->mapToGlobal(position));
    if (!guarded)
        return;
    // A menu dismissed without a choice gives null, which matches neither action.
    if (chosen == move)
        emit moveToNewWindowRequested(guarded);
    else if (chosen == close)
        emit closeRequested(guarded);
}

} // namespace pagemoor
