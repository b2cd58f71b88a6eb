/*
 * Shows search results as a strip of tabs above one page. populate builds a tab for each title and
 * its view controller, and chooses the first tab shown on a later turn of the event loop. A press,
 * selectTab and that first choice all go through handleButtonClick, which marks the one selected
 * tab, presents its page and reports it through didShow. The selected flag on the tabs is the only
 * record of which page is shown, and the focus methods rely on it.
 */
#include "app/librarysearch/ResultsContainerViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/config/logging/LogFunction.h"
#include "app/librarysearch/PartialSearchResultsNullViewController.h"
#include "app/library/views/LibraryColors.h"
#include "app/searchbox/HomeSearchViewController.h"
#include "app/shell/windows/MainViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace pagemoor {

namespace {

// Used both to draw a title and to measure it in tabWidth(), so the two stay in step.
QFont tabFont(QFont font)
{
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

// A tab.

QWidget *ResultTabViewController::loadView()
{
    auto *theView = new QWidget;
    theView->setObjectName(QStringLiteral("resultTab"));
    m_button = new BasicButton(theView);
    m_button->setObjectName(QStringLiteral("resultTabButton"));
    m_bottomLine = new QWidget(theView);
    m_bottomLine->setAutoFillBackground(true);
    QPalette palette = m_bottomLine->palette();
    palette.setColor(QPalette::Window, librarycolors::named("PaletteLinkText", "#006C94"));
    m_bottomLine->setPalette(palette);
    // The underline keeps its room while hidden, so a tab's title does not move.
    QSizePolicy linePolicy = m_bottomLine->sizePolicy();
    linePolicy.setRetainSizeWhenHidden(true);
    m_bottomLine->setSizePolicy(linePolicy);
    m_bottomLine->hide();
    auto *layout = new QVBoxLayout(theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The stretch gives the button all the height that the gap and the underline leave.
    layout->addWidget(m_button, 1);
    m_bottomLine->setFixedHeight(3);
    layout->addWidget(m_bottomLine);
    return theView;
}

void ResultTabViewController::viewDidLoad()
{
    m_button->setBackgroundColor(Qt::transparent);
    m_button->setAccessibleDescription(tr("tab"));
    m_button->setFont(tabFont(m_button->font()));
    m_button->useBasicFocusMe = true;
    QPointer<ResultTabViewController> self = this;
    m_button->pressed.sink([self](const base::Unit &) {
        if (!self)
            return;
        // Listeners switch the page first; the focus is set last, so it ends on this tab even if
        // they moved it.
        self->buttonPressed.send(self.data());
        self->m_button->setFocus(Qt::OtherFocusReason);
    }).store(m_subscriptions);
}

void ResultTabViewController::configure(int tabIndex, int numberOfTabs, const QString &title,
                                        ViewController *viewController)
{
    // Makes sure the view is loaded, since loadView creates the button used below.
    view();
    m_viewController = viewController;
    m_tabIndex = tabIndex;
    m_numberOfTabs = numberOfTabs;
    setObjectName(title);
    m_button->setText(title);
    m_button->setAccessibleName(title);
    // Comes after the index and count are stored, because setSelected writes them into the
    // tooltip. The index counts from 1.
    setSelected(false);
}

int ResultTabViewController::tabWidth() const
{
    // The 9 extra pixels are room beside the text: a title 71 pixels wide gives a tab of 80.
    return QFontMetrics(tabFont(m_button->font())).horizontalAdvance(m_button->text()) + 9;
}

// Changes only how this tab looks and what it reports. It neither shows a page nor clears the
// other tabs; handleButtonClick does both.
void ResultTabViewController::setSelected(bool selected)
{
    m_selected = selected;
    m_bottomLine->setVisible(selected);
    m_button->setState(selected ? BasicButton::State::on : BasicButton::State::off);
    QPalette palette = m_button->palette();
    palette.setColor(QPalette::ButtonText, selected ? librarycolors::named("PaletteLinkText", "#006C94")
                                                    : librarycolors::named("PaletteBrightText", "#1C1C1C"));
    m_button->setPalette(palette);
    m_button->setToolTip(selected ? tr("Tab %1 of %2, selected").arg(m_tabIndex).arg(m_numberOfTabs)
                                  : tr("Tab %1 of %2, not selected").arg(m_tabIndex).arg(m_numberOfTabs));
    m_button->update();
}

// The container.

QWidget *ResultsContainerViewController::loadView()
{
    auto *theView = new QWidget;
    theView->setObjectName(QStringLiteral("resultsContainer"));
    theView->setAutoFillBackground(true);
    librarycolors::setColors(theView, librarycolors::named("PaletteTOCBackground", "#f6f8fc"),
                             librarycolors::named("PaletteBrightText", "#1C1C1C"));
    auto *layout = new QVBoxLayout(theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabContainerBoxView = new QWidget(theView);
    m_tabContainerBoxView->setObjectName(QStringLiteral("resultTabs"));
    m_tabContainerBoxView->setFixedHeight(stripHeight);
    // The filter lays the tabs out again when the strip is resized, which right-to-left layouts
    // need because they are placed from its right edge.
    m_tabContainerBoxView->installEventFilter(this);
    m_contentView = new QWidget(theView);
    m_contentView->setObjectName(QStringLiteral("resultsContent"));
    layout->addWidget(m_tabContainerBoxView);
    layout->addWidget(m_contentView, 1);
    return theView;
}

bool ResultsContainerViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabContainerBoxView && event->type() == QEvent::Resize)
        layoutTabs();
    // Tab on the last tab goes into the page below, whatever order the
    // window's focus chain gives the widgets.
    if (event->type() == QEvent::KeyPress && !m_tabs.empty() && m_tabs.back() && watched == m_tabs.back()->button()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Tab counts; the keypad flag is ignored, and a Tab with Shift or Ctrl keeps
        // its usual meaning.
        if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The focusContent hook has the first try, then the first focusable widget of the
            // page. If neither takes the focus, the key goes on to the normal handling.
            ViewController *shown = shownViewController();
            if (shown && ((focusContent && focusContent(shown)) || focusFirstStop(shown->view())))
                return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

// With a single tab, asking for the content tab gives that one, so populate still has a tab to
// choose. selectTab is stricter and does nothing in that case.
ResultTabViewController *ResultsContainerViewController::tab(ResultsTabs tab) const
{
    if (m_tabs.empty())
        return nullptr;
    const size_t index = tab == ResultsTabs::Content && m_tabs.size() >= 2 ? 1 : 0;
    return m_tabs[index];
}

// Null until a tab has been selected, as between populate and its delayed first choice.
ViewController *ResultsContainerViewController::shownViewController() const
{
    for (const auto &tab : m_tabs) {
        if (tab && tab->isSelected())
            return tab->viewController();
    }
    return nullptr;
}

void ResultsContainerViewController::populate(const QStringList &titles,
                                              const std::vector<ViewController *> &viewControllers,
                                              ResultsTabs selectedTab,
                                              HomeSearchViewController *homeSearchViewController)
{
    view();
    m_homeSearchViewController = homeSearchViewController;
    // Titles and controllers are paired by position. If their numbers differ, the tabs already
    // there stay.
    if (titles.size() != qsizetype(viewControllers.size())) {
        std::fputs("incorrect arguments for ResultsContainerViewController:Populate\n", stdout);
        return;
    }
    // Marks the delayed choice below with its populate call. If call 1 is followed by call 2
    // before the timer fires, the first callback holds 1, finds 2 and does nothing.
    const quint64 generation = ++m_generation;
    m_subscriptions.clear();
    // The tabs of the search before go with their views: a stale button
    // left in the strip would take the keys and act on nothing.
    for (const auto &old : m_tabs) {
        if (!old)
            continue;
        if (QWidget *view = old->view()) {
            // deleteLater works only once control is back in the event loop, so the view is hidden
            // now to keep it from showing beside the new tabs.
            view->hide();
            view->deleteLater();
        }
        old->deleteLater();
    }
    m_tabs.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *tab = new ResultTabViewController(this);
        tab->view()->setParent(m_tabContainerBoxView);
        tab->configure(i + 1, int(titles.size()), titles[i], viewControllers[size_t(i)]);
        // eventFilter acts on keys of the last button only, but which one is last is not settled
        // until the loop ends, so all of them are watched.
        tab->button()->installEventFilter(this);
        m_tabs.push_back(tab);
        QPointer<ResultsContainerViewController> self = this;
        tab->buttonPressed.sink([self](ResultTabViewController *pressed) {
            if (self)
                self->handleButtonClick(pressed);
        }).store(m_subscriptions);
    }
    m_tabContainerBoxView->setAccessibleName(tr("Tab bar, %1 tabs").arg(titles.size()));
    if (ResultTabViewController *first = tab(selectedTab)) {
        QPointer<ResultsContainerViewController> self = this;
        QPointer<ResultTabViewController> chosen = first;
        // Delayed so that populate and its caller finish before the page is presented and didShow
        // runs.
        QTimer::singleShot(0, this, [self, chosen, generation] {
            // A later populate has taken over: its own selection shows.
            if (self && chosen && generation == self->m_generation)
                self->handleButtonClick(chosen);
        });
    }
    layoutTabs();
}

QCoro::Task<> ResultsContainerViewController::selectTab(ResultsTabs tab)
{
    const size_t index = tab == ResultsTabs::Content ? 1 : 0;
    if (index < m_tabs.size() && m_tabs[index])
        co_await handleButtonClick(m_tabs[index]);
}

// Nothing in the body waits, so it runs to its end within the call. That is why the press and
// timer callbacks can drop the returned task.
QCoro::Task<> ResultsContainerViewController::handleButtonClick(ResultTabViewController *tab)
{
    ViewController *controller = tab ? tab->viewController() : nullptr;
    if (!controller) {
        std::fputs("handleButtonClick - no viewController set\n", stdout);
        co_return;
    }
    if (m_homeSearchViewController)
        m_homeSearchViewController->selectBook(nullptr);
    // All tabs are cleared before one is set, which keeps a single tab selected, also when the
    // same one is pressed again.
    for (const auto &other : m_tabs) {
        if (other)
            other->setSelected(false);
    }
    // Selected before the page is presented, so code called from there on finds the new page
    // through shownViewController().
    tab->setSelected(true);
    myPresent(controller, this, m_contentView);
    layoutTabs();
    const bool partial = qobject_cast<PartialSearchResultsNullViewController *>(controller) != nullptr;
    // The strip's height is added because the page sits below it.
    if (partial && m_homeSearchViewController)
        m_homeSearchViewController->setContentHeight(partialResultsPageHeight + stripHeight);
    PM_LOG(QStringLiteral("search results tab shown: %1%2")
               .arg(tab->button()->text(), partial ? QStringLiteral(" (no matches)") : QString()));
    if (didShow)
        didShow(controller);
    co_return;
}

void ResultsContainerViewController::focusSelectedTab()
{
    for (const auto &tab : m_tabs) {
        if (tab && tab->isSelected()) {
            // The backtab reason treats this as moving backwards out of the page.
            tab->button()->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

// Gives the focus to the first widget inside the page that the Tab key can reach, and tells
// whether there was one.
bool ResultsContainerViewController::focusFirstStop(QWidget *page)
{
    if (!page)
        return false;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // page and skips widgets outside it. Widgets that take focus by click alone do not count.
    for (QWidget *next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void ResultsContainerViewController::layoutTabs()
{
    if (!m_tabContainerBoxView)
        return;
    const bool rtl = view()->layoutDirection() == Qt::RightToLeft;
    const int height = m_tabContainerBoxView->height();
    // Right to left, x starts one gap too far right because the loop takes off a width and a gap
    // before placing. With a strip of 400, an indent of 20, a gap of 10 and tabs of 80 and 60, x
    // goes from 390 to 300 and then 230: the first tab ends at 380, and 10 pixels separate the
    // two.
    int x = rtl ? m_tabContainerBoxView->width() - leadingIndent + tabSpacing : leadingIndent;
    QWidget *previous = nullptr;
    for (const auto &tab : m_tabs) {
        if (!tab)
            continue;
        const int width = tab->tabWidth();
        if (rtl)
            x -= width + tabSpacing;
        // The tab starts 3 pixels down and loses them in height. In a strip 40 high it gets 37, of
        // which the gap and underline take 5 and the button 32.
        tab->view()->setGeometry(x, 3, width, height - 3);
        tab->view()->show();
        if (!rtl)
            x += width + tabSpacing;
        // The Tab key walks the tabs in their order on the strip.
        if (previous)
            QWidget::setTabOrder(previous, tab->button());
        previous = tab->button();
    }
}

} // namespace pagemoor
