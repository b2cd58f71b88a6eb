#pragma once

#include "app/views/basic/BasicView.h"

#include <QPolygonF>

namespace pagemoor {

// A diagonal gradient whose lower edge rises 12 px from left to right.
class SlantedGradientView : public BasicView
{
    Q_OBJECT
public:
    explicit SlantedGradientView(QWidget *parent = nullptr);
    QColor startColor;
    QColor endColor;
    // The filled shape in widget coordinates (top-left origin).
    QPolygonF shape() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
