/*
 * Opens units of fixed-layout pages in one pages document and takes in what it reports. open()
 * numbers the opening, then either sends it at once or loads the document, in which case
 * takeLoaded() sends it when the load ends. The same serial goes out with the opening and comes
 * back in each state report, which is how takeState() tells current pages from those already left.
 * Once leave() has marked the document as not ready, the next open() loads it again.
 */
#include "tessellor/bookview/epub/FixedPagesView.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/PageState.h"
#include "tessellor/bookview/epub/PageTiming.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/bookview/epub/SectionPlaces.h"

#include <QLoggingCategory>
#include <QWebEngineView>

Q_DECLARE_LOGGING_CATEGORY(lcEpubView)
Q_DECLARE_LOGGING_CATEGORY(lcFixedPages)

namespace tessellor {

// The host is kept by reference and has to outlive this object; the view is its QObject parent.
FixedPagesView::FixedPagesView(const QList<BookSpineItem> &spine, bool rightToLeft, Host &host,
                               ViewerBookViewController &view)
    : QObject(&view), m_pages(spine, rightToLeft), m_spine(spine), m_host(host), m_view(view)
{
}

// Any number may be asked about: one outside the spreads, such as -1, is simply not fixed.
bool FixedPagesView::isFixed(int unit) const
{
    return unit >= 0 && unit < spreads().size() && spreads().unit(unit).fixed;
}

void FixedPagesView::open()
{
    SectionPage &page = *m_host.shownPage();
    PageState &shape = page.state();
    // Stands until the first report: a single page, at its start and its end at once, in place of
    // what the section before left here.
    shape.atStart = shape.atEnd = shape.shorter = true;
    shape.page = 0;
    shape.pageCount = 1;
    // Counted up before anything is sent, so that the opening carries the new number and reports
    // of the one before no longer match.
    m_pages.beginOpening();
    // The page's zoom belongs to reflowable sections; fixed pages scale themselves.
    page.view()->setZoomFactor(1.0);
    if (m_pages.isDocumentReady()) {
        sendOpening();
        return;
    }
    page.load(BookScheme::pagesUrl());
}

void FixedPagesView::sendOpening()
{
    // Read when the opening is sent, not when it was asked for: if the reader turned on while the
    // document loaded, the unit wanted now opens.
    const int unit = m_host.shownUnit();
    qCDebug(lcFixedPages) << "opening serial" << m_pages.serial() << "unit" << unit << "pages"
                          << spreads().unit(unit).sections;
    m_host.shownPage()->send(m_pages.openCommand(unit, m_host.fixedLook(), m_host.fixedSearch(),
                                                 m_host.fixedSearchMark(), pagetiming::tracesPages()));
}

bool FixedPagesView::takeLoaded(const QUrl &url)
{
    // Any other address is not the pages document's, and false leaves it to the caller.
    if (url != BookScheme::pagesUrl())
        return false;
    // With the document already ready, another end of load does not send the opening twice. The
    // load counts as taken even when no fixed unit is wanted any more.
    if (isFixed(m_host.shownUnit()) && m_host.isLoading() && !m_pages.isDocumentReady()) {
        m_pages.setDocumentReady(true);
        sendOpening();
    }
    return true;
}

void FixedPagesView::relayout()
{
    if (m_pages.isDocumentReady() && !m_host.isLoading())
        m_host.shownPage()->send(m_pages.layoutCommand(m_host.fixedLook()));
    // else the pages' opening carries the new layout
}

void FixedPagesView::fileMissing(const QString &path)
{
    // A fixed-layout page whose file the book lacks loads nothing: the page
    // script hears it from here.
    const int unit = m_host.shownUnit();
    // Only an opening under way can wait for a missing file.
    if (!isFixed(unit) || !m_host.isLoading() || !m_pages.isDocumentReady())
        return;
    // Goes through the whole unit without stopping at a match, so two pages made from the same
    // file are both told.
    for (int page : spreads().unit(unit).sections) {
        if (m_spine[page].path == path)
            m_host.shownPage()->send({ { "type", pagecommand::pageFailed }, { "index", page }, { "serial", m_pages.serial() } });
    }
}

void FixedPagesView::navigationRefused(bool mainFrame)
{
    // A page of a spread whose script tried to leave may not finish loading.
    if (!mainFrame && isFixed(m_host.shownUnit()) && m_pages.isDocumentReady()) {
        qCDebug(lcFixedPages) << "a page's navigation refused, serial" << m_pages.serial();
        // The serial ties the command to the opening it is meant for.
        m_host.shownPage()->send({ { "type", pagecommand::settlePages }, { "serial", m_pages.serial() } });
    }
}

bool FixedPagesView::rebuild(bool facing, const QSize &viewSize)
{
    // Spreads may depend on the view's shape and on the reader's choice.
    return m_pages.any() && m_pages.rebuild(facing, viewSize.width() > viewSize.height());
}

void FixedPagesView::takeState(const PageState &state)
{
    // Read once at the top, because fixedPagesTold() may end the load, and the host must still
    // hear that this was the report that opened the pages.
    const bool loading = m_host.isLoading();
    qCDebug(lcFixedPages) << "state" << state.reason << "serial" << state.serial << "of" << m_pages.serial()
                          << "loading" << loading << "scale" << state.scale << "view" << state.size;
    // With opening 8 under way, a report numbered 7 is dropped before it can touch the shape or
    // the scale.
    if (!isFixed(m_host.shownUnit()) || !m_pages.isDocumentReady() || state.serial != m_pages.serial())
        return; // a report of pages already left
    PageState &shape = m_host.shownPage()->state();
    shape.atStart = state.atStart;
    shape.atEnd = state.atEnd;
    shape.shorter = state.shorter;
    shape.size = state.size;
    // Taken before the host is told, so that it already finds the new scale in pages().
    const bool scaleChanged = m_pages.takeScale(state);
    if (loading) {
        // A page that could not be shown is said once; the rest of the spread shows.
        for (const int failed : state.failed) {
            const BookViewLocation where = sectionplaces::start(m_spine, failed);
            const QString error = tr("The page could not be loaded.");
            qCInfo(lcEpubView) << "fixed-layout page failed to load:" << failed;
            if (QNBookReaderDelegate *d = m_view.bookReaderDelegate())
                d->onPageLoadFailed(where, error);
            emit m_view.pageLoadFailed(where.getCFI(), error);
        }
    }
    m_host.fixedPagesTold(state, loading);
    if (scaleChanged) {
        const double scale = m_pages.scale();
        // The margin absorbs rounding: 0.5000001 against a fit of 0.5 still counts as fitted. So
        // does any scale below the fit, where the pages show whole as well.
        const bool fitted = scale <= m_pages.fitScale() + 1e-6;
        if (QNBookReaderDelegate *d = m_view.bookReaderDelegate())
            d->fixedLayoutScaleDidChange(scale, fitted);
    }
}

} // namespace tessellor
