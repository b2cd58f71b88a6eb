#pragma once

#include <QGraphicsEffect>

namespace pagemoor {

// Draws a widget moved sideways and squeezed horizontally about its left
// edge (x' = translationX + scaleX · x), leaving its layout untouched: the
// painting the view animations move while the widget stays in place.
class ViewTransformEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal translationX READ translationX WRITE setTranslationX)
    Q_PROPERTY(qreal scaleX READ scaleX WRITE setScaleX)

public:
    explicit ViewTransformEffect(QObject *parent = nullptr);

    qreal translationX() const { return m_translationX; }
    void setTranslationX(qreal x);
    qreal scaleX() const { return m_scaleX; }
    void setScaleX(qreal scale);

    QRectF boundingRectFor(const QRectF &sourceRect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_translationX = 0;
    qreal m_scaleX = 1;
};

} // namespace pagemoor
