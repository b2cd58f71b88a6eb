#pragma once

#include "app/reader/BookReaderDelegate.h"
#include "app/reader/KeyboardPageTurnQueue.h"
#include "base/Reactive.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BookViewModel;
class ReaderViewModel;
class WindowFrameHold;

// One printed-page label of the book and the place where its page begins.
using NavBarPageLabel = std::pair<QString, OptionalLocation>;

// The control that started a run of page turns; keyboard focus goes back to it.
enum class PageTurnTrigger { slider, previousButton, nextButton, selectPage };

// The one owner of page navigation in a reader window. The page keys of the
// book, the menu's Previous and Next Page, the navigation bar's buttons, the
// slider's arrow keys, the typed page and the page buttons beside a scrolled
// book all ask it; none of them turns a page itself. It turns one page at a
// time (turns asked for meanwhile are counted and follow in order), steps by
// printed page in a scrolled book that has page labels, keeps the place the
// reader last reported with its page label, and tells the control that
// started a run when the run is over. GUI thread only; every link is weak.
class PageNavigator : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageLabelChangeMs = 1000;
    // The window's frames wait for a turn's or a jump's report, and then for
    // the page's view to draw the page it reported, however long a busy
    // machine takes over them; a page that answers neither this long (its
    // renderer stuck) lets them go. The reader's next key or click lets them
    // go at once.
    static constexpr int turnReportHeldMs = 10000;
    static constexpr int turnFrameHeldMs = 10000;

    struct Links
    {
        QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
        QPointer<BookViewModel> bookViewModel;
        QPointer<ReaderViewModel> readerViewModel;
        QPointer<BookReaderDelegate> bookReaderDelegate;
    };

    explicit PageNavigator(Links links, QObject *parent = nullptr);
    ~PageNavigator() override;

    // One page on or back. `trigger` is the control to give the keyboard back
    // to when the run is over; none for a key of the book or a menu command,
    // which leave the keyboard where it is.
    void turn(bool forward, std::optional<PageTurnTrigger> trigger = std::nullopt);
    // Straight to the book view's next or previous page, past the page labels
    // (the buttons beside a scrolled book).
    void turnPastLabels(bool forward);
    // Goes to the page with this printed label (the page field, "Go to Page...").
    // False when the book has no such page: nothing happens then.
    bool goToPageLabel(const QString &label, std::optional<PageTurnTrigger> trigger = std::nullopt);

    // Calls `shown` once the window shows the place of the turn or the jump
    // under way, with all that its report changed (its frames held meanwhile
    // end); at once when none is held for.
    void whenMoveShown(std::function<void()> shown);

    // The book's printed pages; the place shown is looked up again in them.
    void setPageLabels(const QList<NavBarPageLabel> &labels);
    const QList<NavBarPageLabel> &pageLabels() const { return m_pageLabels; }
    // The place the reader last reported, its page label and that label's index.
    const OptionalLocation &currentLocation() const { return m_currentLocation; }
    const QString &currentLabel() const { return m_currentLabel; }
    std::optional<int> pageLabelIndex() const { return m_pageLabelIndex; }

    void setIsPaginated(bool paginated) { m_isPaginated = paginated; }
    bool isPaginated() const { return m_isPaginated; }
    bool continuousScrollOn() const { return m_continuousScrollOn; }
    bool pageIsAtBottom() const { return m_pageIsAtBottom; }
    // A step by page label was made within the last second.
    bool isPageLabelChange() const { return m_isPageLabelChange; }
    const KeyboardPageTurnQueue<PageTurnTrigger> *turnQueue() const { return m_queue.get(); }

    // The place shown changed (`navigated`: the reader went there, rather
    // than scrolled there); the label is the place's printed page.
    base::PassthroughSubject<std::tuple<BookLocation, QString, bool>> placeShown;
    // The book's page labels changed (the place was looked up in them again).
    base::PassthroughSubject<base::Unit> pageLabelsChanged;
    // Continuous scrolling was switched on or off.
    base::PassthroughSubject<base::Unit> scrollingChanged;
    // A page is about to turn (the bar holds "Back to mark" back meanwhile).
    base::PassthroughSubject<base::Unit> willTurn;
    // A run of turns is over: this control takes the keyboard back.
    base::PassthroughSubject<PageTurnTrigger> runFinished;
    // A typed page label for the reader to go to.
    base::CurrentValueSubject<QString> goToPageRequests { QString() };

private:
    void bind();
    void locate(const BookLocation &location);
    // One turn of the queue; false when it led to no navigation.
    bool performTurn(bool forward, bool force);
    bool pageLabelStep(bool forward, bool force);
    // Holds the window's frames from a turn's or a jump's start until the
    // page it brings is drawn.
    void holdFramesForMove();
    void logJump(bool forward);

    Links m_links;
    std::unique_ptr<KeyboardPageTurnQueue<PageTurnTrigger>> m_queue;
    QList<NavBarPageLabel> m_pageLabels;
    OptionalLocation m_currentLocation;
    QString m_currentLabel;
    std::optional<int> m_pageLabelIndex;
    // The page a label step went to, while its reports may still be coming.
    std::optional<int> m_labelStepTarget;
    // The last page a step by label went to, until another step.
    std::optional<int> m_lastLabelStep;
    bool m_isPageLabelChange = false;
    bool m_isPaginated = false;
    bool m_continuousScrollOn = false;
    bool m_pageIsAtTop = false;
    bool m_pageIsAtBottom = false;
    QTimer m_resetPageLabelChangeTimer;
    // The window's frames from a turn's or a jump's start until its page is drawn.
    std::unique_ptr<WindowFrameHold> m_turnFrames;
    // Called with the report of the section being loaded.
    std::function<void()> m_whenLoadShown;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
