#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookViewController.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderPanels.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/ScrollLimitWatcher.h"
#include "app/reader/navigation/PageNavigator.h"
#include "app/shell/errors/PresentError.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/FocusRingOverlay.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/views/windows/WindowFrameHold.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/QNBookContentControls.h"
#include "tessellor/core/StageTrace.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

namespace pagemoor {

namespace {

const QColor sizerFocusColor(QStringLiteral("#0093C4"));

// The longest the window's frames are held while a section loads in place of
// one shown; the book view covers a load that takes longer well before.
constexpr int loadFramesHeldMs = 500;

} // namespace

BookContainerViewController::BookContainerViewController(QObject *parent)
    : ViewController(parent)
{
    // The page buttons hide five seconds after they show, on the clock: a
    // coarse timer fires up to a twentieth of that early or late.
    m_hideButtonsTimer.setTimerType(Qt::PreciseTimer);
    m_hideButtonsTimer.setInterval(5000);
    connect(&m_hideButtonsTimer, &QTimer::timeout, this, &BookContainerViewController::hideButtons);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BookContainerViewController::progressTimerFired);
    m_repeatTimer.setInterval(500);
    connect(&m_repeatTimer, &QTimer::timeout, this, [this] { m_increment *= 2; });
}

BookContainerViewController::~BookContainerViewController()
{
    qApp->removeEventFilter(this);
}

QWidget *BookContainerViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("bookContainer"));
    m_contentsView = new BasicView(m_theView);
    m_contentsView->setObjectName(QStringLiteral("contentsView"));
    m_progressView = new BasicView(m_theView);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->resize(80, 24);
    m_hiddenLeadingSizerView = new BasicView(m_theView);
    m_leadingSizerView = new BasicView(m_theView);
    m_leadingSizerView->setObjectName(QStringLiteral("leadingSizer"));
    m_trailingSizerView = new BasicView(m_theView);
    m_trailingSizerView->setObjectName(QStringLiteral("trailingSizer"));
    m_backButton = new ButtonWithImageSpace(tr("Previous"), m_theView);
    m_backButton->setObjectName(QStringLiteral("previousPageButton"));
    m_forwardButton = new ButtonWithImageSpace(tr("Next"), m_theView);
    m_forwardButton->setObjectName(QStringLiteral("nextPageButton"));
    // The book's page shows the keyboard when Tab brings it there (it takes
    // the keyboard by itself as it shows: no ring then), the sizers always.
    ringWhileFocused(m_contentsView, 0, RingedFocus::byTabOnly);
    for (BasicView *sizer : { m_leadingSizerView, m_trailingSizerView })
        ringWhileFocused(sizer, 2);
    m_theView->installEventFilter(this);
    return m_theView;
}

void BookContainerViewController::viewDidLoad()
{
    m_theView->setBackgroundColor(QColor(QStringLiteral("#ffffff")));
    setUpPageButtons(0);
    for (BasicView *sizer : { m_hiddenLeadingSizerView, m_leadingSizerView, m_trailingSizerView })
        sizer->setBackgroundColor(Qt::transparent);
    initialPageLoaded.send(false);
    m_isRtoL = m_theView->layoutDirection() == Qt::RightToLeft;
    m_backButton->setVisible(false);
    m_forwardButton->setVisible(false);
    progressIndicatorVC()->setup(m_progressView);
    m_leadingSizerView->setAcceptsFirst(true);
    m_trailingSizerView->setAcceptsFirst(true);
    // The sizers' arrows move their divider the way they point.
    for (BasicView *sizer : { m_leadingSizerView, m_trailingSizerView }) {
        const bool leading = sizer == m_leadingSizerView;
        sizer->setOverrideArrowHandling(true);
        sizer->setFocusPolicy(Qt::StrongFocus);
        connect(sizer, &BasicView::leftArrowPressed, this, [this, leading](bool held) { sizerLeftArrow(leading, held); });
        connect(sizer, &BasicView::rightArrowPressed, this, [this, leading](bool held) { sizerRightArrow(leading, held); });
    }
    setSizerStates(SplitterSizability::none, SplitterSizability::none);
    // The page keys reach the container from anywhere inside it, the book's page included.
    qApp->installEventFilter(this);
    layoutChildren();
}

ProgressIndicatorViewController *BookContainerViewController::progressIndicatorVC()
{
    if (!m_progressIndicatorVC)
        m_progressIndicatorVC = new ProgressIndicatorViewController(this);
    return m_progressIndicatorVC;
}

void BookContainerViewController::layoutChildren()
{
    if (!m_theView)
        return;
    const QRect bounds = m_theView->rect();
    m_contentsView->setGeometry(bounds);
    for (QWidget *child : m_contentsView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setGeometry(m_contentsView->rect());
    m_backButton->setGeometry(
        QRect(QPoint((bounds.width() - m_backSize.width()) / 2, pageButtonInset), m_backSize));
    // Next stands above the page's scroll bar along the bottom, where a
    // section whose lines run down scrolls across.
    const int bottomScrollBar = tessellorBookVC ? tessellorBookVC->bottomScrollBarHeight() : 0;
    m_forwardButton->setGeometry(
        QRect(QPoint((bounds.width() - m_forwardSize.width()) / 2,
                     bounds.height() - m_forwardSize.height() - pageButtonInset - bottomScrollBar),
              m_forwardSize));
    m_progressView->move((bounds.width() - m_progressView->width()) / 2, (bounds.height() - m_progressView->height()) / 2);
    m_hiddenLeadingSizerView->setGeometry(0, 0, 1, bounds.height());
    m_leadingSizerView->setGeometry(0, 0, 4, bounds.height());
    m_trailingSizerView->setGeometry(bounds.width() - 4, 0, 4, bounds.height());
    m_backButton->raise();
    m_forwardButton->raise();
    m_progressView->raise();
}

bool BookContainerViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_theView && event->type() == QEvent::Resize) {
        layoutChildren();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_theView)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The key's own receiver: the focused widget, or, when no widget of the
    // application holds the focus (the page's window took the keyboard
    // itself), the one the key was delivered to first.
    const bool receiver = widget && (widget->hasFocus() || !QApplication::focusWidget());
    if (!receiver || !(widget == m_theView || m_theView->isAncestorOf(widget)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The sizers use the arrows for themselves.
    if (widget == m_leadingSizerView || widget == m_trailingSizerView || widget == m_hiddenLeadingSizerView)
        return false;
    switch (const ReaderMenuAction action = BookMenuViewController::pageKeyAction(key->key(), key->modifiers())) {
    case ReaderMenuAction::previousPage:
    case ReaderMenuAction::nextPage: {
        bool forward = action == ReaderMenuAction::nextPage;
        // The arrows go the way the pages go: in a book whose pages turn
        // from right to left the left arrow turns on.
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        if (arrow && tessellorBookVC && tessellorBookVC->source().rightToLeft())
            forward = !forward;
        turnPage(forward);
        return true;
    }
    case ReaderMenuAction::bookHome:
    case ReaderMenuAction::bookEnd:
        // The start and the end of the book are menu commands of the reader.
        if (auto *menu = readerCoordinator ? readerCoordinator->bookViewController() : nullptr) {
            menu->perform(action);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void BookContainerViewController::turnPage(bool forward, bool pastLabels)
{
    if (pageNavigator) {
        if (pastLabels)
            pageNavigator->turnPastLabels(forward);
        else
            pageNavigator->turn(forward);
    } else if (tessellorBookVC) {
        if (forward)
            tessellorBookVC->nextPage();
        else
            tessellorBookVC->previousPage();
    }
}

void BookContainerViewController::customizeAppearance(tessellor::QNAppearance &appearance)
{
    appearance.setColor(8, QColor(QStringLiteral("#f4ed75")));
    appearance.setColor(4, QColor(QStringLiteral("#FFFFFF")));
    appearance.setColor(5, QColor(QStringLiteral("#FFFFFF")));
}

void BookContainerViewController::bindUI()
{
    m_subscriptions.clear();
    QPointer<BookContainerViewController> self(this);
    if (readerViewModel) {
        readerViewModel->continuousScrollingIsOn().sink([self](bool on) {
            if (!self)
                return;
            self->updatePageButtons();
            self->progressIndicatorVC()->animate(false);
            self->m_showPageToast = on;
        }).store(m_subscriptions);
    }
    if (tessellorBookVC) {
        connect(tessellorBookVC, &tessellor::ViewerBookViewController::placeholderShown, this,
                &BookContainerViewController::endLoadFrameHold, Qt::UniqueConnection);
        connect(tessellorBookVC, &tessellor::ViewerBookViewController::bottomScrollBarHeightChanged, this,
                &BookContainerViewController::layoutChildren, Qt::UniqueConnection);
        layoutChildren();
    }
    if (auto *bridge = bookReaderDelegate.data()) {
        bridge->navigatedLocations().sinkTo(this, &BookContainerViewController::updatePageButtons).store(m_subscriptions);
        bridge->didStartLoadingPage.publisher().sinkTo(this, &BookContainerViewController::pageLoadStarted).store(m_subscriptions);
        bridge->didFinishLoadingPage.publisher().sinkTo(this, &BookContainerViewController::pageLoadFinished).store(m_subscriptions);
        if (tessellorBookVC && tessellorBookVC->appearance())
            tessellorBookVC->appearance()->setColor(8, QColor(QStringLiteral("#f4ed75")));
        bridge->customizeAppearanceSubject.publisher().sink([](tessellor::QNAppearance *appearance) {
            if (appearance)
                customizeAppearance(*appearance);
        }).store(m_subscriptions);
        bridge->scrolledLocations().sink([self](const BookLocation &) {
            if (self && self->initialPageLoaded.value() && (self->m_pageIsAtTop || self->m_contentIsShorterThanPage))
                self->updatePageButtons();
        }).store(m_subscriptions);
        bridge->didScrollToStartSubject.publisher().sink([self](bool atStart) {
            if (!self || self->m_pageIsLoading)
                return;
            self->m_pageIsAtTop = atStart;
            self->m_contentIsShorterThanPage = false;
            self->updatePageButtons();
        }).store(m_subscriptions);
        bridge->didScrollToEndSubject.publisher().sink([self](const std::tuple<bool, bool> &end) {
            if (!self)
                return;
            self->m_pageIsAtBottom = std::get<0>(end);
            self->m_contentIsShorterThanPage = std::get<1>(end);
            self->updatePageButtons();
            if (self->m_contentIsShorterThanPage) {
                // A watcher that exists already keeps watching.
                if (!self->m_watcher) {
                    self->m_watcher = std::make_unique<ScrollLimitWatcher>(self->m_contentsView);
                    self->m_watcher->subject.publisher()
                        .filter([](const OverscrollEdge &edge) { return edge.kind == OverscrollEdge::Kind::noScrollRange; })
                        .throttle(std::chrono::milliseconds(300), base::ThrottleKeep::latest)
                        .sinkTo(self.data(), &BookContainerViewController::updatePageButtons)
                        .store(self->m_watcherSubscriptions);
                }
            } else {
                self->m_watcherSubscriptions.clear();
                self->m_watcher.reset();
            }
        }).store(m_subscriptions);
        bridge->pageLoadFailedSubject.publisher().sink([self](const std::tuple<BookLocation, QString> &failure) {
            if (self)
                self->showPageLoadFailure(std::get<0>(failure).getCFI(), std::get<1>(failure));
        }).store(m_subscriptions);
    }
    m_backButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->turnPage(false);
    }).store(m_subscriptions);
    m_forwardButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->turnPage(true, true);
    }).store(m_subscriptions);
    // A book view that finished its first page before the binding (a PDF
    // shows its page at once) gets its stored zoom now.
    if (tessellorBookVC && !tessellorBookVC->isLoading() && tessellorBookVC->currentLocation() && !m_defaultSizeSet) {
        m_defaultSizeSet = true;
        setDefaultSizeState();
        QTimer::singleShot(500, this, [self] {
            if (self && !self->initialPageLoaded.value())
                self->initialPageLoaded.send(true);
        });
    }
}

void BookContainerViewController::tearDown()
{
    m_subscriptions.clear();
    endLoadFrameHold();
    if (tessellorBookVC) {
        disconnect(tessellorBookVC, &tessellor::ViewerBookViewController::placeholderShown, this,
                   &BookContainerViewController::endLoadFrameHold);
        disconnect(tessellorBookVC, &tessellor::ViewerBookViewController::bottomScrollBarHeightChanged, this,
                   &BookContainerViewController::layoutChildren);
    }
    tessellorBookVC = nullptr;
    bookViewModel = nullptr;
    readerViewModel = nullptr;
    readerCoordinator = nullptr;
    navBarVC = nullptr;
    pageNavigator = nullptr;
    bookReaderDelegate = nullptr;
}

void BookContainerViewController::pageLoadStarted()
{
    // A section that loads in place of one shown: the window keeps its frame
    // (the page left, the bar, the slider) until the book view shows the new
    // one, or covers the page because it takes longer. What the key or the
    // click changed meanwhile (the slider's place, the page buttons) is drawn
    // with the page it brings, in one frame, and the GUI thread is free for
    // the section's load (each frame of a window with a page in it is
    // composed anew, tens of milliseconds on a software renderer).
    // (Not for a book in a tab behind another: the window shows that one.)
    if (m_defaultSizeSet && !m_loadFrames && isViewLoaded() && tessellorBookVC && tessellorBookVC->isLoading()
        && tessellorBookVC->view() && tessellorBookVC->view()->isVisible())
        m_loadFrames = std::make_unique<WindowFrameHold>(view()->window(), loadFramesHeldMs);
    m_pageIsLoading = true;
    m_pageIsAtTop = false;
    m_pageIsAtBottom = false;
    updatePageButtons();
    m_beginDate = QDateTime::currentDateTimeUtc();
    startProgressTimer();
}

void BookContainerViewController::startProgressTimer()
{
    m_timer.stop();
    if (!m_showPageToast)
        m_timer.start(1000);
}

void BookContainerViewController::progressTimerFired()
{
    m_timer.stop();
    if (m_showPageToast)
        return;
    if (!m_progressView->isVisible()) {
        progressIndicatorVC()->setVisible(true);
        progressIndicatorVC()->startAnimation();
    }
}

void BookContainerViewController::endLoadFrameHold()
{
    // (The hold's end draws the window's next frame: all that changes with
    // the report of the section shown goes into that frame.)
    m_loadFrames.reset();
}

void BookContainerViewController::pageLoadFinished()
{
    endLoadFrameHold();
    m_timer.stop();
    if (!m_showPageToast)
        progressIndicatorVC()->animate(false);
    if (!initialPageLoaded.value()) {
        QPointer<BookContainerViewController> self(this);
        QTimer::singleShot(500, this, [self] {
            if (self && !self->initialPageLoaded.value())
                self->initialPageLoaded.send(true);
        });
    }
    if (m_beginDate) {
        const double seconds = m_beginDate->msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
        const QString id = bookViewModel && !bookViewModel->id().isEmpty() ? bookViewModel->id()
                                                                              : QStringLiteral("nil");
        dependency<AnalyticsClient>().log(AnalyticsEvent::page_load_avg_speed,
                                          { { QStringLiteral("page_speed"), QString::number(seconds) },
                                            { QStringLiteral("fqid"), id } });
        m_beginDate.reset();
    }
    m_pageIsLoading = false;
    if (!m_defaultSizeSet) {
        m_defaultSizeSet = true;
        setDefaultSizeState();
    }
}

void BookContainerViewController::setDefaultSizeState()
{
    if (!readerViewModel) {
        PM_LOG(QStringLiteral("ReaderCoordinator:start - readerViewModel nil"));
        return;
    }
    auto *engine = readerViewModel->navigationProtocol();
    if (!engine)
        return;
    const auto state = bookState.lock();
    bool applied = false;
    if (engine->canScale() && state) {
        if (const auto scale = state->getScale()) {
            readerViewModel->setScale(*scale);
            applied = true;
        }
    }
    bool fittedWidth = false;
    if (engine->canFitToWidth() && state && state->getFitWidth().value_or(false)) {
        readerViewModel->fitToWidth();
        fittedWidth = true;
    }
    if (engine->canFitToHeight() && state && state->getFitHeight().value_or(false))
        readerViewModel->fitToHeight();
    else if (!applied && !fittedWidth && engine->canFitToHeight())
        readerViewModel->fitToHeight();
}

QString BookContainerViewController::sectionTitle(const tessellor::BookViewLocation &location) const
{
    const auto &cfi = location.cfi();
    if (!tessellorBookVC || !cfi)
        return {};
    const QList<tessellor::BookSpineItem> spine = tessellorBookVC->source().spine();
    if (cfi->spineIndex() < 0 || cfi->spineIndex() >= spine.size())
        return {};
    // The first contents entry that points into the section.
    const QString &path = spine.at(cfi->spineIndex()).path;
    for (const tessellor::BookTarget &entry : tessellorBookVC->source().contents()) {
        if (entry.path == path && !entry.text.trimmed().isEmpty())
            return entry.text.simplified();
    }
    return {};
}

void BookContainerViewController::showPageLoadFailure(const QString &cfi, const QString &error)
{
    PM_LOG(QStringLiteral("Page load failed at ") + cfi + QStringLiteral(": ") + error);
    QString description = tr("The page failed to load");
    if (bookViewModel && tessellorBookVC) {
        // The printed page's label, or in a book without page labels the
        // title the contents give the section; without either the sheet
        // says no more than that the page failed.
        const auto location = tessellor::BookViewLocation::fromCfi(cfi);
        QString page = location ? tessellorBookVC->pageLabel(*location) : QString();
        if (page.isEmpty() && location) {
            const QString title = sectionTitle(*location);
            if (!title.isEmpty())
                page = QStringLiteral("\u201c") + title + QStringLiteral("\u201d");
        }
        if (!page.isEmpty())
            description = tr("Page %1 failed to load").arg(page);
    }
    const QString title = tr("Page load failed");
    emit pageLoadFailed(title, description);
    QPointer<QWidget> window = m_theView ? m_theView->window() : nullptr;
    QTimer::singleShot(0, this, [window, title, description] { presentError(window.data(), title, description); });
}

void BookContainerViewController::applyContentMode(int mode)
{
    m_theView->setBackgroundColor(QColor(QString::fromLatin1(tessellor::QNBookContentControls::pageColor(mode))));
    setUpPageButtons(mode);
    if (tessellorBookVC)
        tessellorBookVC->refreshPlaceholder();
}

void BookContainerViewController::setIsPaginated(bool paginated)
{
    m_isPaginated = paginated;
    if (paginated)
        setButtonsHidden(true, true);
    if (pageNavigator)
        pageNavigator->setIsPaginated(paginated);
}

void BookContainerViewController::setUpPageButtons(int mode)
{
    const bool night = mode == 1;
    const QColor background(night ? QStringLiteral("#343538") : QStringLiteral("#FFFFFF"));
    const QColor foreground(night ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000"));
    const struct { ButtonWithImageSpace *button; const char *label; const char *tooltip; } buttons[] = {
        { m_forwardButton, "Next", "Next Page" },
        { m_backButton, "Previous", "Previous Page" },
    };
    for (const auto &b : buttons) {
        b.button->setText(tr(b.label));
        b.button->setToolTip(tr(b.tooltip));
        b.button->setAccessibleName(tr(b.label));
        b.button->setAccessibleDescription(tr(b.tooltip));
        b.button->textColor = foreground;
        b.button->mouseOverTextColor = foreground;
        b.button->mouseOffBackgroundColorSaved = background;
        b.button->setBackgroundColor(background);
        b.button->setBorderColor(foreground);
        b.button->setBorderWidth(1);
        b.button->setCornerRadius(8);
        b.button->update();
    }
}

void BookContainerViewController::updatePageButtons()
{
    if (!tessellorBookVC || !bookViewModel || !bookViewModel->book())
        return;
    if (bookViewModel->book()->contentKind() == tessellor::QNContentKind::epub)
        updatePageButtonVisibility(m_contentIsShorterThanPage);
    else
        setButtonsHidden(true, true);
}

void BookContainerViewController::updatePageButtonVisibility(bool shorter)
{
    bool hidePrevious = true;
    bool hideNext = true;
    if (m_isPaginated || (tessellorBookVC && tessellorBookVC->isShowingFixedLayoutPages())) {
        // Pages turn by the keys and the bar; nothing is drawn over them.
        hidePrevious = hideNext = true;
    } else if (shorter) {
        // A page that cannot scroll (or a section that failed to load)
        // offers both ways on, but only those that lead somewhere: no
        // Previous on the book's first section, no Next on its last.
        hidePrevious = !(tessellorBookVC && tessellorBookVC->hasPreviousPage());
        hideNext = !(tessellorBookVC && tessellorBookVC->hasNextPage());
    } else {
        if (m_pageIsAtTop)
            hidePrevious = !(tessellorBookVC && tessellorBookVC->hasPreviousPage());
        if (m_pageIsAtBottom)
            hideNext = !(tessellorBookVC && tessellorBookVC->hasNextPage());
    }
    if (m_backButton->isHidden() == hidePrevious && m_forwardButton->isHidden() == hideNext)
        return;
    m_hideButtonsTimer.stop();
    setButtonsHidden(hidePrevious, hideNext);
    if (shorter) {
        m_hideButtonsTimer.start();
        TESSELLOR_STAGE << "page buttons shown, hidden again in " << m_hideButtonsTimer.interval() << " ms";
    }
}

void BookContainerViewController::setButtonsHidden(bool hidePrevious, bool hideNext)
{
    m_backButton->setVisible(!hidePrevious);
    m_forwardButton->setVisible(!hideNext);
    if (!hidePrevious)
        m_backButton->raise();
    if (!hideNext)
        m_forwardButton->raise();
}

void BookContainerViewController::hideButtons()
{
    // The benchmarks tell a page's own settling apart from this timer's
    // change by the mark.
    if (!m_backButton->isHidden() || !m_forwardButton->isHidden())
        TESSELLOR_STAGE << "page buttons hidden by their timer";
    setButtonsHidden(true, true);
}

void BookContainerViewController::setSizerStates(SplitterSizability leading, SplitterSizability trailing)
{
    m_leadingState = leading;
    m_trailingState = trailing;
    if (AccessibilitySettings::instance().isFullKeyboardAccessEnabled()) {
        m_leadingSizerView->setVisible(leading != SplitterSizability::none);
        m_trailingSizerView->setVisible(trailing != SplitterSizability::none);
        m_hiddenLeadingSizerView->setVisible(m_leadingSizerView->isVisible() || leading != SplitterSizability::none);
    } else {
        m_leadingSizerView->setVisible(false);
        m_trailingSizerView->setVisible(false);
        m_hiddenLeadingSizerView->setVisible(false);
    }
}

QCoro::Task<bool> BookContainerViewController::adjustPanelWidth(bool leading, bool grow, double by)
{
    const SplitterSizability state = leading ? m_leadingState : m_trailingState;
    QPointer<ReaderPanels> panels = bookPanelsCoordinator;
    if (state == SplitterSizability::none || !panels)
        co_return false;
    // `leading` names the divider at the left edge of the book, `grow` a
    // move towards the window's left edge.
    const bool changed = co_await panels->adjustPanelWidth(leading, grow, by);
    co_return changed;
}

void BookContainerViewController::sizerArrow(bool leading, bool held, bool grow)
{
    double step = 1;
    if (held) {
        if (!m_repeatTimer.isActive())
            m_repeatTimer.start();
        step = m_increment;
    } else {
        m_increment = 1.0;
        m_repeatTimer.stop();
    }
    QPointer<BookContainerViewController> self(this);
    [](QPointer<BookContainerViewController> self, bool side, bool grow, double step) -> QCoro::Task<> {
        const bool changed = co_await self->adjustPanelWidth(side, grow, step);
        if (!changed)
            QApplication::beep();
    }(self, leading != m_isRtoL, grow, step);
}

void BookContainerViewController::sizerLeftArrow(bool leading, bool held)
{
    sizerArrow(leading, held, true);
}

void BookContainerViewController::sizerRightArrow(bool leading, bool held)
{
    sizerArrow(leading, held, false);
}

void BookContainerViewController::viewWillAppear()
{
    if (tessellorBookVC)
        tessellorBookVC->viewWillAppear();
}

void BookContainerViewController::viewDidAppear()
{
    if (tessellorBookVC)
        tessellorBookVC->viewDidAppear();
}

void BookContainerViewController::viewWillDisappear()
{
    if (readerCoordinator)
        readerCoordinator->closePopups();
    if (tessellorBookVC)
        tessellorBookVC->viewWillDisappear();
}

void BookContainerViewController::viewDidDisappear()
{
    if (tessellorBookVC)
        tessellorBookVC->viewDidDisappear();
    if (navBarVC)
        navBarVC->viewDidDisappear();
}

} // namespace pagemoor
