// Runs the practice questions of one reader window: follows the book's
// view model, hands the sets and their statuses to the book view, keeps the
// margin's sets and their statuses in step, decides when a nudge shows for a
// set in view, and opens the practice-question panel beside the page.
#pragma once

#include "app/drillwise/DrillwiseViewModel.h"
#include "app/margin/GutterDrillwise.h"
#include "app/reader/layout/BookPanelsCoordinator.h"

#include "base/CancellableSet.h"
#include "base/CurrentValueSubject.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BasicView;
class BookPanelsCoordinator;
class DrillwiseAAPopoverViewController;
class DrillwiseGutterCardViewController;
class DrillwiseNotAvailablePreferencesViewController;
class DrillwiseUnavilableToastViewController;
class BookReaderDelegate;
class BookState;
class BookViewController;
class DrillwiseGutterItemViewController;
class DrillwiseNudgeViewController;
class DrillwisePanelViewController;
class DrillwisePreferencesViewController;
class DrillwiseTooltipViewController;
class GutterViewController;
class ReaderCoordinator;

// GUI thread only.
class DrillwiseCoordinator : public QObject, public GutterDrillwise
{
    Q_OBJECT
public:
    static constexpr int nudgeDelayMs = 2000;
    static constexpr int tooltipDelayMs = 1000;
    static constexpr int announcementDelayMs = 1000;
    static inline const QString hasSeenTooltipKey = QStringLiteral("UserHasSeenDrillwiseTooltip");
    static inline const QString hasSeenPreferencesKey = QStringLiteral("UserHasSeenDrillwisePreferences");

    struct Context
    {
        std::shared_ptr<BookState> bookState;
        AnonymousUserStorageEntityClient userStore;
        QPointer<ReaderCoordinator> readerCoordinator;
        QPointer<BookPanelsCoordinator> bookPanelsCoordinator;
        QPointer<BookReaderDelegate> bookReaderDelegate;
        QPointer<GutterViewController> gutterViewController;
        QPointer<tessellor::ViewerBookViewController> bookViewController;
        // Where the nudge stands in the reader window.
        QPointer<BasicView> nudgeContainer;
        std::optional<QUrl> learnMoreUrl;
    };

    DrillwiseCoordinator(Context context, std::unique_ptr<DrillwiseViewModel> viewModel, QObject *parent = nullptr);
    ~DrillwiseCoordinator() override;

    const base::CurrentValueSubject<bool> &hasDrillwise() const { return m_hasDrillwise; }
    const base::CurrentValueSubject<bool> &disabledByPublisher() const { return m_disabledByPublisher; }
    DrillwiseViewModel *drillwiseViewModel() const { return m_viewModel.get(); }
    std::shared_ptr<BookState> bookState() const { return m_context.bookState; }
    BookPanelsCoordinator *bookPanelsCoordinator() const { return m_context.bookPanelsCoordinator; }
    bool masterSwitchOn() const;
    bool nudgeSwitchOn() const;
    bool panelOpen() const { return m_panelOpen; }
    void setPanelOpen(bool open) { m_panelOpen = open; }
    std::optional<qint32> currentlyShownNudge() const { return m_currentlyShownNudge; }
    const QList<qint32> &alreadyClosedNudges() const { return m_alreadyClosedNudges; }
    std::optional<tessellor::QNContentPoiDrillwise> pendingPOIToShow() const { return m_pendingPOIToShow; }
    bool nudgeTimerActive() const { return m_showNudgeTimer.isActive(); }
    QString drillwiseNudgeTitle() const { return m_drillwiseNudgeTitle; }

    void bindViewModel();
    QCoro::Task<> refresh();
    // The margin's sets and those in view (GutterDrillwise).
    bool drillwiseShown() const override;
    void updateGutterTokens(const QList<tessellor::QNDrillwiseEnrichmentToken> &tokens) override;
    void showNudgeIfNeeded(const QList<tessellor::QNContentPoiDrillwise> &points) override;
    void openQuestion(tessellor::QNDrillwiseEnrichmentToken token) override;
    GutterDrillwiseItem *makeItem(QWidget *parent) override;
    QString accessibilityLabel(tessellor::QNDrillwiseEnrichmentToken token) const override;

    QCoro::Task<> hideNudge();
    void hideNudge(tessellor::QNDrillwiseEnrichmentToken token);
    void closeNudge(tessellor::QNDrillwiseEnrichmentToken token);
    // Opens the panel on a set, or on the book's progress list.
    QCoro::Task<> showPanel(std::optional<tessellor::QNDrillwiseEnrichmentToken> token);
    // The panel, as the trailing panel shows it.
    DrillwisePanelViewController *panelViewController();
    DrillwisePanelViewController *panel();
    DrillwiseNudgeViewController *nudge();
    DrillwiseTooltipViewController *tooltip();
    // The practice-question tab of the reader's preferences, bound afresh:
    // the not-available pane where the publisher switched the questions off.
    ViewController *preferencesViewController();
    DrillwisePreferencesViewController *preferencesPane();
    DrillwiseNotAvailablePreferencesViewController *notAvailablePreferencesPane();
    void installNudgeView();
    void stopPendingNudge();
    // The one-time explanations: the announcement at the toolbar's button,
    // the margin's help card (none once it is done for the book) and the
    // toast of a publisher that switched the questions off.
    void showAAPopoverIfNeeded(QWidget *source);
    DrillwiseGutterCardViewController *showGutterCardIfNeeded();
    void dismissGutterCard();
    void showUnavailableToastIfNeeded(QWidget *source);
    // Reader Preferences on their practice-question tab.
    void showDrillwisePreferences();
    void markSeenInUserStore();
    DrillwiseAAPopoverViewController *aaPopover();
    DrillwiseGutterCardViewController *gutterCard();
    DrillwiseUnavilableToastViewController *unavailableToast();

private:
    void showNudgeTimerFired();
    QCoro::Task<> showPendingNudge();
    QCoro::Task<> showNudge(tessellor::QNDrillwiseEnrichmentToken token, tessellor::QNContentPoiDrillwise poi);
    void showTooltip();
    void closeTooltip();
    void setNudgeVisible(bool visible);
    void closePopovers();
    void offerPreferences();
    QString bookIdForLog() const;

    Context m_context;
    std::unique_ptr<DrillwiseViewModel> m_viewModel;
    base::CurrentValueSubject<bool> m_hasDrillwise { false };
    base::CurrentValueSubject<bool> m_disabledByPublisher { false };
    QList<qint32> m_alreadyClosedNudges;
    std::optional<qint32> m_currentlyShownNudge;
    std::optional<tessellor::QNContentPoiDrillwise> m_pendingPOIToShow;
    QTimer m_showNudgeTimer;
    bool m_panelOpen = false;
    std::shared_ptr<const tessellor::QNDrillwiseEnrichmentStatusCollection> m_statusCollection;
    QString m_drillwiseNudgeTitle;
    base::CancellableSet m_subscriptions;
    QList<tessellor::QNDrillwiseEnrichmentToken> m_lastTokens;
    std::optional<tessellor::QNDrillwiseEnrichmentToken> m_pendingDrillwiseToken;
    QPointer<DrillwisePanelViewController> m_panel;
    QPointer<DrillwiseNudgeViewController> m_nudge;
    QPointer<DrillwiseTooltipViewController> m_tooltip;
    QPointer<DrillwisePreferencesViewController> m_preferences;
    QPointer<DrillwiseNotAvailablePreferencesViewController> m_notAvailablePreferences;
    QPointer<DrillwiseAAPopoverViewController> m_aaPopover;
    QPointer<DrillwiseGutterCardViewController> m_gutterCard;
    QPointer<DrillwiseUnavilableToastViewController> m_unavailableToast;
    bool m_nudgeInstalled = false;
};

} // namespace pagemoor
