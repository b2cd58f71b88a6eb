#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>

namespace tessellor {

class SectionPage;

// Whether a page's view holds the engine's frame of the page's newest
// layout. The page is asked to draw that frame and answers once the engine's
// compositor has taken it; the view gets it some time after (its tiles, then
// the compositor), so the view's own renders are watched after the answer.
//
// Shown (`await`): the frame carries a mark, one pixel in the page's top left
// corner of a colour chosen here, and the view's surface is read until it
// holds it, within the longest waits; then `due` (also when the waits run
// out). Under the shown page (`watch`): no mark; the view holds the frame
// once it has rendered nothing new for a while after the answer.
class FrameWatch : public QObject
{
    Q_OBJECT
public:
    explicit FrameWatch(SectionPage &page);

    // Asks for the frame of the newest layout, marked in a shade of
    // `ground`; a wait under way goes on with its longest wait.
    void await(const QColor &ground);
    bool isAwaiting() const { return m_awaiting; }
    // The page drew the frame awaited or watched.
    bool isPageFramed() const { return m_pageFramed; }
    // The frame counts as awaited and drawn (a page raised that held it).
    void takeAsDrawn();
    void stop();

    void watch();
    // The view holds the frame watched.
    bool isHeld() const { return m_held; }
    // The frame watched is to be drawn anew (another layout, another
    // section, or none).
    void forget();

    // The page's answer for the frame numbered `serial`, `marked` when it
    // drew the mark asked for.
    void onPageFramed(int serial, bool marked);

    // The longest waits of a shown page: from the first layout's report,
    // and after the page's answer.
    static constexpr int frameWaitMs = 150;
    static constexpr int swapWaitMs = 50;
    static constexpr int markRetryMs = 8;
    // The view's quiet that tells it holds a watched frame.
    static constexpr int quietMs = 120;

signals:
    // The page awaited shows now: its view holds the frame, or the waits
    // ran out.
    void due();

private:
    // The colour of the mark the page draws in the frame numbered `serial`.
    QColor markOf(int serial) const;
    bool viewHoldsMark() const;
    // Once the page drew its frame: the view's window renders once more, and
    // `onDrawn` hears of that render and of each after it.
    void watchRenders(void (FrameWatch::*onDrawn)());
    void onShownViewRendered();
    void onWatchedViewRendered();

    SectionPage &m_page;
    int m_serial = 0;
    bool m_pageFramed = false;
    QMetaObject::Connection m_renders;
    // Shown.
    bool m_awaiting = false;
    bool m_marked = false;
    QColor m_ground;
    QTimer m_frameWait;
    QTimer m_swapWait;
    QTimer m_markRetry;
    // Watched.
    bool m_watching = false;
    bool m_held = false;
    QTimer m_quiet;
};

} // namespace tessellor
