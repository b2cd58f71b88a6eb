/*
 * Hears the shown page's reports and turns them into delegate calls and moves of the view.
 * setPage() connects the page's signal to onReport(), which picks a handler by the report's
 * "type". Short handlers sit in its table; images, taps and the wheel past an edge have methods of
 * their own. Scrolling past an edge adds up over several reports in two members, which pageMoved()
 * clears, until the host is told to carry on.
 */
#include "tessellor/bookview/epub/PageGestures.h"

#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/EpubAnnotationLayer.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/bookview/epub/SectionPlaces.h"

#include <QHash>

namespace tessellor {

PageGestures::PageGestures(EpubBookViewController &view, Host &host)
    : QObject(&view), m_view(view), m_host(host)
{
}

void PageGestures::setPage(SectionPage *page)
{
    // The page before is let go first, so its later reports are not taken for the shown page's,
    // and setting the same page twice does not handle each report twice. The new page must not be
    // null: it is connected to unchecked, and onImage() uses it.
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    connect(m_page, &SectionPage::reported, this, &PageGestures::onReport);
}

void PageGestures::pageMoved()
{
    m_overscrollDirection = 0;
    m_overscrolled = 0;
}

template<typename F> void PageGestures::notify(F &&call)
{
    // The delegate is asked for anew at each call and may be none. Only the telling is skipped
    // then; a handler's turn, zoom or scroll goes ahead.
    if (QNBookReaderDelegate *d = m_view.bookReaderDelegate())
        call(*d);
}

void PageGestures::onReport(const QVariantMap &event)
{
    using Handler = void (*)(PageGestures &, const QVariantMap &);
    // Built once, at the first report, and shared by every PageGestures. The handlers therefore
    // capture nothing and get the object they work on as an argument.
    static const QHash<QString, Handler> handlers {
        { pagereport::image, [](PageGestures &g, const QVariantMap &e) { g.onImage(e); } },
        { pagereport::imageDouble, [](PageGestures &g, const QVariantMap &e) { g.onImage(e); } },
        { pagereport::tap, [](PageGestures &g, const QVariantMap &e) { g.onTap(e); } },
        { pagereport::wheelTurn,
          [](PageGestures &g, const QVariantMap &e) {
              // With turning by scroll disabled the delegate hears only of the attempt, and the
              // page stays where it is.
              if (g.m_view.controls().values().paginatedScrollDisabled) {
                  g.notify([](QNBookReaderDelegate &d) { d.onUserAttemptedSwipeWhileDisabled(); });
                  return;
              }
              g.notify([](QNBookReaderDelegate &d) { d.userSwipedToChangePage(); });
              // A delta above 0 goes forward; 0 or less goes back.
              if (e.value("delta").toInt() > 0)
                  g.m_view.nextPage();
              else
                  g.m_view.previousPage();
          } },
        { pagereport::wheelEdge, [](PageGestures &g, const QVariantMap &e) { g.onWheelPastEdge(e); } },
        { pagereport::scrollBegin,
          [](PageGestures &g, const QVariantMap &e) {
              const QPointF at(e.value("x").toDouble(), e.value("y").toDouble());
              // The annotation layer hears of the scroll's start before the delegate and of its
              // end after it, so what the delegate does in its calls falls inside the layer's
              // scroll.
              g.m_view.annotationLayer()->scrollBegan();
              g.notify([&](QNBookReaderDelegate &d) { d.userWillBeginScrollDragging(at); });
          } },
        { pagereport::scrollEnd,
          [](PageGestures &g, const QVariantMap &e) {
              const QPointF at(e.value("x").toDouble(), e.value("y").toDouble());
              const QSizeF size(e.value("w").toDouble(), e.value("h").toDouble());
              g.notify([&](QNBookReaderDelegate &d) {
                  // The end of a fast scroll is told before the end of the drag, both within one
                  // notify().
                  if (e.value("fast").toBool())
                      d.didStopFastScrolling();
                  d.userDidEndScrollDragging(at, size);
              });
              g.m_view.annotationLayer()->scrollEnded();
          } },
        { pagereport::fastScroll,
          [](PageGestures &g, const QVariantMap &e) {
              g.notify([&](QNBookReaderDelegate &d) { d.didFastScroll(e.value("velocity").toDouble()); });
          } },
        { pagereport::zoom,
          [](PageGestures &g, const QVariantMap &e) {
              g.notify([](QNBookReaderDelegate &d) { d.userWillBeginScrollZooming(); });
              // One step up and one step down cancel out: 1.0 becomes 1.1, and 1.1 times 1 / 1.1
              // is 1.0 again. The delegate's begin and end calls enclose the change of scale.
              g.m_view.setScale(g.m_view.scale() * (e.value("delta").toInt() > 0 ? 1.1 : 1 / 1.1));
              g.notify([](QNBookReaderDelegate &d) { d.userDidEndScrollZooming(); });
          } },
    };
    // A type without an entry yields a null handler, so reports meant for others pass by here.
    if (const Handler handler = handlers.value(event.value("type").toString()))
        handler(*this, event);
}

void PageGestures::onWheelPastEdge(const QVariantMap &event)
{
    const int delta = event.value("delta").toInt() > 0 ? 1 : -1;
    // Where the host does not carry on in this direction, nothing is counted.
    if (!m_host.scrollsOnPast(delta))
        return;
    // A change of direction starts the count anew, so distance gone past the end never counts
    // towards leaving by the start.
    if (delta != m_overscrollDirection) {
        m_overscrollDirection = delta;
        m_overscrolled = 0;
    }
    m_overscrolled += event.value("past").toDouble();
    // The threshold is a share of the reported height. With a share of 0.25 and a height of 800 it
    // is 200: a report of 120 past the edge waits, and a further 100 makes 220 and carries on.
    if (m_overscrolled < m_view.overscrollPercentage() * event.value("height").toDouble())
        return;
    // Cleared before the host moves, so the next part needs the full distance again.
    pageMoved();
    m_host.scrollOnPast(delta);
}

void PageGestures::onImage(const QVariantMap &event)
{
    // The image's file inside the book, never a place on this computer; an
    // image from anywhere else (inline data) has no path.
    const int section = event.value("section", m_view.currentSectionIndex()).toInt();
    // A report whose place cannot be resolved still gives the delegate a location: the start of
    // the section it names, or of the current section when it names none.
    const auto location = m_view.locationOf(event.value("location").toMap(), section)
                              .value_or(sectionplaces::start(m_view.source().spine(), section));
    const QString path = BookScheme::containerPath(QUrl(event.value("url").toString()));
    // Both image reports come here. A double click is told without alt text or menu place and ends
    // here.
    if (event.value("type").toString() == QLatin1String(pagereport::imageDouble)) {
        notify([&](QNBookReaderDelegate &d) { d.imageDoubleClicked(location, path); });
        return;
    }
    const QNPopupMenuLocation menu = m_page->menuLocation(event.value("rect"));
    notify([&](QNBookReaderDelegate &d) { d.imageSelected(location, path, event.value("alt").toString(), menu); });
}

void PageGestures::onTap(const QVariantMap &e)
{
    // Each tap is told twice to the same delegate, first plainly, then with its geometry.
    notify([&](QNBookReaderDelegate &d) {
        d.unhandledContentTap();
        d.unhandledContentTapWithLocation(QPointF(e.value("x").toDouble(), e.value("y").toDouble()),
                                          QSizeF(e.value("w").toDouble(), e.value("h").toDouble()),
                                          QPointF(e.value("cx").toDouble(), e.value("cy").toDouble()),
                                          QSizeF(e.value("cw").toDouble(), e.value("ch").toDouble()));
    });
}

} // namespace tessellor
