#pragma once

#include <QSlider>

namespace pagemoor {

// A horizontal slider that draws itself: a bar filled from its start to the
// knob's centre (to its end in right-to-left layout) and a knob the
// subclass shapes. The knob's position is the same in both layout
// directions; a click or drag sets the value under the pointer.
class DrawnSlider : public QSlider
{
    Q_OBJECT

public:
    explicit DrawnSlider(QWidget *parent = nullptr);

    QColor filledColor() const { return m_filledColor; }
    QColor emptyColor() const { return m_emptyColor; }

    // Where the value stands between minimum and maximum, 0..1; 0 when the
    // range is empty.
    qreal fraction() const;

    virtual QRectF barRect() const;
    virtual QRectF knobRect() const;

protected:
    void setBarColors(const QColor &filled, const QColor &empty);
    // The side of the round knob.
    qreal roundKnobSide() const;
    QRectF roundKnobRect() const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

    void drawSliderBar(QPainter &painter, const QRectF &bar);
    virtual void drawKnob(QPainter &painter, const QRectF &knob) = 0;
    // The round knob: a light centre in a one-pixel ring.
    void drawRoundKnobShape(QPainter &painter, const QRectF &knob);

    virtual void startTracking() {}
    virtual void continueTracking() {}
    virtual void stopTracking() {}

private:
    void setValueAt(qreal x);
    void followLayoutDirection();

    QColor m_filledColor;
    QColor m_emptyColor;
    bool m_tracking = false;
};

} // namespace pagemoor
