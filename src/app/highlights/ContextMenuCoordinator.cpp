/*
 * Decides when the menu for a text selection or a highlight opens in the book view, and where.
 * Queued requests are reduced to one by takeAction(), and showContextMenu() then delays it, shows
 * it at once or waits for the selection's text, which arrives in onComplete(). Both showing paths
 * end in configureAndPlace(), which fills the single reused menu controller and positions it. The
 * current menu location is shared by placing, hiding and dismissing, and dismissMenu() is where it
 * is given up.
 */
#include "app/highlights/ContextMenuCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/shell/popups/PopupWindows.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>

namespace pagemoor {

ContextMenuCoordinator::ContextMenuCoordinator(tessellor::ViewerBookViewController *tessellorBookVC,
                                               HighlightersCoordinator *highlightersCoordinator,
                                               HighlighterListViewModel *highlighterListViewModel, QObject *parent)
    : QObject(parent)
    , m_tessellorBookVC(tessellorBookVC)
    , m_highlightersCoordinator(highlightersCoordinator)
    , m_highlighterListViewModel(highlighterListViewModel)
{
    // Both timers are single shot, so starting one again restarts its wait. This one gets its
    // interval at each start, the other has a fixed 500 ms.
    m_pendingTimer.setSingleShot(true);
    connect(&m_pendingTimer, &QTimer::timeout, this, &ContextMenuCoordinator::takeAction);
    m_delayedShow.setSingleShot(true);
    m_delayedShow.setInterval(500);
    connect(&m_delayedShow, &QTimer::timeout, this, &ContextMenuCoordinator::delayedShowContextMenu);
}

ContextMenuCoordinator::~ContextMenuCoordinator()
{
    if (m_menuLocation)
        m_menuLocation->popupWasDismissed();
}

// Splitting handles blanks and tabs, trimming the other white space: a lone line break survives
// the split but trims to nothing, so it is no word. Punctuation such as "-" does count.
bool ContextMenuCoordinator::hasWord(const QString &text)
{
    if (text.isEmpty())
        return false;
    return !text.split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts).isEmpty()
        && !text.trimmed().isEmpty();
}

void ContextMenuCoordinator::bindActiveHighlighter()
{
    if (!m_highlighterListViewModel)
        return;
    // Dropping the earlier subscription first lets this be called again without handling each
    // change twice.
    m_activeHighlighterSubscriptions.clear();
    QPointer<ContextMenuCoordinator> self(this);
    base::combineLatest(m_highlighterListViewModel->activeHighlighter.publisher(),
                        m_highlighterListViewModel->myHighlighters.publisher())
        .sink([self](const std::tuple<HighlighterRef, OrderedHighlighters> &pair) {
            if (!self)
                return;
            const auto &[active, mine] = pair;
            self->m_activeHighlighter = active;
            QList<HighlighterRef> ordered;
            if (active)
                ordered.append(active);
            // The active highlighter leads and is not repeated: with B active and A, B, C in the
            // list, the result is B, A, C. GUIDs are compared because two objects may stand for
            // the same highlighter.
            for (const auto &highlighter : mine.list())
                if (!active || highlighter->getGUID() != active->getGUID())
                    ordered.append(highlighter);
            self->m_highlighters = ordered;
            if (self->m_highlightersCoordinator)
                self->m_highlightersCoordinator->highlighterCount = int(ordered.size());
        })
        .store(m_activeHighlighterSubscriptions);
}

bool ContextMenuCoordinator::showsHighlightMenu() const
{
    return m_contextMenuViewController && m_contextMenuViewController->highlightPopupShowing()
        && m_contextMenuViewController->highlight() != nullptr;
}

void ContextMenuCoordinator::takeAction()
{
    // The queue can already be empty when the timer fires, since delayedShowContextMenu() also
    // drains it.
    if (pendingShowContextMenu.isEmpty())
        return;
    // Of one click's requests the last selection wins, else the first highlight.
    PendingMenuRequest chosen = pendingShowContextMenu.first();
    for (const auto &request : pendingShowContextMenu)
        if (request.range)
            chosen = request;
    // The queue is emptied before the menu is shown, so a request added while showing is kept for
    // the next round. The chosen request is a copy and survives this.
    pendingShowContextMenu.clear();
    showContextMenu(chosen);
}

// Each call restarts the wait, so requests arriving within the system's double-click interval are
// judged together.
void ContextMenuCoordinator::startDoubleClickTimer()
{
    m_pendingTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void ContextMenuCoordinator::delayedShowContextMenu()
{
    if (!m_locationForMenu)
        return;
    // The request goes back with its delay flag off, otherwise showContextMenu() would postpone it
    // again. Being last in the queue, it wins whenever it has a range.
    pendingShowContextMenu.append({ *m_locationForMenu, nullptr, m_rangeForMenu, false });
    takeAction();
}

// The controller is built once and reused, so the values set here, the parent window among them,
// are taken at the first menu. Deck titles and the flashcard callback are handed over at each
// configureAndPlace() instead.
void ContextMenuCoordinator::ensureMenuView()
{
    if (m_contextMenuViewController)
        return;
    m_contextMenuViewController = std::make_unique<ContextMenuViewController>();
    m_contextMenuViewController->view();
    m_contextMenuViewController->tessellorBookVC = m_tessellorBookVC;
    m_contextMenuViewController->highlightersCoordinator = m_highlightersCoordinator;
    m_contextMenuViewController->contextMenuCoordinator = this;
    m_contextMenuViewController->parentWindow = parentWindow;
    if (configureMenuView)
        configureMenuView(m_contextMenuViewController.get());
}

void ContextMenuCoordinator::showContextMenu(const PendingMenuRequest &request)
{
    // A second delayed request replaces the first and restarts the 500 ms.
    if (request.showAfterDelay) {
        m_locationForMenu = request.location;
        m_rangeForMenu = request.range;
        m_delayedShow.start();
        return;
    }
    m_hidingForInteraction = false;
    if (!m_tessellorBookVC)
        return;
    // The location must be stored before configureAndPlace(), because the positioning reads it
    // from the member. Clearing the pending entry below keeps text asked for by an earlier request
    // from opening this menu.
    m_menuLocation = request.location;
    ensureMenuView();
    m_contextMenuPending.reset();
    if (request.location.targetRect.isNull()) {
        configureAndPlace(request.highlight, request.location, request.range, std::nullopt);
    } else if (request.highlight) {
        const QString text = request.highlight->collection->getSelectionText(request.highlight->token);
        if (!hasWord(text))
            return;
        configureAndPlace(request.highlight, request.location, request.range, text);
    } else {
        // The pending entry is recorded before the text is requested, so that onComplete() finds
        // it however soon the answer comes.
        m_contextMenuPending = ContextMenuPending { request.location, nullptr, request.range };
        m_tessellorBookVC->getSelectionTextAsync(this);
    }
    request.location.setDelegate(this);
}

void ContextMenuCoordinator::onComplete(const QString &text, const tessellor::QNTaskError &error)
{
    // Without a pending entry the menu was dismissed or replaced while the text was on its way,
    // and the answer is ignored.
    if (!error.noError() || !m_contextMenuPending)
        return;
    const ContextMenuPending pending = *m_contextMenuPending;
    m_contextMenuPending.reset();
    if (!hasWord(text))
        return;
    configureAndPlace(pending.highlight, pending.location, pending.range, text);
}

void ContextMenuCoordinator::configureAndPlace(const std::shared_ptr<HighlightItem> &highlight,
                                               const tessellor::QNPopupMenuLocation &location,
                                               const std::optional<tessellor::QNBookTextRange> &range,
                                               const std::optional<QString> &text)
{
    if (m_contextMenuViewController) {
        m_contextMenuViewController->flashcardDeckTitles = flashcardDeckTitles;
        m_contextMenuViewController->createFlashcard = createFlashcard;
        m_contextMenuViewController->configure(highlight, location, range, text, m_activeHighlighter, m_highlighters);
    }
    updateMenuPosition();
}

QPointF ContextMenuCoordinator::menuOrigin(const QRectF &target, double height, const QRectF &screen)
{
    // Below the text; above it when the screen ends first.
    double y = target.bottom() + 4;
    // With a screen bottom of 900 and a height of 300, a target from 100 to 120 gets y = 124. A
    // target from 680 to 700 would end at 1004, so the menu goes above it, at 680 - 300 - 4 = 376.
    if (y + height > screen.bottom())
        y = target.top() - height - 4;
    return { target.left(), y };
}

void ContextMenuCoordinator::placeMenu(const QRectF &rect)
{
    if (!m_contextMenuViewController || !m_menuLocation)
        return;
    QWidget *view = m_menuLocation->view;
    // The height is read at each placement, after configure() has run, as it decides whether the
    // menu fits below the text.
    const double height = m_contextMenuViewController->totalSize();
    QPointF origin;
    if (view && view->window()) {
        const QPoint topLeft = view->mapToGlobal(rect.topLeft().toPoint());
        const QRectF global(topLeft, rect.size());
        QScreen *screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
        // If no screen is known, a huge rectangle stands in, so the menu normally stays below the
        // text.
        origin = menuOrigin(global, height, screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 1e6, 1e6));
    } else {
        origin = QPointF(rect.left() + 0.5 * rect.width(), rect.bottom());
    }
    m_contextMenuViewController->showPopup(origin);
}

void ContextMenuCoordinator::updateMenuPosition()
{
    if (!m_menuLocation || !m_menuLocation->menuIsVisible())
        return;
    placeMenu(m_menuLocation->targetRect);
}

// The popup is made transparent rather than closed. While the flag is set, contextMenuClosed()
// ignores a close, so the selection survives the interaction.
void ContextMenuCoordinator::hideMenuForInteraction()
{
    m_hidingForInteraction = true;
    if (m_contextMenuViewController && m_contextMenuViewController->highlightPopup()
        && m_contextMenuViewController->highlightPopup()->window())
        m_contextMenuViewController->highlightPopup()->window()->setWindowOpacity(0.0);
}

void ContextMenuCoordinator::showMenuWithUpdatedTargetRect(const QRectF &rect)
{
    m_hidingForInteraction = false;
    if (!m_menuLocation)
        return;
    if (m_contextMenuViewController && m_contextMenuViewController->highlightPopup()
        && m_contextMenuViewController->highlightPopup()->window())
        m_contextMenuViewController->highlightPopup()->window()->setWindowOpacity(1.0);
    placeMenu(rect);
}

void ContextMenuCoordinator::dismissMenu()
{
    m_delayedShow.stop();
    m_rangeForMenu.reset();
    m_locationForMenu.reset();
    // A menu still waiting for its text stays away when the text comes.
    m_contextMenuPending.reset();
    if (m_menuLocation)
        m_menuLocation->popupWasDismissed();
    // The location is given up before closeMenu(). Should closing lead back here through
    // contextMenuClosed(), the nested call finds no location and does not report the dismissal
    // twice.
    m_menuLocation.reset();
    m_hidingForInteraction = false;
    if (m_contextMenuViewController && m_contextMenuViewController->highlightPopupShowing()) {
        m_contextMenuViewController->closeMenu();
        // A popup dismissed while hidden for interaction would otherwise stay fully transparent.
        if (auto *popup = m_contextMenuViewController->highlightPopup()) {
            popup->setNeverResign(false);
            if (popup->window())
                popup->window()->setWindowOpacity(1.0);
        }
    }
}

void ContextMenuCoordinator::contextMenuClosed()
{
    if (m_hidingForInteraction)
        return;
    PM_LOG(QStringLiteral("selection menu closed: the selection is cleared"));
    if (m_tessellorBookVC)
        m_tessellorBookVC->clearTextSelection();
    m_contextMenuPending.reset();
    dismissMenu();
}

} // namespace pagemoor
