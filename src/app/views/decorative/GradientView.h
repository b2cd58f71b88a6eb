#pragma once

#include "app/views/basic/BasicView.h"

namespace pagemoor {

// A vertical gradient background, from startingColor at the top to
// endingColor at the bottom.
class GradientView : public BasicView
{
    Q_OBJECT
public:
    explicit GradientView(QWidget *parent = nullptr);
    QColor startingColor;
    QColor endingColor;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
