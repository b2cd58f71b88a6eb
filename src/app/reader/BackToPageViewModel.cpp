/*
 * Applies the history rules to the book view once, during construction.
 */
#include "app/reader/BackToPageViewModel.h"

#include "tessellor/bookview/ViewerBookViewController.h"

namespace pagemoor {

BackToPageViewModel::BackToPageViewModel(tessellor::ViewerBookViewController *bookReader)
    : m_bookReader(bookReader)
{
    // A null reader is accepted: nothing is set and bookReader() returns null.
    if (m_bookReader) {
        m_bookReader->clearNavigationHistoryOnScroll(false);
        m_bookReader->clearNavigationHistoryOnPageTurn(true);
    }
}

} // namespace pagemoor
