/*
 * Hosts the split view that holds the book and its side panels, and connects it to the book's
 * saved state. configure sets the split view up, waits for its panels to settle and then calls
 * bindSplitView, which starts storing panel widths and passing on the splitter state. Dark colours
 * can be set before the view exists; they are remembered and applied in configure. The resize
 * methods share one timer, which tells the book view when an animated resize is over.
 */
#include "app/reader/layout/SplitviewViewController.h"

#include "app/reader/BookState.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "base/PublisherTiming.h"

#include "tessellor/bookview/ViewerBookViewController.h"

#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace pagemoor {

SplitviewViewController::SplitviewViewController(QObject *parent)
    : ViewController(parent)
{
    // One restartable timer: a panel change while the book view still
    // resizes from the previous one moves the end out again.
    m_endAnimatedResizeTimer.setSingleShot(true);
    m_endAnimatedResizeTimer.setInterval(endAnimatedResizeDelayMs);
    connect(&m_endAnimatedResizeTimer, &QTimer::timeout, this, [this] {
        if (m_tessellorBookVC)
            m_tessellorBookVC->endAnimatedResize();
    });
}

SplitviewViewController::~SplitviewViewController() = default;

QWidget *SplitviewViewController::loadView()
{
    auto *view = new BasicView;
    view->setObjectName(QStringLiteral("splitviewViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitView = new BasicSplitView(view);
    layout->addWidget(m_splitView);
    return view;
}

BasicSplitView *SplitviewViewController::splitView()
{
    // view() comes first because loadView is what creates the split view; without it the pointer
    // would still be null.
    view();
    return m_splitView;
}

tessellor::ViewerBookViewController *SplitviewViewController::splitViewBookVC() const
{
    return m_tessellorBookVC;
}

// Arguments are taken by value because this is a coroutine: references could dangle once it has
// been suspended at a co_await.
QCoro::Task<> SplitviewViewController::configure(tessellor::ViewerBookViewController *tessellorBookVC,
                                                 std::shared_ptr<BookState> bookState, QColor tintColor,
                                                 QColor hoverBackgroundColor, QSize windowSize,
                                                 bool reserveIndexPanel)
{
    m_tessellorBookVC = tessellorBookVC;
    m_bookState = bookState;
    BasicSplitView *split = splitView();
    if (!split)
        co_return;
    // A view that already has a parent keeps its size.
    if (!view()->parentWidget()) {
        view()->resize(windowSize);
        // The split view has the window's width now, not once it is shown:
        // the panels' widths below are fitted to it.
        if (QLayout *layout = view()->layout())
            layout->activate();
    }
    split->basicSplitViewDelegate = this;
    split->tintColor = tintColor;
    split->hoverBackgroundColor = hoverBackgroundColor;
    split->bookState = bookState;
    // A choice made earlier through setSurfacesDark wins over the application's mode. The call
    // stores its argument, so later configurations reuse the same value.
    setSurfacesDark(m_dark.value_or(isDarkMode()));
    split->setDividersHidden(false);
    split->isRtoL = split->layoutDirection() == Qt::RightToLeft;
    split->loadSavedPanelWidths();
    split->gutterExpanded.send(bookState ? bookState->gutterExpanded() : false);
    QPointer<SplitviewViewController> self(this);
    if (reserveIndexPanel)
        co_await split->reserveIndexPanel();
    else
        co_await split->closeBothPanels();
    // The controller or its split view may have been destroyed during the wait, so both are tested
    // before a member is touched.
    if (!self || !m_splitView)
        co_return;
    split->splittersState.send({ SplitterSizability::none, SplitterSizability::none });
    split->updateGutterDisclosureTooltip();
    split->bindHoverAndWidthEvents();
    split->setConfigured(true);
    split->savePanelSizes = true;
    // Comes last: on a first configuration no width sent during the set-up above reaches the book
    // state.
    bindSplitView();
}

void SplitviewViewController::bindSplitView()
{
    // Drops the earlier subscriptions, so that configuring again does not store each width twice.
    m_subscriptions.clear();
    if (!m_splitView)
        return;
    QPointer<SplitviewViewController> self(this);
    // Builds a sink for one key. An empty width is ignored and leaves the saved one in place;
    // 271.8 is stored as 271. The book state is locked for the write alone, so the subscription
    // does not keep it alive.
    auto store = [self](const QString &key) {
        return [self, key](const std::optional<double> &width) {
            if (!self || !width)
                return;
            if (const auto state = self->m_bookState.lock())
                state->setInt(qint64(std::trunc(*width)), key);
        };
    };
    using namespace std::chrono;
    // During a drag the throttle lets through the latest width once per interval. Duplicates are
    // removed after it, so a width that returns to the last one passed on is not written again.
    m_splitView->saveIndexPanelVisibleSize.publisher()
        .throttle(milliseconds(widthSaveIntervalMs), base::ThrottleKeep::latest)
        .removeDuplicates()
        .sink(store(BookState::tocWidthKey))
        .store(m_subscriptions);
    m_splitView->saveDetailsPanelVisibleSize.publisher()
        .throttle(milliseconds(widthSaveIntervalMs), base::ThrottleKeep::latest)
        .removeDuplicates()
        .sink(store(BookState::panelWidthKey))
        .store(m_subscriptions);
    m_splitView->splittersState.publisher()
        .sink([self](const BasicSplitView::SplitterPair &state) {
            if (self)
                self->splittersState.send(state);
        })
        .store(m_subscriptions);
}

void SplitviewViewController::setSurfacesDark(bool dark)
{
    // Remembered before the check for a split view, so that a call made too early still takes
    // effect in configure.
    m_dark = dark;
    BasicSplitView *split = m_splitView;
    if (!split)
        return;
    const QColor panelBackground = PaletteColors::assetColor(QStringLiteral("PaletteTOCBackground"), dark);
    for (BasicView *side : { split->leftPanelOuterView(), split->leftPanelBox(), split->leftMovableView(),
                             split->rightPanelOuterView(), split->rightPanelBox(), split->rightMovableView() })
        side->setBackgroundColor(panelBackground);
    split->centerPanel()->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"), dark));
    split->setSurfacesDark(dark);
}

void SplitviewViewController::setAccessibilityRolesHidden(bool hidden)
{
    if (!m_splitView)
        return;
    m_splitView->setAccessibilityRolesHidden(hidden);
    // The button's name is taken away together with the roles and set again when they return.
    if (auto *button = m_splitView->gutterDisclosureButton())
        button->setAccessibleName(hidden ? QString() : tr("Margin notes toggle"));
}

void SplitviewViewController::addChildIfNeeded(ViewController *controller)
{
    // The check makes repeated calls harmless: a controller is added as a child once.
    if (controller && !hasChild(controller))
        addChildViewController(controller);
}

void SplitviewViewController::remove(ViewController *controller)
{
    if (!controller || !hasChild(controller))
        return;
    // The loaded check avoids creating a view merely to detach it. Without a parent the widget is
    // hidden and is no longer deleted along with the split view.
    if (controller->isViewLoaded())
        controller->view()->setParent(nullptr);
    controller->removeFromParentViewController();
}

void SplitviewViewController::endAnimatedResizeLater()
{
    // Starting a running timer begins the delay anew, so several calls in a row lead to one end,
    // after the last of them.
    m_endAnimatedResizeTimer.start();
}

void SplitviewViewController::endAnimatedResizeNow()
{
    // Stops a pending delayed end, which would otherwise end the resize a second time.
    m_endAnimatedResizeTimer.stop();
    if (m_tessellorBookVC)
        m_tessellorBookVC->endAnimatedResize();
}

} // namespace pagemoor
