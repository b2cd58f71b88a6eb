#pragma once

#include "app/controls/sliders/ReadingSpeedSliderCell.h"
#include "base/Reactive.h"

#include <QTimer>

#include <functional>

namespace pagemoor {

// The reading-speed slider, also used for the display settings' zoom and
// text size: a slider over a real-valued track whose value is clamped into
// a narrower range on every change, and whose published value does not
// depend on the layout direction (in a right-to-left layout it shows
// clampTotal minus the value). Left and Right step it by 0.1 when the key is
// released; Escape hides the value bubble and closes the slider's window.
//
// sliderAction() is the slider's action: sent on a press, on each drag
// step, at the release, after an arrow step and when an assistive tool sets
// the value. The configuring view calls sliderValueChanged() from it, which
// publishes the value (scrubberValue) and, at a release or key step, sends
// didEndDragging. GUI thread only.
class ReadAloudSlider : public ReadingSpeedSliderCell
{
    Q_OBJECT

public:
    // Steps of the integer track per unit of value.
    static constexpr int resolution = 1000;

    explicit ReadAloudSlider(QWidget *parent = nullptr);

    base::Published<float> scrubberValue { 1.0f };
    base::PassthroughSubject<base::Unit> didEndDragging;
    QString readingSpeedTooltip;
    std::function<QString(double)> valueToTooltipMethod;
    double clampMinValue = 0.5;
    double clampMaxValue = 4.0;
    double clampTotal = 4.5;
    double frameOffset = 0;
    int currentMinWidth = 100;
    QTimer clearTooltipTimer;

    // The track's ends and the shown value, in value units. Setting them
    // sends no action.
    double minValue() const { return double(minimum()) / resolution; }
    double maxValue() const { return double(maximum()) / resolution; }
    void setMinValue(double value);
    void setMaxValue(double value);
    double doubleValue() const { return double(value()) / resolution; }
    void setDoubleValue(double value);

    // Continuous, and the style handed to the drawing.
    void setupSlider();
    void sliderValueChanged();
    void updateTooltip();
    // scrubberValue = the shown value, mirrored back in a right-to-left layout.
    void publishValue();
    void showTooltip();
    void showTooltipBriefly();
    void hideTooltip();

signals:
    void sliderAction();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The input that caused the current action, as the action sees it.
    enum class Cause { none, mouseDown, mouseDrag, mouseUp, keyUp };
    void sendAction(Cause cause);

    Cause m_cause = Cause::none;
    bool m_settingValue = false;
    bool m_haveKeyDown = false;
};

} // namespace pagemoor
