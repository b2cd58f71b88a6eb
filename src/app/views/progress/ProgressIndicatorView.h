#pragma once

#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressType.h"

#include <QElapsedTimer>
#include <QTimer>

class QProgressBar;

namespace pagemoor {

class ClickTiming;

// The painted parts of the busy indicator: five pulsing coloured dots, a
// spinning circle, a bar, a spinning wheel, or three pulsing dots on a
// round background (clickable). Painted from the time since each cycle
// began, so nothing is redrawn when nothing runs. A frame is asked for only
// once the last one is on the screen and as long again has passed: where
// drawing the window is slow (a busy machine, a window composed with a web
// page), the indicator keeps at most half of the GUI thread, and the work it
// stands for (a page's load, which the web engine does partly on this
// thread) goes on beside it.
class ProgressIndicatorView : public BasicView
{
    Q_OBJECT

public:
    explicit ProgressIndicatorView(QWidget *parent = nullptr);

    ProgressType progressType() const { return m_type; }
    void setProgressType(ProgressType type);
    QProgressBar *bar() const { return m_bar; }

    // A new cycle of pulses (five dots: 1.5 s pulses starting 0.375 s apart;
    // three dots: 0.4 s pulses starting 0.2 s apart after 0.4 s).
    void startCycle();
    // The spinning circle's angle, stepping down one degree every 5 ms.
    void startSpinning();
    void stopAll();
    bool isRunning() const { return m_running; }
    qreal circleDegrees() const;

    // The scale of dot `index` (1 at rest, up to 2 or 1.5 mid-pulse).
    qreal dotScale(int index) const;

    QColor dotColor(int index) const;
    QColor smallBackgroundColor() const;
    QColor smallDotColor() const;

signals:
    // A click on the three-dot background.
    void backgroundPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void nextFrame();
    void frameShown();

    ProgressType m_type = ProgressType::FiveDots;
    bool m_running = false;
    bool m_framePending = false;
    QElapsedTimer m_frameAsked; // since the frame being drawn was asked for
    QProgressBar *m_bar;
    QTimer m_frames;
    QElapsedTimer m_cycle;
    QElapsedTimer m_spin;
    ClickTiming *m_backgroundClick;
};

} // namespace pagemoor
