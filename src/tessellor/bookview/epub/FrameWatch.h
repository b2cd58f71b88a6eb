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
// The frame carries a mark, one pixel in the page's top left corner of a
// colour chosen here, and the view's surface is read until it holds it.
// Shown (`await`): once the page answered, within a short wait for the view;
// then `due`. The page's answer itself is waited for as long as it takes:
// shown before it, the view would show the frame before (the section left,
// or this one before its layout), and the reader's own move shows the page at
// once anyway. Under the shown page (`watch`): the view holds the frame once
// its surface shows the mark, however long that takes; where the page could
// not draw the mark, once the view has rendered nothing new for a while after
// the answer.
class FrameWatch : public QObject
{
    Q_OBJECT
public:
    explicit FrameWatch(SectionPage &page);

    // Asks for the frame of the newest layout, marked in a shade of
    // `ground`; a wait under way goes on for that one.
    void await(const QColor &ground);
    bool isAwaiting() const { return m_awaiting; }
    // The page drew the frame awaited or watched.
    bool isPageFramed() const { return m_pageFramed; }
    // The frame counts as awaited and drawn (a page raised that held it).
    void takeAsDrawn();
    void stop();

    void watch(const QColor &ground);
    // The view holds the frame watched.
    bool isHeld() const { return m_held; }
    // The frame watched is to be drawn anew (another layout, another
    // section, or none).
    void forget();

    // The page's answer for the frame numbered `serial`, `marked` when it
    // drew the mark asked for.
    void onPageFramed(int serial, bool marked);

    // The longest wait of a shown page for its view after the page's answer.
    static constexpr int swapWaitMs = 50;
    static constexpr int markRetryMs = 8;
    // The view's quiet that tells it holds a watched frame drawn without the mark.
    static constexpr int quietMs = 120;

signals:
    // The page awaited shows now: its view holds the frame, or the wait for
    // the view after the page's answer ran out.
    void due();

private:
    // The colour of the mark the page draws in the frame numbered `serial`.
    QColor markOf(int serial) const;
    bool viewHoldsMark() const;
    // Asks the page for the frame of its newest layout, marked in a shade of `ground`.
    void ask(const QColor &ground);
    // Once the page drew its frame: the view's window renders once more, and
    // `onDrawn` hears of that render and of each after it.
    void watchRenders(void (FrameWatch::*onDrawn)());
    void onShownViewRendered();
    void onWatchedViewRendered();
    void onMarkRetry();

    SectionPage &m_page;
    int m_serial = 0;
    bool m_pageFramed = false;
    bool m_marked = false;
    QColor m_ground;
    QMetaObject::Connection m_renders;
    QTimer m_markRetry;
    // Shown.
    bool m_awaiting = false;
    QTimer m_swapWait;
    // Watched.
    bool m_watching = false;
    bool m_held = false;
    QTimer m_quiet;
};

} // namespace tessellor
