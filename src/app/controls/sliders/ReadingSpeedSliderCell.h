#pragma once

#include "app/controls/sliders/DrawnSlider.h"

#include <optional>

namespace pagemoor {

// The speed and settings slider: a two-colour bar with either a narrow
// rounded knob (custom style, the default) or the round knob with a value
// bubble that floats above it while it is dragged or while a value text is
// set. It never shows a focus ring.
class ReadingSpeedSliderCell : public DrawnSlider
{
    Q_OBJECT

public:
    explicit ReadingSpeedSliderCell(QWidget *parent = nullptr);

    QColor knobColor() const { return m_knobColor; }
    bool showBubble() const { return m_showBubble; }
    bool useCustomStyle = true;
    bool shouldShowTooltip = false;
    std::optional<QString> tooltipValue() const { return m_tooltipValue; }

    static constexpr qreal knobThickness = 8;

    // Sets the bubble's text (none hides it) and repaints.
    void setTooltipValue(const std::optional<QString> &value);
    // The knob colour is taken only in the custom style.
    void setColors(const QColor &filled, const QColor &empty, const QColor &knob);

    QRectF barRect() const override;
    QRectF knobRect() const override;
    // The bubble's body and the rectangle its text is centred in, for the
    // current knob; empty when no bubble is drawn.
    QRectF bubbleBodyRect() const;
    bool bubbleVisible() const;

protected:
    void drawKnob(QPainter &painter, const QRectF &knob) override;
    void drawRoundKnob(QPainter &painter, const QRectF &knob);
    void startTracking() override;
    void continueTracking() override;
    void stopTracking() override;

private:
    QFont bubbleFont() const;

    QColor m_knobColor = Qt::gray;
    bool m_showBubble = false;
    std::optional<QString> m_tooltipValue;
};

} // namespace pagemoor
