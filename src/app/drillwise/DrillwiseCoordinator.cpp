/*
 * Joins the practice-question model of one book to the reader window. bindViewModel() relays the
 * model's values into the coordinator's own subjects, which later calls test. Points handed to
 * showNudgeIfNeeded() yield a question not yet dealt with, whose nudge shows after a timer's
 * delay; opening a question goes through showPanel(), which holds nudges back until refresh() has
 * closed the panel. Views are made on first use and kept, and flags in the book state or the user
 * store keep introductions from returning. After a co_await the coordinator checks that it still
 * exists before it touches its members.
 */
#include "app/drillwise/DrillwiseCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/drillwise/DrillwiseAAPopoverViewController.h"
#include "app/drillwise/DrillwiseGutterCardViewController.h"
#include "app/drillwise/DrillwiseGutterItemViewController.h"
#include "app/drillwise/DrillwiseNotAvailablePreferencesViewController.h"
#include "app/drillwise/DrillwiseUnavilableToastViewController.h"
#include "app/drillwise/DrillwiseNudgeViewController.h"
#include "app/drillwise/DrillwisePanelViewController.h"
#include "app/drillwise/DrillwisePreferencesViewController.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/drillwise/DrillwiseTooltipViewController.h"
#include "app/margin/GutterViewController.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/BookState.h"
#include "app/reader/TrailingPanelType.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/bookview/QNContentPointOfInterestSet.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QVBoxLayout>

namespace pagemoor {

DrillwiseCoordinator::DrillwiseCoordinator(Context context, std::unique_ptr<DrillwiseViewModel> viewModel, QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_viewModel(std::move(viewModel))
{
    // Single shot, and start() on a running timer begins the wait anew, so a new candidate gets
    // the full nudgeDelayMs.
    m_showNudgeTimer.setSingleShot(true);
    m_showNudgeTimer.setInterval(nudgeDelayMs);
    connect(&m_showNudgeTimer, &QTimer::timeout, this, &DrillwiseCoordinator::showNudgeTimerFired);
}

DrillwiseCoordinator::~DrillwiseCoordinator()
{
    // The views live in the reader window's widgets; they go with it, or here.
    for (ViewController *controller : { static_cast<ViewController *>(m_panel.data()),
                                        static_cast<ViewController *>(m_nudge.data()),
                                        static_cast<ViewController *>(m_preferences.data()),
                                        static_cast<ViewController *>(m_notAvailablePreferences.data()),
                                        static_cast<ViewController *>(m_gutterCard.data()) }) {
        // isViewLoaded() comes first so that a view that was never needed is not built just to be
        // deleted. A view with a parent is left to that parent.
        if (controller && controller->isViewLoaded() && !controller->view()->parent())
            delete controller->view();
    }
}

bool DrillwiseCoordinator::masterSwitchOn() const
{
    return m_context.bookState && m_context.bookState->showDrillwiseNudgeForEachQuestion();
}

bool DrillwiseCoordinator::nudgeSwitchOn() const
{
    return m_context.bookState && m_context.bookState->showDrillwiseInReader();
}

QString DrillwiseCoordinator::bookIdForLog() const
{
    return m_viewModel ? m_viewModel->bookId() : QString();
}

void DrillwiseCoordinator::bindViewModel()
{
    m_subscriptions.clear();
    QPointer<DrillwiseCoordinator> self(this);
    DrillwiseViewModel *model = m_viewModel.get();
    model->hasDrillwise().publisher().dropFirst().sink([self](const bool &has) {
        if (self)
            self->m_hasDrillwise.send(has);
    }).store(m_subscriptions);
    model->thisTitleHasPublisherRestrictions().publisher().dropFirst().sink([self](const bool &restricted) {
        if (!self)
            return;
        // Sent on before offerPreferences(), since preferencesViewController() picks its pane by
        // this value: with true it hands out the not-available pane.
        self->m_disabledByPublisher.send(restricted);
        if (!restricted)
            return;
        PM_LOG(QStringLiteral("drillwise: the publisher switched the questions off for ") + self->bookIdForLog());
        // The preferences say so in their practice-question tab; the toast, once for the book.
        self->offerPreferences();
        if (self->m_context.readerCoordinator && self->m_context.readerCoordinator->outlets().theView)
            self->showUnavailableToastIfNeeded(self->m_context.readerCoordinator->outlets().theView);
    }).store(m_subscriptions);
    model->drillwiseManifest().publisher().sink([self](const std::shared_ptr<const tessellor::QNDrillwiseManifest> &) {
        if (self)
            PM_LOG(QStringLiteral("drillwiseManifest recieved ") + self->bookIdForLog());
    }).store(m_subscriptions);
    model->drillwiseStatusCollection()
        .publisher()
        .sink([self](const std::shared_ptr<const tessellor::QNDrillwiseEnrichmentStatusCollection> &statuses) {
            if (!self)
                return;
            PM_LOG(QStringLiteral("drillwiseStatusCollection recieved ") + self->bookIdForLog());
            self->m_statusCollection = statuses;
            if (self->m_context.bookViewController && self->m_context.bookViewController->contentPointOfInterestSet())
                self->m_context.bookViewController->contentPointOfInterestSet()->setDrillwiseEnrichmentStatusCollection(
                    statuses);
            // drillwiseShown() is worked out anew with each status collection, so the margin
            // follows a changed switch at the next one.
            if (self->m_context.gutterViewController)
                self->m_context.gutterViewController->setDrillwiseEnabled(self->drillwiseShown());
        })
        .store(m_subscriptions);
    m_hasDrillwise.publisher().dropFirst().sink([self](const bool &has) {
        if (!self)
            return;
        PM_LOG(QStringLiteral("hasDrillwise %1 %2").arg(has ? QStringLiteral("true") : QStringLiteral("false"),
                                                         self->bookIdForLog()));
        // Told before the panels are asked to show anything; showPanel() later opens the trailing
        // panel only if hasDrillwiseValue() on this same object is true.
        if (self->m_context.bookPanelsCoordinator)
            self->m_context.bookPanelsCoordinator->setHasDrillwise(has);
        // The reader's preferences get the practice-question tab.
        if (has)
            self->offerPreferences();
        if (has && self->masterSwitchOn() && !self->m_disabledByPublisher.value() && self->m_context.bookPanelsCoordinator
            && true)
            self->m_context.bookPanelsCoordinator->setDrillwiseShown(true);
    }).store(m_subscriptions);
    if (m_context.bookReaderDelegate) {
        m_context.bookReaderDelegate->navigatedLocations().sink([self](const BookLocation &) {
            if (self && self->m_viewModel)
                self->m_viewModel->refreshEnrichmentStatus();
        }).store(m_subscriptions);
        // A set's icon in the page opens it, as its margin button does.
        m_context.bookReaderDelegate->drillwiseIconClickedSubject.publisher()
            .sink([self](const tessellor::QNDrillwiseEnrichmentToken &token) {
                if (self)
                    self->openQuestion(token);
            })
            .store(m_subscriptions);
    }
}

// All three must hold: the book has questions, masterSwitchOn() is true and the publisher has not
// barred them. Without a book state masterSwitchOn() is false, and so is this.
bool DrillwiseCoordinator::drillwiseShown() const
{
    return m_hasDrillwise.value() && masterSwitchOn() && !m_disabledByPublisher.value();
}

void DrillwiseCoordinator::updateGutterTokens(const QList<tessellor::QNDrillwiseEnrichmentToken> &tokens)
{
    if (tokens == m_lastTokens)
        return;
    m_lastTokens = tokens;
    m_viewModel->setGutterTokens(tokens);
}

// Takes the first point whose id is not in m_alreadyClosedNudges: with points 4, 7 and 9 and 4
// closed, that is 7. If 7 is already pending its wait goes on undisturbed; another pending
// question is replaced and the wait begins again; if 7 is the one that shows, nothing is started.
// With no candidate left, or the nudge switch off, tooltip and nudge are taken away.
void DrillwiseCoordinator::showNudgeIfNeeded(const QList<tessellor::QNContentPoiDrillwise> &points)
{
    if (!m_hasDrillwise.value() || !masterSwitchOn())
        return;
    if (m_context.bookPanelsCoordinator
        && m_context.bookPanelsCoordinator->trailingPanelType() == TrailingPanelType::drillwise)
        return;
    // showPanel() sets m_panelOpen before it awaits the opening, so this holds nudges back while
    // trailingPanelType() may not have changed yet.
    if (m_panelOpen)
        return;
    std::optional<tessellor::QNContentPoiDrillwise> candidate;
    for (const tessellor::QNContentPoiDrillwise &point : points) {
        if (!m_alreadyClosedNudges.contains(point.enrichment.id)) {
            candidate = point;
            break;
        }
    }
    if (nudgeSwitchOn() && candidate) {
        const qint32 id = candidate->enrichment.id;
        if (m_pendingPOIToShow && m_pendingPOIToShow->enrichment.id == id)
            return; // its timer keeps running
        if (!m_currentlyShownNudge || *m_currentlyShownNudge != id) {
            m_pendingPOIToShow = candidate;
            m_showNudgeTimer.start();
        }
        return;
    }
    if (!nudgeSwitchOn())
        stopPendingNudge();
    closeTooltip();
    QPointer<DrillwiseCoordinator> self(this);
    // The pointer is passed as a parameter, not captured: the coroutine's frame keeps parameters,
    // whereas captures die with the lambda object at the end of this statement.
    [](QPointer<DrillwiseCoordinator> self) -> QCoro::Task<> {
        if (self)
            co_await self->hideNudge();
    }(self);
    m_pendingPOIToShow.reset();
}

void DrillwiseCoordinator::stopPendingNudge()
{
    m_showNudgeTimer.stop();
    m_pendingPOIToShow.reset();
}

void DrillwiseCoordinator::showNudgeTimerFired()
{
    m_showNudgeTimer.stop();
    showPendingNudge();
}

QCoro::Task<> DrillwiseCoordinator::showPendingNudge()
{
    if (!m_pendingPOIToShow)
        co_return;
    // A copy, so that the id noted below is that of the question shown, even if the pending one
    // changes during the await.
    const tessellor::QNContentPoiDrillwise point = *m_pendingPOIToShow;
    if (m_currentlyShownNudge && *m_currentlyShownNudge == point.enrichment.id)
        co_return;
    QPointer<DrillwiseCoordinator> self(this);
    co_await showNudge(point.enrichment, point);
    if (!self)
        co_return;
    // Noted only once the nudge shows; hideNudge(token) and the checks for a repeat compare with
    // this id.
    m_currentlyShownNudge = point.enrichment.id;
    m_pendingPOIToShow.reset();
}

QCoro::Task<> DrillwiseCoordinator::showNudge(tessellor::QNDrillwiseEnrichmentToken token,
                                              tessellor::QNContentPoiDrillwise poi)
{
    DrillwiseNudgeViewController *nudge = this->nudge();
    m_drillwiseNudgeTitle = nudge->configure(poi, m_context.gutterViewController != nullptr);
    m_pendingDrillwiseToken = token;
    installNudgeView();
    setNudgeVisible(true);
    PM_LOG(QStringLiteral("drillwise nudge shown for %1: %2").arg(token.id).arg(m_drillwiseNudgeTitle));
    // The flag is set in showTooltip(), not here, so a tooltip that could not be shown is tried
    // again with a later nudge. It is kept in the user store, unlike the flags in the book state.
    if (!m_context.userStore.getBool(hasSeenTooltipKey)) {
        QPointer<DrillwiseCoordinator> self(this);
        // With this as its context, the timer's call is dropped if the coordinator goes during the
        // delay.
        QTimer::singleShot(tooltipDelayMs, this, [self] {
            if (self)
                self->showTooltip();
        });
    }
    co_return;
}

void DrillwiseCoordinator::showTooltip()
{
    if (!m_pendingDrillwiseToken || !m_nudge)
        return;
    tooltip()->show(m_nudge->tooltipAnchorView(), this, *m_pendingDrillwiseToken);
    m_context.userStore.setBool(true, hasSeenTooltipKey);
}

void DrillwiseCoordinator::closeTooltip()
{
    // Tests the member rather than calling tooltip(), which would make one just to close it.
    if (m_tooltip)
        m_tooltip->close();
}

void DrillwiseCoordinator::setNudgeVisible(bool visible)
{
    if (m_context.nudgeContainer)
        m_context.nudgeContainer->setVisible(visible);
}

// Nothing is awaited here and a QCoro task starts at once, so callers that drop the task, as
// refresh() and panelViewController() do, find everything reset when the call returns. The
// question is not added to m_alreadyClosedNudges and can be offered again.
QCoro::Task<> DrillwiseCoordinator::hideNudge()
{
    m_showNudgeTimer.stop();
    closeTooltip();
    setNudgeVisible(false);
    m_drillwiseNudgeTitle.clear();
    m_pendingPOIToShow.reset();
    m_currentlyShownNudge.reset();
    co_return;
}

// Leaves the nudge of another question alone: with 7 showing, a call for 4 changes nothing.
void DrillwiseCoordinator::hideNudge(tessellor::QNDrillwiseEnrichmentToken token)
{
    if (m_currentlyShownNudge && *m_currentlyShownNudge == token.id)
        hideNudge();
}

// Remembers the id, so that showNudgeIfNeeded() passes over this question from now on; nothing
// here takes an id out again.
void DrillwiseCoordinator::closeNudge(tessellor::QNDrillwiseEnrichmentToken token)
{
    if (!m_alreadyClosedNudges.contains(token.id))
        m_alreadyClosedNudges.append(token.id);
    hideNudge(token);
}

void DrillwiseCoordinator::openQuestion(tessellor::QNDrillwiseEnrichmentToken token)
{
    showPanel(token);
}

// With a token the panel opens at that question, without one at the progress list. The page is
// cleared before the panel opens, so that the last question is not seen while it comes in.
QCoro::Task<> DrillwiseCoordinator::showPanel(std::optional<tessellor::QNDrillwiseEnrichmentToken> token)
{
    if (!m_hasDrillwise.value() || !masterSwitchOn())
        co_return;
    // Opening the panel also makes the margin card needless: showGutterCardIfNeeded() returns null
    // once this is set.
    if (m_context.bookState)
        m_context.bookState->setUserHasSeenDrillwiseGutterCard(true);
    DrillwisePanelViewController *panel = this->panel();
    panel->clearPage();
    m_panelOpen = true;
    closePopovers();
    if (token)
        hideNudge(*token);
    QPointer<DrillwiseCoordinator> self(this);
    QPointer<DrillwisePanelViewController> weakPanel(panel);
    if (m_context.bookPanelsCoordinator && m_context.bookPanelsCoordinator->hasDrillwiseValue())
        co_await m_context.bookPanelsCoordinator->setTrailingVC(TrailingPanelType::drillwise, true, false, false);
    if (!self || !weakPanel)
        co_return;
    if (token) {
        // An opened question counts as dealt with, so no nudge comes for it later.
        if (!m_alreadyClosedNudges.contains(token->id))
            m_alreadyClosedNudges.append(token->id);
        weakPanel->showEnrichment(*token);
    } else {
        weakPanel->showProgressList();
    }
}

QCoro::Task<> DrillwiseCoordinator::refresh()
{
    hideNudge();
    QPointer<DrillwiseCoordinator> self(this);
    if (m_context.bookPanelsCoordinator)
        co_await m_context.bookPanelsCoordinator->setTrailingVC(TrailingPanelType::none, true, false, false);
    if (!self)
        co_return;
    m_viewModel->refreshEnrichmentStatus();
    // Cleared only after the await, so that showNudgeIfNeeded() stays quiet until the panel has
    // gone.
    m_panelOpen = false;
    closeTooltip();
}

// Meant for putting the panel on show, hence the nudge goes first; panel() gives the same object
// without that effect.
DrillwisePanelViewController *DrillwiseCoordinator::panelViewController()
{
    hideNudge();
    return panel();
}

// Made at the first call and kept. view() is called for its effect, to load the widgets before a
// caller fills them; nudge() and the pane getters below do the same.
DrillwisePanelViewController *DrillwiseCoordinator::panel()
{
    if (!m_panel) {
        m_panel = new DrillwisePanelViewController(this, this);
        m_panel->view();
    }
    return m_panel;
}

DrillwiseNudgeViewController *DrillwiseCoordinator::nudge()
{
    if (!m_nudge) {
        m_nudge = new DrillwiseNudgeViewController(this, this);
        m_nudge->view();
    }
    return m_nudge;
}

// Hands the current pane's view to the preferences but does not open them. The pane is chosen at
// the time of the call, so a change of m_disabledByPublisher takes another call to reach them.
void DrillwiseCoordinator::offerPreferences()
{
    if (m_context.readerCoordinator && m_context.readerCoordinator->preferencesCoordinator())
        m_context.readerCoordinator->preferencesCoordinator()->drillwisePreferencesView
            = preferencesViewController()->view();
}

ViewController *DrillwiseCoordinator::preferencesViewController()
{
    if (m_disabledByPublisher.value()) {
        DrillwiseNotAvailablePreferencesViewController *pane = notAvailablePreferencesPane();
        pane->drillwiseLearnMoreUrl = m_context.learnMoreUrl;
        pane->bindUI();
        return pane;
    }
    DrillwisePreferencesViewController *pane = preferencesPane();
    // bindUI() ran once when the pane was made; the switches are brought up to date at each
    // request.
    pane->updateSwitches();
    return pane;
}

DrillwisePreferencesViewController *DrillwiseCoordinator::preferencesPane()
{
    if (!m_preferences) {
        m_preferences = new DrillwisePreferencesViewController(this);
        m_preferences->view();
        m_preferences->drillwiseCoordinator = this;
        m_preferences->drillwiseLearnMoreUrl = m_context.learnMoreUrl;
        m_preferences->bindUI();
    }
    return m_preferences;
}

DrillwiseNotAvailablePreferencesViewController *DrillwiseCoordinator::notAvailablePreferencesPane()
{
    if (!m_notAvailablePreferences) {
        m_notAvailablePreferences = new DrillwiseNotAvailablePreferencesViewController(this);
        m_notAvailablePreferences->view();
    }
    return m_notAvailablePreferences;
}

DrillwiseAAPopoverViewController *DrillwiseCoordinator::aaPopover()
{
    if (!m_aaPopover)
        m_aaPopover = new DrillwiseAAPopoverViewController(this);
    return m_aaPopover;
}

DrillwiseGutterCardViewController *DrillwiseCoordinator::gutterCard()
{
    if (!m_gutterCard) {
        m_gutterCard = new DrillwiseGutterCardViewController(this);
        m_gutterCard->view();
    }
    return m_gutterCard;
}

DrillwiseUnavilableToastViewController *DrillwiseCoordinator::unavailableToast()
{
    if (!m_unavailableToast) {
        m_unavailableToast = new DrillwiseUnavilableToastViewController(this);
        m_unavailableToast->view();
    }
    return m_unavailableToast;
}

void DrillwiseCoordinator::showAAPopoverIfNeeded(QWidget *source)
{
    if (!m_hasDrillwise.value() || !masterSwitchOn() || !m_context.bookState
        || m_context.bookState->userHasSeenDrillwiseAAPopover())
        return;
    // Only at a button that shows; the flag waits for a showing.
    if (!source || !source->isVisible())
        return;
    aaPopover()->show(source);
    m_context.bookState->setUserHasSeenDrillwiseAAPopover(true);
    PM_LOG(QStringLiteral("drillwise announcement shown for ") + bookIdForLog());
}

// Gives the card to the caller without placing it or marking it seen. dismissGutterCard() and
// showPanel() set the flag, so until one of them runs each call returns the same card again.
DrillwiseGutterCardViewController *DrillwiseCoordinator::showGutterCardIfNeeded()
{
    if (!m_hasDrillwise.value() || !masterSwitchOn() || !m_context.bookState
        || m_context.bookState->userHasSeenDrillwiseGutterCard())
        return nullptr;
    DrillwiseGutterCardViewController *card = gutterCard();
    card->drillwiseCoordinator = this;
    card->bindUI();
    return card;
}

void DrillwiseCoordinator::dismissGutterCard()
{
    if (m_context.gutterViewController)
        m_context.gutterViewController->setCard(nullptr);
    // The card goes in any case, but it counts as seen only while the questions are on.
    if (m_hasDrillwise.value() && masterSwitchOn() && m_context.bookState)
        m_context.bookState->setUserHasSeenDrillwiseGutterCard(true);
}

void DrillwiseCoordinator::showUnavailableToastIfNeeded(QWidget *source)
{
    if (!m_context.bookState || m_context.bookState->userHasSeenDrillwiseDisabledByPub())
        return;
    unavailableToast()->show(source, this);
    m_context.bookState->setUserHasSeenDrillwiseDisabledByPub(true);
}

void DrillwiseCoordinator::showDrillwisePreferences()
{
    markSeenInUserStore();
    // Offered again just before opening, so the tab holds the pane that fits the publisher's
    // present setting.
    offerPreferences();
    PreferencesCoordinator *preferences
        = m_context.readerCoordinator ? m_context.readerCoordinator->preferencesCoordinator() : nullptr;
    if (!preferences)
        return;
    // On the key window, where one is.
    QWidget *window = QApplication::activeWindow();
    // activeWindow() is null when no window of the application has the focus; the reader's own
    // window then serves, and window stays null if there is no reader view either.
    if (!window && m_context.readerCoordinator && m_context.readerCoordinator->outlets().theView)
        window = m_context.readerCoordinator->outlets().theView->window();
    preferences->showReaderPreferences(ReaderPreferencesTab::drillwise, nullptr, window, nullptr);
}

void DrillwiseCoordinator::markSeenInUserStore()
{
    if (m_hasDrillwise.value() && masterSwitchOn())
        m_context.userStore.setBool(true, hasSeenPreferencesKey);
}

void DrillwiseCoordinator::closePopovers()
{
    closeTooltip();
    if (m_aaPopover)
        m_aaPopover->close();
}

DrillwiseTooltipViewController *DrillwiseCoordinator::tooltip()
{
    if (!m_tooltip)
        m_tooltip = new DrillwiseTooltipViewController(this);
    return m_tooltip;
}

void DrillwiseCoordinator::installNudgeView()
{
    // The flag is set only past these tests, so a call that comes too early does not block a later
    // one.
    if (m_nudgeInstalled || !m_context.nudgeContainer || !m_hasDrillwise.value())
        return;
    m_nudgeInstalled = true;
    auto *layout = m_context.nudgeContainer->layout();
    if (!layout) {
        layout = new QVBoxLayout(m_context.nudgeContainer);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // addWidget() puts the view under the container, which from then on deletes it; the destructor
    // above leaves it alone for that reason.
    layout->addWidget(nudge()->view());
}

GutterDrillwiseItem *DrillwiseCoordinator::makeItem(QWidget *parent)
{
    auto *item = new DrillwiseGutterItemViewController(this, parent);
    item->view()->setParent(parent);
    return item;
}

QString DrillwiseCoordinator::accessibilityLabel(tessellor::QNDrillwiseEnrichmentToken token) const
{
    return m_viewModel ? m_viewModel->accessibilityLabel(token) : QString();
}

} // namespace pagemoor
