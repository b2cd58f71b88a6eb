#pragma once

#include "app/views/basic/BasicView.h"

namespace pagemoor {

// A view that takes scrolling along the vertical axis only: vertical wheel
// movement goes on to the enclosing scroll area, horizontal movement stops here.
class NoVerticalView : public BasicView
{
    Q_OBJECT
public:
    using BasicView::BasicView;

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace pagemoor
