/*
 * Turns the live state of the book view into the plain values AheadPolicy weighs, and swaps the
 * page made ahead with the shown one. The const methods work out their answers afresh at each call
 * from the host, the load, the spreads and the spine. raise() changes state, through steps whose
 * order matters.
 */
#include "tessellor/bookview/epub/AheadRaise.h"

#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/bookview/epub/FixedPagesView.h"
#include "tessellor/bookview/epub/SectionLoad.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/bookview/epub/SectionPlaces.h"
#include "tessellor/core/StageTrace.h"

#include <QWindow>

namespace tessellor {

// The references are kept, so what they name must outlive this object, which the view owns as its
// parent. m_ahead is declared last: the members its host calls read are set before it is made.
AheadRaise::AheadRaise(Host &host, const QList<BookSpineItem> &spine, const ReadingLayout &reading,
                       const FixedPagesView &fixedPages, SectionLoad &load, ViewerBookViewController &view)
    : QObject(&view), m_host(host), m_spine(spine), m_reading(reading), m_fixedPages(fixedPages), m_load(load),
      m_view(view), m_ahead(new SectionAhead(*this, this))
{
}

ReadingLayout::Flow AheadRaise::flowOf(int section) const
{
    // A section outside the spine, such as -1, goes as null and is never used as an index.
    return m_reading.flowOf(section >= 0 && section < m_spine.size() ? &m_spine[section] : nullptr);
}

bool AheadRaise::showsFixed() const
{
    return m_fixedPages.isFixed(m_host.shownUnit());
}

// A section is made ahead and raised between layouts a turn moves through a
// page (or a screen) at a time.
AheadPolicy::Shown AheadRaise::aheadShown() const
{
    const SectionPage &shown = *m_host.shownPage();
    // With move 5 awaited and report 4 in hand, atEnd would still tell of the earlier place.
    const bool settled = !m_load.isLoading() && shown.isReady() && !showsFixed() && !m_load.cover().isFailureShown()
        && shown.reportedSequence() >= shown.awaitedSequence();
    const bool turnsByPage = !showsFixed() && flowOf(m_host.shownSection()) != ReadingLayout::Flow::continuous;
    return { m_host.shownSection(), settled, turnsByPage, shown.state().atEnd };
}

AheadPolicy::Next AheadRaise::aheadNext() const
{
    const BookSpreads &spreads = m_fixedPages.spreads();
    // Steps through units of the spreads, not spine indexes; first() below turns the unit back
    // into a section.
    const int next = spreads.nextReadable(m_host.shownUnit(), 1);
    if (next < 0 || spreads.unit(next).fixed)
        return {};
    const int section = spreads.unit(next).first();
    return { section, flowOf(section) != ReadingLayout::Flow::continuous };
}

AheadPolicy::End AheadRaise::aheadEnd(const BookViewLocation &target) const
{
    const auto &cfi = target.cfi();
    if (!cfi || cfi->spineIndex() < 0 || cfi->spineIndex() >= m_spine.size())
        return {};
    const BookSpineItem &item = m_spine[cfi->spineIndex()];
    const bool showsAsShown = !showsFixed() && flowOf(cfi->spineIndex()) == flowOf(m_host.shownSection());
    return { cfi->spineIndex(), item.fixedLayout, item.mathml, showsAsShown, false };
}

bool AheadRaise::canLayOutAhead() const
{
    const QWidget *view = m_view.view();
    const QWidget *top = view->window();
    // The window handle is null until the native window exists, so it is tested before
    // isExposed().
    return view->isVisible() && top->windowHandle() && top->windowHandle()->isExposed() && !isResizing();
}

bool AheadRaise::isResizing() const
{
    return m_view.isAnimatingResize();
}

std::optional<BookViewLocation> AheadRaise::placeIn(int section, const QVariantMap &steps) const
{
    return sectionplaces::location(m_spine, section, steps);
}

// A page must be held: page() is dereferenced unchecked.
void AheadRaise::raise(const std::optional<BookViewLocation> &jumpedTo)
{
    // Both are read before the swap, for showRaised().
    const int section = m_ahead->held();
    const bool framed = m_ahead->isFramed();
    TESSELLOR_STAGE << "section " << section << " made ahead: swapped in"
                    << (framed ? "" : ", its frame still to come");
    SectionPage *shown = m_host.shownPage();
    shown->frame().stop();
    m_host.leaveSection();
    // Takes page() before the swap puts the old page in its place.
    m_load.beginRaised(*m_ahead->page());
    // The page made ahead and the page shown swap: the one shown goes under
    // and waits, hidden, for the next section made ahead.
    const SectionAhead::Raised raised = m_ahead->raise(shown);
    m_load.coverUntilShown(raised.covering);
    m_host.showRaised(raised.page, section, framed, jumpedTo);
}

} // namespace tessellor
