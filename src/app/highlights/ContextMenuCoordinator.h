#pragma once

#include "app/highlights/ContextMenuViewController.h"
#include "base/Reactive.h"

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/bookview/QNMenuInteractionDelegate.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"
#include "tessellor/core/QNTaskDelegateForString.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class HighlightItem;
class HighlighterListViewModel;
class HighlightersCoordinator;

// A menu the reader asks for: over a clicked highlight (with the highlight)
// or over a selection (with its range), at once or after a short delay.
struct PendingMenuRequest
{
    tessellor::QNPopupMenuLocation location;
    std::shared_ptr<HighlightItem> highlight;
    std::optional<tessellor::QNBookTextRange> range;
    bool showAfterDelay = false;
};

// The selection menu of one reader window. The reader queues a request for
// each selection or highlight click and asks it to act, at once or once a
// double click could have finished; of the requests of one click the last
// selection wins, else the first highlight. The menu is configured with the
// text it acts on (the highlight's at once, a selection's once the book
// view answers), the active highlighter and the user's highlighters, and
// hangs below its target (above it at the screen's bottom). The book view
// tells it to hide, move or dismiss the menu while the page moves. GUI thread only.
class ContextMenuCoordinator : public QObject,
                               public tessellor::QNMenuInteractionDelegate,
                               public tessellor::QNTaskDelegateForString
{
    Q_OBJECT
public:
    ContextMenuCoordinator(tessellor::ViewerBookViewController *tessellorBookVC,
                           HighlightersCoordinator *highlightersCoordinator,
                           HighlighterListViewModel *highlighterListViewModel, QObject *parent = nullptr);
    ~ContextMenuCoordinator() override;

    QPointer<QWidget> parentWindow;
    QList<PendingMenuRequest> pendingShowContextMenu;

    void bindActiveHighlighter();
    void takeAction();
    void startDoubleClickTimer();
    void showContextMenu(const PendingMenuRequest &request);
    void updateMenuPosition();
    void contextMenuClosed();

    // The menu view, made on the first immediate show.
    ContextMenuViewController *contextMenuViewController() const { return m_contextMenuViewController.get(); }
    // Set up the menu view once it is made (the window's hooks).
    std::function<void(ContextMenuViewController *)> configureMenuView;
    // Create Flashcard's decks and action, handed to the menu view at each
    // menu (ContextMenuViewController::flashcardDeckTitles, createFlashcard).
    std::function<QStringList()> flashcardDeckTitles;
    std::function<void(std::optional<int> deck, const QString &text)> createFlashcard;

    const HighlighterRef &activeHighlighter() const { return m_activeHighlighter; }
    const QList<HighlighterRef> &highlighters() const { return m_highlighters; }
    bool hidingForInteraction() const { return m_hidingForInteraction; }
    bool hasPendingText() const { return m_contextMenuPending.has_value(); }
    bool hasDelayedShow() const { return m_delayedShow.isActive(); }
    // The menu on the screen is that of a clicked highlight.
    bool showsHighlightMenu() const;

    // The book view's menu interaction.
    void hideMenuForInteraction() override;
    void showMenuWithUpdatedTargetRect(const QRectF &rect) override;
    void dismissMenu() override;
    // The book view's answer with the selected text.
    void onComplete(const QString &text, const tessellor::QNTaskError &error) override;

    // Whether a text has at least one word.
    static bool hasWord(const QString &text);
    // Where the menu of height `height` hangs for a target at `target`
    // (global coordinates): below it, or above it when below is off the screen.
    static QPointF menuOrigin(const QRectF &target, double height, const QRectF &screen);

private:
    void delayedShowContextMenu();
    void ensureMenuView();
    void configureAndPlace(const std::shared_ptr<HighlightItem> &highlight,
                           const tessellor::QNPopupMenuLocation &location,
                           const std::optional<tessellor::QNBookTextRange> &range, const std::optional<QString> &text);
    void placeMenu(const QRectF &rect);

    struct ContextMenuPending
    {
        tessellor::QNPopupMenuLocation location;
        std::shared_ptr<HighlightItem> highlight;
        std::optional<tessellor::QNBookTextRange> range;
    };

    QPointer<tessellor::ViewerBookViewController> m_tessellorBookVC;
    QPointer<HighlightersCoordinator> m_highlightersCoordinator;
    QPointer<HighlighterListViewModel> m_highlighterListViewModel;
    std::optional<ContextMenuPending> m_contextMenuPending;
    bool m_hidingForInteraction = false;
    std::optional<tessellor::QNPopupMenuLocation> m_menuLocation;
    HighlighterRef m_activeHighlighter;
    QList<HighlighterRef> m_highlighters;
    std::optional<tessellor::QNBookTextRange> m_rangeForMenu;
    std::optional<tessellor::QNPopupMenuLocation> m_locationForMenu;
    QTimer m_pendingTimer;
    QTimer m_delayedShow;
    std::unique_ptr<ContextMenuViewController> m_contextMenuViewController;
    base::CancellableSet m_activeHighlighterSubscriptions;
};

} // namespace pagemoor
