/*
 * Keeps the requested percentage apart from the fraction on screen. setProgress() gives the
 * animation a target, each animation step moves m_shown and asks for a repaint, and paintEvent()
 * takes the length of the arc from m_shown.
 */
#include "app/controls/images/PercentCircleView.h"

#include "app/style/PaletteColors.h"

#include <QPainter>
#include <QVariantAnimation>

namespace pagemoor {

PercentCircleView::PercentCircleView(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toFloat();
        update();
    });
}

void PercentCircleView::setPercent(float percent)
{
    // Stored as given, while setProgress() clamps its target: 1.5 is reported as 1.5 but fills the
    // ring to 1.
    m_percent = percent;
    setProgress(percent);
}

void PercentCircleView::setTrackColor(const QColor &color)
{
    m_trackColor = color;
    update();
}

void PercentCircleView::setFillColor(const QColor &color)
{
    m_fillColor = color;
    // Runs toward the stored percentage again, so a ring emptied by setupLayers() refills, and a
    // target given straight to setProgress() gives way to it.
    setProgress(m_percent);
}

void PercentCircleView::setupLayers(qreal innerWidth, qreal outerWidth)
{
    m_innerWidth = innerWidth;
    m_outerWidth = outerWidth;
    // Stopped before m_shown is cleared, or the next animation step would overwrite the zero.
    m_animation->stop();
    m_shown = 0;
    update();
}

void PercentCircleView::setProgress(float progress)
{
    const float target = std::clamp(progress, 0.0f, 1.0f);
    m_animation->stop();
    // Starting from the fraction on screen lets a change in mid-run go on without a jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(target);
    m_animation->start();
}

QRectF PercentCircleView::circleRect() const
{
    // Half of the pen's width falls outside the circle, so the diameter leaves room for it: a 100
    // x 100 view with outer width 18 gives 81, and the stroke reaches 99 across.
    const qreal d = std::min(width(), height()) - (m_outerWidth + 1);
    const QPointF c(width() * 0.5 - 1, height() * 0.5);
    return QRectF(c.x() - d / 2, c.y() - d / 2, d, d);
}

void PercentCircleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    if (circle.width() <= 0)
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_trackColor.isValid() ? m_trackColor : PaletteColors::navbarAndButtonsBackground(), m_outerWidth));
    painter.drawEllipse(circle);
    if (m_shown > 0) {
        painter.setPen(QPen(m_fillColor, m_innerWidth, Qt::SolidLine, Qt::FlatCap));
        // Sixteenths of a degree, clockwise from the top: 0.25 becomes -1440.
        painter.drawArc(circle, 90 * 16, -int(std::lround(m_shown * 360 * 16)));
    }
}

} // namespace pagemoor
