#include "app/highlights/HighlightersCoordinator.h"

#include "tessellor/bookview/ViewerBookViewController.h"

namespace pagemoor {

HighlightersCoordinator::HighlightersCoordinator(tessellor::ViewerBookViewController *tessellorBookVC,
                                                 bool showFastHighlighters, QObject *parent)
    : QObject(parent), tessellorBookVC(tessellorBookVC), showFastHighlighters(showFastHighlighters)
{
}

HighlightersCoordinator::~HighlightersCoordinator() = default;

} // namespace pagemoor
