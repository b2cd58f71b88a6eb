#pragma once

#include "tessellor/bookview/QNBookReaderObservers.h"

namespace tessellor {

// Everything the book view tells the application: the observer interfaces of
// each concern together, for the one object that follows them all (the
// application's reader bridge). Code that follows one concern takes that
// interface alone.
class QNBookReaderDelegate : public QNNavigationObserver,
                             public QNGestureObserver,
                             public QNSelectionObserver,
                             public QNPageLoadObserver,
                             public QNContentObserver
{
public:
    ~QNBookReaderDelegate() override = default;
};

} // namespace tessellor
