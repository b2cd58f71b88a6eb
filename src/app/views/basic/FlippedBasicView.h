#pragma once

#include "app/views/basic/BasicView.h"

namespace pagemoor {

// A base view whose drawing starts at the top-left corner, as every Qt
// widget's does; kept so screens can name the kind they asked for.
class FlippedBasicView : public BasicView
{
    Q_OBJECT
public:
    using BasicView::BasicView;
    bool isFlipped() const override { return true; }
};

} // namespace pagemoor
