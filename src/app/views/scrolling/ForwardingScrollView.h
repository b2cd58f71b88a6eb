#pragma once

#include "app/views/scrolling/BasicScrollView.h"

namespace pagemoor {

// An outer scroll area that takes over the wheel and trackpad scrolling that
// nested scroll areas pass on at the end of their range, on both axes.
// Qt hands an unused wheel event to the parent widget; this view accepts it.
class ForwardingScrollView : public BasicScrollView
{
    Q_OBJECT

public:
    using BasicScrollView::BasicScrollView;

    bool wantsForwardedScrollEvents(Qt::Orientation) const { return true; }
};

} // namespace pagemoor
