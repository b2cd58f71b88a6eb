#pragma once

#include "base/Reactive.h"

#include <QObject>
#include <QPointer>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class HighlighterListViewModel;

// The owner, in one reader window, of what changes highlighters, and of the
// switch of fast highlighting. GUI thread only.
class HighlightersCoordinator : public QObject
{
    Q_OBJECT
public:
    HighlightersCoordinator(tessellor::ViewerBookViewController *tessellorBookVC, bool showFastHighlighters,
                            QObject *parent = nullptr);
    ~HighlightersCoordinator() override;

    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    QPointer<HighlighterListViewModel> highlighterListViewModel;
    // Whether the fast-highlighting switch is offered (not for side-loaded books).
    bool showFastHighlighters = true;
    // Requests to switch fast highlighting on or off; the reader view model
    // is bound to it and applies and stores each value.
    base::PassthroughSubject<bool> fastHighlightingIsOn;
};

} // namespace pagemoor
