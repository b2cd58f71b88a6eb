#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace pagemoor {

// A ring that fills clockwise from the top to a percentage, animated over
// 0.2 s, over a fainter full ring.
class PercentCircleView : public QWidget
{
    Q_OBJECT

public:
    explicit PercentCircleView(QWidget *parent = nullptr);

    float percent() const { return m_percent; }
    void setPercent(float percent);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    // The ring under the progress; by default the navigation bar's colour.
    void setTrackColor(const QColor &color);
    qreal innerWidth() const { return m_innerWidth; }
    qreal outerWidth() const { return m_outerWidth; }

    void setupLayers(qreal innerWidth, qreal outerWidth);
    void setProgress(float progress);
    // The fraction of the ring drawn now (moves during the animation).
    float shownProgress() const { return m_shown; }
    // The circle both rings are drawn on.
    QRectF circleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_percent = 0;
    float m_shown = 0;
    QColor m_fillColor = QColor(0xE0, 0x61, 0x07);
    QColor m_trackColor;
    qreal m_innerWidth = 16;
    qreal m_outerWidth = 18;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace pagemoor
