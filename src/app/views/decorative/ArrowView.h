#pragma once

#include "app/views/basic/BasicView.h"

#include <QPointer>

#include "app/views/decorative/ArrowColorBackgroundView.h"

namespace pagemoor {

// The outlined callout body of information popovers: a rounded box
// (radius 8, 2 px outline) with a 24 px wide, 12 px deep arrow on its top or
// bottom edge, centred. A widget cannot draw outside itself, so the arrow's
// 12 px are kept inside the view, beside the box. With colorArrow, the
// window the view is shown in (the popover) is tinted with arrowColor behind
// everything, the arrow included; the tint is added once, however often
// the view is shown.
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
    // The tint behind the popover, once the view has been shown with colorArrow.
    ArrowColorBackgroundView *colorBackground() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tintWindow();
    void fitBackground();

    QPointer<ArrowColorBackgroundView> m_background;
};

} // namespace pagemoor
