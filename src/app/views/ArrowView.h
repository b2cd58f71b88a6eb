#pragma once

#include "app/views/BasicView.h"

// The outlined callout body of information popovers: a rounded box
// (radius 8, 2 px outline) with a 24 px wide, 12 px deep arrow on its top or
// bottom edge, centred. A widget cannot draw outside itself, so the arrow's
// 12 px are kept inside the view, beside the box. With colorArrow, the
// popover behind is tinted with arrowColor (one background, however often
// the view is shown).
class ArrowView : public BasicView
{
    Q_OBJECT
public:
    enum class ArrowDirection { up = 0, down = 1 };
    static constexpr qreal arrowDepth = 12;
    static constexpr qreal arrowWidth = 24;

    explicit ArrowView(QWidget *parent = nullptr);
    bool colorArrow = false;
    QColor arrowColor;
    QColor myBorderColor;
    ArrowDirection arrowDirection = ArrowDirection::up;

    QPainterPath outline() const;
    QPointF arrowTip() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
