#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;
class QWindow;

namespace pagemoor {

// Holds the frames of a window on the screen: while held, its widgets are not
// drawn and nothing goes to the display; all that changed meanwhile is drawn
// in one frame as the hold ends. A window that holds GPU-drawn content is
// composed anew for every frame (tens of milliseconds of the GUI thread on a
// software renderer), so a view set up in many small steps, each one drawn,
// costs far more than the one frame that shows what they made.
//
// The hold ends when released or destroyed, after `longestMs`, at the
// person's next key, click or wheel anywhere in the application (not the one
// whose handling made the hold, passed on to the widget's parents), and when
// the window is exposed anew (what the display lost is drawn at once).
// Held with `Exposes::drawAndHoldOn`, an expose (the window moved, resized, uncovered)
// draws the window as it is then and the hold goes on; another window shown
// (a question, an error) ends it, so that the window behind it is drawn.
// A hold made on a window held already takes over from the earlier one.
// The expose the X server sends for the window's coming on the screen, which
// Qt has answered already by drawing the window as it mapped, is no expose
// anew: it neither ends the hold nor draws through it, even when it comes
// after the hold began (late, on a busy machine).
class WindowFrameHold : public QObject, private QAbstractNativeEventFilter
{
public:
    enum class Exposes { end, drawAndHoldOn };

    // Holds nothing unless `window` is a window shown on the screen.
    WindowFrameHold(QWidget *window, int longestMs, QObject *parent = nullptr, Exposes exposes = Exposes::end);
    ~WindowFrameHold() override;

    void release();
    // Ends the hold once a Qt Quick view inside `view` (a web page's view)
    // has drawn its next frame, or after `longestMs`, so that the window's
    // next frame shows that view as drawn now instead of its last picture.
    // Without such a view, ends it at once.
    void releaseAfterNextFrameOf(QWidget *view, int longestMs);
    // Counts from now on the frames that Qt Quick views inside `view` draw
    // (offscreen, while held), for `framesCounted()`.
    void countFramesOf(QWidget *view);
    int framesCounted() const { return m_framesCounted; }
    bool isHolding() const { return m_window != nullptr; }
    // Called once as the hold ends, however it ends (at once when it holds nothing).
    void whenEnded(std::function<void()> ended);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QTimer m_longest;
    Exposes m_exposes = Exposes::end;
    bool m_frameAsked = false;
    // Input ends the hold from the event loop's next turn on.
    bool m_inputEnds = false;
    // The display's request made as the hold began: its events up to it came
    // from before the hold.
    quint16 m_heldFromRequest = 0;
    bool m_watchesTheDisplay = false;
    // Exposes of the window that came from before the hold and repeat the one
    // it came on the screen with, yet to reach the window.
    int m_repeatedExposes = 0;
    QList<QMetaObject::Connection> m_frameWatches;
    int m_framesCounted = 0;
    std::function<void()> m_ended;
};

} // namespace pagemoor
