#pragma once

#include "base/Reactive.h"

#include "tessellor/bookview/ViewerBookViewController.h"

#include <QPointer>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

// Sets when the book view forgets its back and forward history (scrolling
// keeps it, a page turn clears it) and holds whether a back-to-page control
// has somewhere to go.
class BackToPageViewModel
{
public:
    explicit BackToPageViewModel(tessellor::ViewerBookViewController *bookReader);

    base::CurrentValueSubject<bool> _shouldShowBackToPageButton { false };
    base::Publisher<bool> shouldShowBackToPageButton() const { return _shouldShowBackToPageButton.publisher(); }
    tessellor::ViewerBookViewController *bookReader() const { return m_bookReader; }

private:
    QPointer<tessellor::ViewerBookViewController> m_bookReader;
};

} // namespace pagemoor
