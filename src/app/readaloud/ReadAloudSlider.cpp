/*
 * Turns pointer, key and assistive input on an integer track into sliderAction() signals, with
 * m_cause telling the receiver which input is behind each one. The input handlers set m_cause
 * before they call the base handler, so the valueChanged connection stays silent, and then send
 * the action themselves. A receiver has to call sliderValueChanged() while the signal is being
 * delivered, because m_cause returns to none right after it. Values set through the setters raise
 * m_settingValue and send nothing.
 */
#include "app/readaloud/ReadAloudSlider.h"

#include "app/style/PaletteColors.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <cmath>

namespace pagemoor {

namespace {

bool rightToLeft()
{
    return QApplication::layoutDirection() == Qt::RightToLeft;
}

int track(double value)
{
    // Rounds to the nearest step: 1.2996 gives 1299.6 and so 1300, where a plain cast would give
    // 1299.
    return int(std::lround(value * ReadAloudSlider::resolution));
}

} // namespace

ReadAloudSlider::ReadAloudSlider(QWidget *parent) : ReadingSpeedSliderCell(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    clearTooltipTimer.setSingleShot(true);
    clearTooltipTimer.setInterval(1000);
    connect(&clearTooltipTimer, &QTimer::timeout, this, &ReadAloudSlider::hideTooltip);
    // A value set by an assistive tool (no input event of the slider's own) is an action too.
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!m_settingValue && m_cause == Cause::none)
            emit sliderAction();
    });
}

void ReadAloudSlider::setMinValue(double value)
{
    // Moving an end of the track can push the current value along and fire valueChanged; the flag
    // keeps that from counting as an action.
    m_settingValue = true;
    setMinimum(track(value));
    m_settingValue = false;
}

void ReadAloudSlider::setMaxValue(double value)
{
    m_settingValue = true;
    setMaximum(track(value));
    m_settingValue = false;
}

void ReadAloudSlider::setDoubleValue(double value)
{
    m_settingValue = true;
    setValue(track(value));
    m_settingValue = false;
}

void ReadAloudSlider::setupSlider()
{
    // The style fields are the drawing's own (useCustomStyle, shouldShowTooltip).
    setTracking(true);
    setColors(useCustomStyle ? PaletteColors::theme4A() : PaletteColors::theme6A(),
              PaletteColors::sliderEmpty(), PaletteColors::theme9A());
}

void ReadAloudSlider::sliderValueChanged()
{
    // With the default limits a track value of 300 (0.3) is put back to 500 (0.5) before it is
    // published. Going through setDoubleValue keeps the correction from sending a second action.
    setDoubleValue(std::clamp(doubleValue(), clampMinValue, clampMaxValue));
    const Cause cause = m_cause;
    if (cause == Cause::none) {
        publishValue();
        if (QAccessible::isActive()) {
            QPointer<ReadAloudSlider> self(this);
            // With this as the context object, the delayed focus change is dropped if the slider
            // is destroyed within the second.
            QTimer::singleShot(1000, this, [self] {
                if (self && self->window()) {
                    self->window()->activateWindow();
                    self->setFocus();
                }
            });
        }
        return;
    }
    if (shouldShowTooltip)
        updateTooltip();
    // A press (mouseDown) matches neither branch: it refreshes the bubble, but the value is
    // published only by a drag or the release.
    if (cause == Cause::mouseDrag) {
        publishValue();
    } else if (cause == Cause::mouseUp || cause == Cause::keyUp) {
        publishValue();
        didEndDragging.send();
    }
    if (window()) {
        window()->activateWindow();
        setFocus();
    }
}

void ReadAloudSlider::updateTooltip()
{
    if (!shouldShowTooltip)
        return;
    readingSpeedTooltip = valueToTooltipMethod ? valueToTooltipMethod(doubleValue()) : QString();
    setTooltipValue(readingSpeedTooltip.isEmpty() ? std::nullopt
                                                  : std::optional<QString>(readingSpeedTooltip));
}

void ReadAloudSlider::publishValue()
{
    // With clampTotal at 4.5, a thumb shown at 3.5 in a right-to-left layout publishes 1.0.
    scrubberValue = float(rightToLeft() ? clampTotal - doubleValue() : doubleValue());
}

void ReadAloudSlider::showTooltip()
{
    if (shouldShowTooltip && !readingSpeedTooltip.isEmpty())
        setTooltipValue(readingSpeedTooltip);
    else
        setTooltipValue(std::nullopt);
}

void ReadAloudSlider::showTooltipBriefly()
{
    // Restarting the timer gives each entry of the pointer a full second of bubble.
    clearTooltipTimer.stop();
    if (!shouldShowTooltip)
        return;
    showTooltip();
    clearTooltipTimer.start();
}

void ReadAloudSlider::hideTooltip()
{
    setTooltipValue(std::nullopt);
}

void ReadAloudSlider::sendAction(Cause cause)
{
    m_cause = cause;
    emit sliderAction();
    m_cause = Cause::none;
}

void ReadAloudSlider::mousePressEvent(QMouseEvent *event)
{
    m_cause = Cause::mouseDown;
    ReadingSpeedSliderCell::mousePressEvent(event);
    if (event->isAccepted())
        sendAction(Cause::mouseDown);
    m_cause = Cause::none;
}

void ReadAloudSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown()) {
        ReadingSpeedSliderCell::mouseMoveEvent(event);
        return;
    }
    m_cause = Cause::mouseDrag;
    ReadingSpeedSliderCell::mouseMoveEvent(event);
    sendAction(Cause::mouseDrag);
}

void ReadAloudSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the base handler runs, since that handler ends the slider-down state.
    const bool tracking = isSliderDown() && event->button() == Qt::LeftButton;
    m_cause = Cause::mouseUp;
    ReadingSpeedSliderCell::mouseReleaseEvent(event);
    if (tracking)
        sendAction(Cause::mouseUp);
    m_cause = Cause::none;
}

void ReadAloudSlider::keyPressEvent(QKeyEvent *event)
{
    // Pressing another key before the release cancels the pending step or close.
    m_haveKeyDown = false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Escape:
        m_haveKeyDown = true;
        event->accept();
        return;
    default:
        ReadingSpeedSliderCell::keyPressEvent(event);
    }
}

void ReadAloudSlider::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_haveKeyDown || event->isAutoRepeat()) {
        ReadingSpeedSliderCell::keyReleaseEvent(event);
        return;
    }
    m_haveKeyDown = false;
    event->accept();
    if (event->key() == Qt::Key_Escape) {
        hideTooltip();
        if (window())
            window()->close();
        return;
    }
    const double step = 0.1;
    const double next = event->key() == Qt::Key_Right ? std::min(doubleValue() + step, maxValue())
                                                      : std::max(doubleValue() - step, minValue());
    // Sent under m_settingValue, so the only action for this step is the keyUp one below.
    setDoubleValue(next);
    updateTooltip();
    publishValue();
    sendAction(Cause::keyUp);
}

void ReadAloudSlider::enterEvent(QEnterEvent *event)
{
    ReadingSpeedSliderCell::enterEvent(event);
    showTooltipBriefly();
}

void ReadAloudSlider::leaveEvent(QEvent *event)
{
    ReadingSpeedSliderCell::leaveEvent(event);
    hideTooltip();
}

} // namespace pagemoor
