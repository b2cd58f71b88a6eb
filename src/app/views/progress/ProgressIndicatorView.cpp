/*
 * Draws five progress looks, four by hand and the bar through a child QProgressBar. Two clocks
 * drive the motion: startCycle() times the dots' pulses and startSpinning() the circle and wheel,
 * and paintEvent() works out each picture from the time elapsed, so late frames skip ahead instead
 * of slowing the motion. Both share one frame loop: nextFrame() asks for a repaint, paintEvent()
 * queues frameShown(), and that sets the timer for the next frame. stopAll() ends the loop and
 * both clocks.
 */
#include "app/views/progress/ProgressIndicatorView.h"

#include "app/style/PaletteColors.h"

#include "app/style/ClickTiming.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pagemoor {

namespace {
constexpr int fiveDotPulseMs = 1500;
constexpr int fiveDotDelayMs = 375;
constexpr int dotSize = 18;
constexpr int smallPulseMs = 400;
constexpr int smallFirstDelayMs = 400;
constexpr int smallDelayStepMs = 200;
// The shortest and the longest time between frames: a frame that is not
// drawn (the indicator covered or hidden) is asked for again after the longest.
constexpr int frameMs = 16;
constexpr int longestFrameMs = 1000;

// Up and back down over `duration`, autoreversing at its half.
qreal pulse(qint64 elapsed, int delay, int duration, qreal peak)
{
    // Before its delay and after its duration a dot rests at scale 1. With no delay, 1500 ms and a
    // peak of 2, it is at 1.5 after 375 ms, at 2 after 750 ms and back at 1 after 1500 ms; the
    // cosine softens the start, the turn and the end.
    const qint64 t = elapsed - delay;
    if (t < 0 || t > duration)
        return 1.0;
    const qreal half = duration / 2.0;
    const qreal progress = t <= half ? t / half : (duration - t) / half;
    const qreal eased = 0.5 - 0.5 * std::cos(progress * M_PI);
    return 1.0 + (peak - 1.0) * eased;
}
} // namespace

ProgressIndicatorView::ProgressIndicatorView(QWidget *parent)
    : BasicView(parent), m_bar(new QProgressBar(this)), m_backgroundClick(new ClickTiming(this))
{
    setBackgroundColor(Qt::transparent);
    m_bar->setTextVisible(false);
    m_bar->hide();
    // Single shot, because each frame sets the wait for the next one from how long drawing took.
    m_frames.setSingleShot(true);
    connect(&m_frames, &QTimer::timeout, this, &ProgressIndicatorView::nextFrame);
    connect(m_backgroundClick, &ClickTiming::clicked, this,
            &ProgressIndicatorView::backgroundPressed);
}

void ProgressIndicatorView::setProgressType(ProgressType type)
{
    m_type = type;
    m_bar->setVisible(type == ProgressType::Bar);
    update();
}

void ProgressIndicatorView::startCycle()
{
    m_cycle.restart();
    // Only the first start sets the timer; when frames are already running just the clock begins
    // again, and the pending wait is left alone.
    if (!std::exchange(m_running, true))
        m_frames.start(frameMs);
}

void ProgressIndicatorView::startSpinning()
{
    m_spin.restart();
    if (!std::exchange(m_running, true))
        m_frames.start(frameMs);
}

void ProgressIndicatorView::nextFrame()
{
    if (!m_running)
        return;
    m_framePending = true;
    m_frameAsked.start();
    update();
    // Should this frame not be drawn, the next is asked for all the same.
    m_frames.start(longestFrameMs);
}

void ProgressIndicatorView::frameShown()
{
    // Several paints can queue several calls for one frame; the first clears the flag and the rest
    // end here, as does a call that arrives after stopAll().
    if (!m_running || !m_framePending)
        return;
    m_framePending = false;
    // From the frame's request until the window is drawn and shown: the
    // same time again goes to everything else before the next frame.
    m_frames.start(int(std::clamp<qint64>(m_frameAsked.elapsed(), frameMs, longestFrameMs)));
}

void ProgressIndicatorView::stopAll()
{
    m_running = false;
    m_framePending = false;
    m_frames.stop();
    // With invalid clocks the dots go back to scale 1 and the circle and wheel to their starting
    // position, which the update() below makes visible.
    m_cycle.invalidate();
    m_spin.invalidate();
    update();
}

qreal ProgressIndicatorView::circleDegrees() const
{
    if (!m_spin.isValid())
        return 360;
    // 360, 359, ... 1, then 360 again: one degree every 5 ms.
    return 360 - (m_spin.elapsed() / 5) % 360;
}

qreal ProgressIndicatorView::dotScale(int index) const
{
    if (!m_cycle.isValid())
        return 1.0;
    const qint64 elapsed = m_cycle.elapsed();
    // The small dots pulse from 400 to 800, 600 to 1000 and 800 to 1200 ms after the start. The
    // five large ones begin 375 ms apart, each when the one before is halfway up, and the last
    // ends at 3000 ms.
    if (m_type == ProgressType::ThreeDots)
        return pulse(elapsed, smallFirstDelayMs + index * smallDelayStepMs, smallPulseMs, 1.5);
    return pulse(elapsed, index * fiveDotDelayMs, fiveDotPulseMs, 2.0);
}

QColor ProgressIndicatorView::dotColor(int index) const
{
    using Color = QColor (*)();
    // Holds functions, not colours, so the palette is asked again at each call. An index outside 0
    // to 4 takes the nearest end.
    static constexpr Color colors[]
        = { &PaletteColors::theme2A, &PaletteColors::theme3A, &PaletteColors::theme4A,
            &PaletteColors::theme7A, &PaletteColors::theme8A };
    return colors[std::clamp(index, 0, 4)]();
}

QColor ProgressIndicatorView::smallBackgroundColor() const
{
    return PaletteColors::ttsBackground();
}

QColor ProgressIndicatorView::smallDotColor() const
{
    return PaletteColors::ttsForeground();
}

void ProgressIndicatorView::resizeEvent(QResizeEvent *event)
{
    BasicView::resizeEvent(event);
    m_bar->setGeometry(rect());
}

void ProgressIndicatorView::paintEvent(QPaintEvent *event)
{
    // The window is shown once this painting returns: a call queued now
    // comes after it.
    if (m_framePending)
        QMetaObject::invokeMethod(this, &ProgressIndicatorView::frameShown, Qt::QueuedConnection);
    BasicView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF center = QRectF(rect()).center();
    switch (m_type) {
    case ProgressType::FiveDots: {
        // Six equal gaps surround the five dots: at width 150 they are 10 each, with centres at
        // 19, 47, 75, 103 and 131. The unscaled size is used, so a growing dot does not push its
        // neighbours.
        const qreal spacing = (width() - 5 * dotSize) / 6.0;
        for (int i = 0; i < 5; ++i) {
            const qreal size = dotSize * dotScale(i);
            const QPointF dotCenter(spacing + dotSize / 2.0 + i * (dotSize + spacing), center.y());
            painter.setBrush(dotColor(i));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(dotCenter, size / 2, size / 2);
        }
        break;
    }
    case ProgressType::Circle: {
        painter.translate(center);
        // Qt turns clockwise for positive angles; as the degrees fall from 360 to 1 the negated
        // angle rises, so the arc spins clockwise with its solid end in front.
        painter.rotate(-circleDegrees());
        // Half of the 6 px pen lies outside the radius, so taking off 4 leaves 1 px to the edge.
        const qreal radius = std::min(width(), height()) / 2.0 - 4;
        QConicalGradient gradient(QPointF(0, 0), 0);
        gradient.setColorAt(0, dotColor(2));
        // The same colour at zero alpha, so the tail fades without changing hue.
        gradient.setColorAt(1,
                            QColor(dotColor(2).red(), dotColor(2).green(), dotColor(2).blue(), 0));
        painter.setPen(QPen(QBrush(gradient), 6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this is a 300 degree arc with a 60 degree gap.
        painter.drawArc(QRectF(-radius, -radius, 2 * radius, 2 * radius), 0, 300 * 16);
        break;
    }
    case ProgressType::Wheel: {
        painter.translate(center);
        // One step every 83 ms makes a turn in 996 ms. Only the spin clock moves the wheel; with
        // just the cycle clock running it stands at step 0.
        const int step = m_cycle.isValid() || m_spin.isValid()
            ? int(m_spin.isValid() ? m_spin.elapsed() / 83 : 0) % 12
            : 0;
        const qreal radius = std::min(width(), height()) / 2.0;
        for (int i = 0; i < 12; ++i) {
            QColor color = palette().color(QPalette::WindowText);
            // At step 3, bar 3 is the faintest at 0.2 and bar 2 is fully opaque, so the bright bar
            // travels clockwise. Adding 12 keeps the remainder from going negative.
            color.setAlphaF(float(0.2 + 0.8 * ((i + 12 - step) % 12) / 11.0));
            painter.setPen(QPen(color, std::max(1.5, radius / 6), Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
            painter.rotate(30);
        }
        break;
    }
    case ProgressType::ThreeDots: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(smallBackgroundColor());
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // At width 40 a dot is 5 across and the centres lie at 10, 20 and 30; even at the peak of
        // 1.5 a dot is 7.5 wide and does not touch the next.
        const qreal dot = width() / 8.0;
        for (int i = 0; i < 3; ++i) {
            const qreal size = dot * dotScale(i);
            painter.setBrush(smallDotColor());
            painter.drawEllipse(QPointF(center.x() + (i - 1) * dot * 2, center.y()), size / 2,
                                size / 2);
        }
        break;
    }
    // The child QProgressBar paints itself over the whole area that resizeEvent() gives it.
    case ProgressType::Bar:
        break;
    }
}

void ProgressIndicatorView::mousePressEvent(QMouseEvent *event)
{
    // Press, double click and release have to go the same way, so that ClickTiming sees the whole
    // click before it reports one to backgroundPressed(). The other types leave the mouse to
    // BasicView.
    if (m_type == ProgressType::ThreeDots)
        m_backgroundClick->press(event);
    else
        BasicView::mousePressEvent(event);
}

void ProgressIndicatorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_type == ProgressType::ThreeDots)
        m_backgroundClick->doubleClick(event);
    else
        BasicView::mouseDoubleClickEvent(event);
}

void ProgressIndicatorView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_type == ProgressType::ThreeDots)
        m_backgroundClick->release(event);
    else
        BasicView::mouseReleaseEvent(event);
}

} // namespace pagemoor
