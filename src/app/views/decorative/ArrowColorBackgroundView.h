#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

namespace pagemoor {

// The tint behind an information popover, arrow included: fills its bounds
// with bgColor. A popover window here is a plain rectangle whose callout is
// drawn by the arrow view, so the fill keeps to that callout's outline when
// one is given, and the rest of the window stays clear.
class ArrowColorBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit ArrowColorBackgroundView(QWidget *parent = nullptr);

    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor &color);
    // In the view's own coordinates; empty fills the whole bounds.
    QPainterPath shape() const { return m_shape; }
    void setShape(const QPainterPath &shape);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_bgColor;
    QPainterPath m_shape;
};

} // namespace pagemoor
