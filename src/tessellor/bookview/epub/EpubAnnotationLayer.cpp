#include "tessellor/bookview/epub/EpubAnnotationLayer.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNDrillwiseEnrichmentCollection.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/bookview/epub/SectionPlaces.h"
#include "tessellor/core/QNTaskDelegateForString.h"
#include "tessellor/core/TessellorError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>

namespace tessellor {

Q_LOGGING_CATEGORY(lcEpubAnnotations, "tessellor.bookview.annotations.epub")

// A highlight as the page draws it in one section.
struct EpubAnnotationLayer::End
{
    // Where the end lies against the section: before it, in it (at `cfi`)
    // or after it; none for a place that is no reflowable one.
    enum class Side { none, before, inside, after } side = Side::none;
    std::optional<EpubCfi> cfi;
};

struct EpubAnnotationLayer::Entry
{
    qint32 id = 0;
    End start;
    End end;
    QString colour;
};

struct EpubAnnotationLayer::SectionEntries
{
    bool night = false;
    QList<Entry> entries;
};

namespace {

using End = EpubAnnotationLayer::End;
using Entry = EpubAnnotationLayer::Entry;

constexpr int nightMode = 1;
// A chapter with more highlights than this has those on the screen drawn
// first (the page's script draws fewer in one go).
constexpr int manyHighlights = 64;

std::optional<QNBookLocation> bookLocation(const std::optional<BookViewLocation> &location)
{
    return location ? QNBookLocation::fromText(location->getCFI()) : std::nullopt;
}

QString checkedColour(const QString &colour)
{
    // Only colours of the table reach the page, as data.
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return hex.match(colour).hasMatch() ? colour : QStringLiteral("#f4ed75");
}

QNTaskError noSelection()
{
    return QNTaskError(TessellorError::invalidArgument(QStringLiteral("No text is selected.")));
}

void appendJsonText(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

// A place of the section as the page reads it: {"steps": [...], "offset": n},
// or {"position": "start"} for the section's start.
void appendPlace(QString &out, const EpubCfi &cfi)
{
    const QList<EpubCfi::Step> steps = cfi.steps();
    if (steps.isEmpty()) {
        out += QStringLiteral("{\"position\":\"start\"}");
        return;
    }
    out += QStringLiteral("{\"steps\":[");
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QStringLiteral("{\"index\":");
        out += QString::number(steps[i].index);
        out += QStringLiteral(",\"id\":");
        appendJsonText(out, steps[i].id);
        out += QLatin1Char('}');
    }
    out += QStringLiteral("],\"offset\":");
    out += QString::number(cfi.offset());
    out += QLatin1Char('}');
}


End endIn(const QNBookLocation &location, int section)
{
    if (location.isPdf())
        return {};
    auto cfi = EpubCfi::fromCfi(location.cfi());
    if (!cfi)
        return {};
    const int index = cfi->spineIndex();
    if (index < section)
        return { End::Side::before, std::nullopt };
    if (index > section)
        return { End::Side::after, std::nullopt };
    return { End::Side::inside, std::move(cfi) };
}

void appendEnd(QString &out, const End &end)
{
    if (end.side == End::Side::inside)
        appendPlace(out, *end.cfi);
    else
        out += end.side == End::Side::before ? QStringLiteral("{\"position\":\"start\"}")
                                             : QStringLiteral("{\"position\":\"end\"}");
}

// The order of two ends in the section: before it, then in it, then after it.
int spotOrder(const End &a, const End &b)
{
    if (a.side != b.side)
        return int(a.side) - int(b.side);
    return a.side == End::Side::inside ? a.cfi->compare(*b.cfi) : 0;
}

void appendEntry(QString &out, const Entry &entry)
{
    out += QStringLiteral("{\"id\":");
    out += QString::number(entry.id);
    out += QStringLiteral(",\"start\":");
    appendEnd(out, entry.start);
    out += QStringLiteral(",\"end\":");
    appendEnd(out, entry.end);
    out += QStringLiteral(",\"colour\":");
    appendJsonText(out, entry.colour);
    out += QLatin1Char('}');
}

} // namespace

EpubAnnotationLayer::EpubAnnotationLayer(EpubBookViewController &view)
    : QObject(&view), m_view(view)
{
    connect(&m_points, &QNContentPointOfInterestSet::changed, this, &EpubAnnotationLayer::redraw);
    connect(&m_points, &QNContentPointOfInterestSet::observedChanged, this, [this](bool observed) {
        if (observed)
            measureNotesSoon();
    });
    connect(&m_points, &QNContentPointOfInterestSet::scrollPosRequested, this, [this](double y) {
        if (pageUsable() && !m_view.isShowingFixedLayoutPages() && m_view.layout() != EpubBookViewController::Layout::paginated)
            send({ { "type", pagecommand::poiScrollTo }, { "y", y / zoom() } });
    });
}

EpubAnnotationLayer::~EpubAnnotationLayer()
{
    disconnect(m_annotationsConnection);
}

bool EpubAnnotationLayer::pageUsable() const
{
    // Once the section is opened the page takes commands, while it settles
    // too; fixed-layout pages once the document that holds them answers.
    return m_view.isPageAnswering();
}

void EpubAnnotationLayer::setPage(SectionPage *page)
{
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    connect(m_page, &SectionPage::reported, this, [this](const QVariantMap &event) {
        handleReport(event.value("type").toString(), event);
    });
}

template<typename F> void EpubAnnotationLayer::notify(F &&call)
{
    if (QNBookReaderDelegate *d = m_view.bookReaderDelegate())
        call(*d);
}

void EpubAnnotationLayer::send(const QVariantMap &command)
{
    m_page->send(command);
}

// ---- what the page reports ----

bool EpubAnnotationLayer::handleReport(const QString &type, const QVariantMap &event)
{
    if (type == QLatin1String("selection")) {
        onSelection(event);
    } else if (type == QLatin1String("selectionEnd")) {
        if (m_view.fastHighlightMode())
            highlightSelectedText(QStringLiteral("fastHighlight"));
    } else if (type == QLatin1String("selectionAnswer")) {
        onAnswer(event);
    } else if (type == QLatin1String("menuRect")) {
        onMenuRect(event);
    } else if (type == QLatin1String("highlightTap")) {
        const QNHighlightToken token { qint32(event.value("id").toInt()) };
        const auto annotations = m_view.annotations();
        if (!annotations || !annotations->highlights()->contains(token))
            return true;
        const QNPopupMenuLocation location = menuLocation(event.value("rect"));
        showMenu(location, MenuTarget::highlight, token.id);
        notify(
            [&](QNBookReaderDelegate &d) { d.highlightSelected(token, location, false); });
    } else if (type == QLatin1String("markerTap")) {
        const QNDrillwiseEnrichmentToken token { qint32(event.value("id").toInt()) };
        const auto enrichments = m_points.drillwiseEnrichmentCollection();
        if (enrichments && enrichments->getBookLocation(token))
            notify([&](QNBookReaderDelegate &d) { d.drillwiseIconClicked(token); });
    } else if (type == QLatin1String("drawn")) {
        if (event.value("missing").toBool()) {
            // The page was not carried the list it was told of: it goes whole.
            m_carriedEntries.reset();
            redraw();
            return true;
        }
        if (event.value("ahead").toBool() && std::exchange(m_restAwaited, false))
            redraw(); // the rest of the chapter's highlights, once those on the screen are drawn
        m_drawn = event.value("highlights").toInt();
        // A chapter with many highlights draws those on the screen first and
        // tells again as it draws the rest.
        m_drawingComplete = event.value("complete", true).toBool();
        measureNotesSoon();
        emit drawn();
    } else if (type == QLatin1String("notePoints")) {
        onNotePoints(event);
    } else if (type == QLatin1String("poiScroll")) {
        m_points.setScrollPosition(event.value("y").toDouble() * zoom());
    } else {
        // The page moved or was laid out anew: the notes stand elsewhere.
        if (type == QLatin1String("state"))
            measureNotesSoon();
        return false;
    }
    return true;
}

// ---- the notes' places ----

void EpubAnnotationLayer::measureNotesSoon()
{
    if (m_measureQueued || !m_points.isObserved())
        return;
    m_measureQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_measureQueued = false;
        measureNotes();
    });
}

void EpubAnnotationLayer::measureNotes()
{
    const auto annotations = m_view.annotations();
    const auto collection = annotations ? annotations->highlights() : nullptr;
    if (m_view.isShowingFixedLayoutPages()) {
        // Pages laid out by their publisher have no margin notes beside them.
        m_points.setPoints({}, collection, {});
        return;
    }
    if (!pageUsable())
        return; // the section's opening measures them
    QVariantList ids;
    if (collection) {
        for (const QNHighlightToken token : collection->tokens()) {
            // Spaces and tabs alone are no note; a line break is content.
            const QString note = collection->getNoteText(token);
            if (std::any_of(note.cbegin(), note.cend(), [](QChar c) {
                    return c != QLatin1Char(' ') && c != QLatin1Char('\t') && c.category() != QChar::Separator_Space;
                }))
                ids.append(token.id);
        }
    }
    const bool paginated = m_view.layout() == EpubBookViewController::Layout::paginated;
    send({ { "type", pagecommand::notePoints },
                  { "ids", ids },
                  { "paginated", paginated },
                  { "columns", m_view.columnsShown() } });
}

void EpubAnnotationLayer::onNotePoints(const QVariantMap &event)
{
    // The page measures in its own pixels; the points are in the view's.
    const double zoom = this->zoom();
    const auto annotations = m_view.annotations();
    const auto collection = annotations ? annotations->highlights() : nullptr;
    QList<QNContentPoiNote> notes;
    if (collection) {
        for (const QVariant &item : event.value("notes").toList()) {
            const QVariantMap point = item.toMap();
            const QNHighlightToken token { qint32(point.value("id").toInt()) };
            if (!collection->contains(token))
                continue;
            QNContentPoiNote note;
            note.yLocation = point.value("y").toDouble() * zoom;
            note.highlight = token;
            note.lightColor = collection->getHexColor(token);
            note.darkColor = collection->getDarkHexColor(token);
            note.isSubscribed = collection->isSubscribed(token);
            note.startingPage = qint32(point.value("page").toInt());
            notes.append(note);
        }
    }
    std::stable_sort(notes.begin(), notes.end(), [](const QNContentPoiNote &a, const QNContentPoiNote &b) {
        return a.yLocation < b.yLocation;
    });
    // One page, or two side by side that both reach the bottom (a spread);
    // a scrolled section is one page as long as the section.
    const double height = event.value("height").toDouble() * zoom;
    const int pages = std::clamp(event.value("pages").toInt(), 1, 2);
    QList<QNContentPoiPageBoundary> boundaries;
    for (int page = 0; page < pages; ++page)
        boundaries.append({ qint32(page), 0, height, true });
    QList<QNContentPoiDrillwise> drillwise;
    for (const QVariant &item : event.value("drillwise").toList()) {
        const QVariantMap point = item.toMap();
        QNContentPoiDrillwise poi;
        poi.enrichment = QNDrillwiseEnrichmentToken { qint32(point.value("id").toInt()) };
        poi.yLocationBottom = point.value("y").toDouble() * zoom;
        drillwise.append(poi);
    }
    m_points.setContentHeight(height);
    m_points.setPoints(std::move(notes), collection, std::move(boundaries), std::move(drillwise));
    m_points.setScrollPosition(event.value("scroll").toDouble() * zoom);
}

double EpubAnnotationLayer::zoom() const
{
    const QWebEngineView *web = m_page ? m_page->view() : nullptr;
    const double factor = web ? web->zoomFactor() : 1.0;
    return factor > 0 ? factor : 1.0;
}

std::optional<QNBookTextRange> EpubAnnotationLayer::rangeOf(const QVariantMap &event) const
{
    // A fixed-layout page of a spread says which page it is.
    const int section = event.value("section", -1).toInt();
    const auto start = bookLocation(m_view.locationOf(event.value("start").toMap(), section));
    const auto end = bookLocation(m_view.locationOf(event.value("end").toMap(), section));
    if (!start || !end)
        return std::nullopt;
    return QNBookTextRange::between(*start, *end, event.value("text").toString());
}

QNPopupMenuLocation EpubAnnotationLayer::menuLocation(const QVariant &pageRect) const
{
    return m_page->menuLocation(pageRect);
}

void EpubAnnotationLayer::onSelection(const QVariantMap &event)
{
    if (!event.value("hasText").toBool()) {
        if (m_menuTarget == MenuTarget::selection)
            dismissMenu();
        notify([](QNBookReaderDelegate &d) {
            d.selectionChanged(false, false, std::nullopt, std::nullopt);
        });
        return;
    }
    const QNPopupMenuLocation location = menuLocation(event.value("rect"));
    const auto range = rangeOf(event);
    const bool canBeHighlighted = range && !range->isEmpty() && m_view.annotations();
    showMenu(location, MenuTarget::selection);
    notify([&](QNBookReaderDelegate &d) {
        d.selectionChanged(true, canBeHighlighted, location, range);
    });
}

// ---- asking the page about its selection ----

void EpubAnnotationLayer::ask(Request request)
{
    if (!pageUsable()) {
        if (request.kind == Request::Kind::text) {
            QTimer::singleShot(0, this, [delegate = request.delegate] {
                if (QNTaskDelegateForString *d = delegate.get())
                    d->onComplete(QString(), noSelection());
            });
        }
        return;
    }
    const int id = m_nextRequest++;
    m_requests.insert(id, request);
    send({ { "type", pagecommand::selectionQuery }, { "request", id } });
}

void EpubAnnotationLayer::getSelectionTextAsync(QNTaskDelegateForString *delegate)
{
    ask({ Request::Kind::text, WeakDelegate<QNTaskDelegateForString>(delegate), {} });
}

void EpubAnnotationLayer::copySelectedText()
{
    ask({ Request::Kind::copy, {}, {} });
}

void EpubAnnotationLayer::highlightSelectedText(const QString &context)
{
    if (!m_view.annotations()) {
        qCInfo(lcEpubAnnotations) << "Nothing is highlighted: nobody is signed in";
        return;
    }
    ask({ Request::Kind::highlight, {}, context });
}

void EpubAnnotationLayer::onAnswer(const QVariantMap &event)
{
    const auto it = m_requests.constFind(event.value("request").toInt());
    if (it == m_requests.constEnd())
        return;
    const Request request = *it;
    m_requests.erase(it);
    const QString text = event.value("text").toString();
    switch (request.kind) {
    case Request::Kind::text:
        if (QNTaskDelegateForString *d = request.delegate.get())
            d->onComplete(text, text.isEmpty() ? noSelection() : QNTaskError::none());
        break;
    case Request::Kind::copy:
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        break;
    case Request::Kind::highlight:
        createHighlight(event, request.context);
        break;
    }
}

void EpubAnnotationLayer::createHighlight(const QVariantMap &answer, const QString &context)
{
    const auto annotations = m_view.annotations();
    const auto range = rangeOf(answer);
    if (!annotations || !range || range->isEmpty() || range->text.isEmpty()) {
        qCInfo(lcEpubAnnotations) << "Nothing is highlighted: no text is selected";
        return;
    }
    const auto highlighter = annotations->user()->activeHighlighter();
    if (!highlighter) {
        qCInfo(lcEpubAnnotations) << "Nothing is highlighted: no highlighter is active";
        return;
    }
    QNHighlightToken token;
    try {
        token = annotations->createHighlight(*range, highlighter);
    } catch (const TessellorError &error) {
        qCWarning(lcEpubAnnotations)
            << "The highlight could not be made:" << error.debugDescription();
        return;
    }
    // The new highlight shows in place of the selection, which goes now with
    // its menu, not once the page next reports its selection: a menu whose
    // text was on its way would come after that report and stay.
    send({ { "type", pagecommand::clearSelection } });
    if (m_menuTarget == MenuTarget::selection)
        dismissMenu();
    notify([](QNBookReaderDelegate &d) { d.selectionChanged(false, false, std::nullopt, std::nullopt); });
    const QNPopupMenuLocation location = menuLocation(answer.value("rect"));
    notify([&](QNBookReaderDelegate &d) { d.highlightCreated(token, context, location); });
}

void EpubAnnotationLayer::failPending()
{
    const auto requests = std::exchange(m_requests, {});
    for (const Request &request : requests) {
        if (request.kind != Request::Kind::text)
            continue;
        QTimer::singleShot(0, this, [delegate = request.delegate] {
            if (QNTaskDelegateForString *d = delegate.get())
                d->onComplete(QString(), noSelection());
        });
    }
}

// ---- the menu's target ----

void EpubAnnotationLayer::showMenu(const QNPopupMenuLocation &location, MenuTarget target,
                                   qint32 highlight)
{
    m_menu = location;
    m_menuTarget = target;
    m_menuHighlight = highlight;
}

void EpubAnnotationLayer::dismissMenu()
{
    const auto menu = std::exchange(m_menu, std::nullopt);
    m_menuTarget = MenuTarget::none;
    if (menu && !menu->wasDismissed()) {
        if (QNMenuInteractionDelegate *d = menu->delegate())
            d->dismissMenu();
    }
}

void EpubAnnotationLayer::scrollBegan()
{
    if (!m_menu || m_menu->wasDismissed() || !m_menu->menuIsVisible())
        return;
    m_menu->setMenuIsVisible(false);
    if (QNMenuInteractionDelegate *d = m_menu->delegate())
        d->hideMenuForInteraction();
}

void EpubAnnotationLayer::scrollEnded()
{
    if (!m_menu || m_menu->wasDismissed() || m_menu->menuIsVisible() || !pageUsable())
        return;
    QVariantMap query { { "type", pagecommand::menuRect } };
    if (m_menuTarget == MenuTarget::highlight)
        query.insert("highlight", m_menuHighlight);
    send(query);
}

void EpubAnnotationLayer::onMenuRect(const QVariantMap &event)
{
    if (!m_menu || m_menu->wasDismissed())
        return;
    if (!event.value("found").toBool()) {
        dismissMenu();
        return;
    }
    const QRectF rect = menuLocation(event.value("rect")).targetRect;
    m_menu->setMenuIsVisible(true);
    if (QNMenuInteractionDelegate *d = m_menu->delegate())
        d->showMenuWithUpdatedTargetRect(rect);
}

void EpubAnnotationLayer::moved()
{
    dismissMenu();
}

// ---- drawing ----

void EpubAnnotationLayer::annotationsReplaced()
{
    disconnect(m_annotationsConnection);
    forgetEntries();
    if (const auto annotations = m_view.annotations())
        m_annotationsConnection = connect(annotations.get(), &BookAnnotations::highlightsChanged,
                                          this, [this] {
                                              emit highlightsChanged();
                                              forgetEntries();
                                              redraw();
                                          });
    redraw();
}

void EpubAnnotationLayer::sectionOpened(bool openedItself)
{
    // A page that opened itself with its load drew the highlights it carried
    // that it shows; the others follow once it shows.
    if (std::exchange(m_carried, false) && openedItself && !m_view.isShowingFixedLayoutPages())
        m_aheadSent = true;
    else
        m_carriedEntries.reset();
    redraw();
}

void EpubAnnotationLayer::relaid()
{
    redraw();
}

void EpubAnnotationLayer::sectionLeaving()
{
    ++m_sectionSerial;
    m_drawWhenShown = false;
    m_aheadSent = false;
    m_restAwaited = false;
    m_carriedEntries.reset();
    failPending();
    dismissMenu();
}

void EpubAnnotationLayer::forgetEntries()
{
    m_entries.clear();
}

const QList<EpubAnnotationLayer::Entry> &EpubAnnotationLayer::entriesIn(int section) const
{
    // Fixed-layout pages are drawn by their publisher: highlights keep their light colour there.
    const bool night = m_view.controls().values().mode == nightMode && !m_view.isShowingFixedLayoutPages();
    std::shared_ptr<SectionEntries> &kept = m_entries[section];
    if (kept && kept->night == night)
        return kept->entries;
    kept = std::make_shared<SectionEntries>();
    kept->night = night;
    QList<Entry> &entries = kept->entries;
    const auto annotations = m_view.annotations();
    if (!annotations)
        return entries;
    const auto collection = annotations->highlights();
    const QList<QNHighlightToken> tokens = collection->tokens();
    for (const QNHighlightToken token : tokens) {
        const auto range = collection->getTextRange(token);
        if (!range)
            continue;
        End start = endIn(range->startLocation, section);
        if (start.side != End::Side::before && start.side != End::Side::inside)
            continue; // in another section
        End end = endIn(range->endLocation, section);
        if (end.side != End::Side::inside && end.side != End::Side::after)
            continue;
        const QString colour = night ? collection->getNightPageHexColor(token) : collection->getHexColor(token);
        entries.append({ token.id, std::move(start), std::move(end), checkedColour(colour) });
    }
    // In the section's order: the page places them from the screen on, and
    // those that come together are drawn together.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int order = spotOrder(a.start, b.start);
        return order != 0 ? order < 0 : spotOrder(a.end, b.end) < 0;
    });
    return entries;
}

QString EpubAnnotationLayer::highlightsText(int section, const Span *shown, Counts *counts) const
{
    const QList<Entry> &entries = entriesIn(section);
    QString out;
    Counts counted;
    counted.inSection = int(entries.size());
    out.reserve(int(shown ? 32 : entries.size()) * 120);
    out += QLatin1Char('[');
    for (const Entry &entry : entries) {
        if (shown) {
            const bool beforeItsEnd = entry.start.side == End::Side::before || !shown->end
                || entry.start.cfi->compare(*shown->end) <= 0;
            const bool afterItsStart
                = entry.end.side == End::Side::after || entry.end.cfi->compare(shown->start) >= 0;
            if (!beforeItsEnd || !afterItsStart)
                continue;
        }
        if (counted.written++ > 0)
            out += QLatin1Char(',');
        appendEntry(out, entry);
    }
    out += QLatin1Char(']');
    if (counts)
        *counts = counted;
    return out;
}

void EpubAnnotationLayer::redraw()
{
    if (!pageUsable())
        return; // the section's opening draws them
    if (m_view.isShowingFixedLayoutPages()) {
        // Each page of the spread draws the highlights in it.
        QVariantList pages;
        for (int section : m_view.shownPages())
            pages.append(QVariantMap { { "index", section }, { "highlights", highlightsText(section) } });
        send({ { "type", pagecommand::annotations }, { "pages", pages } });
        return;
    }
    if (m_view.isLoading()) {
        // Drawn once the page shows, those on the screen first.
        m_drawWhenShown = true;
        return;
    }
    m_drawWhenShown = false;
    m_restAwaited = false;
    QVariantList markers;
    if (const auto enrichments = m_points.drillwiseEnrichmentCollection()) {
        for (const QNDrillwiseEnrichmentToken token : enrichments->tokens()) {
            const auto location = enrichments->getBookLocation(token);
            const auto view
                = location ? BookViewLocation::fromCfi(location->getCFI()) : std::nullopt;
            if (!view || !view->cfi() || view->cfi()->spineIndex() != m_view.currentSectionIndex())
                continue;
            markers.append(QVariantMap { { "id", token.id }, { "at", sectionplaces::target(*view) } });
        }
    }
    // The highlights go as one text: the page's channel walks every value
    // of a command it receives, which for a chapter of a thousand
    // highlights took longer than drawing them. Those the section's load
    // carried, unchanged since, are not sent again.
    const auto kept = m_entries.value(m_view.currentSectionIndex());
    if (m_carriedEntries && kept == m_carriedEntries) {
        entriesIn(m_view.currentSectionIndex()); // made again if the colours changed since
        if (m_entries.value(m_view.currentSectionIndex()) == m_carriedEntries) {
            send({ { "type", pagecommand::annotations }, { "carried", true }, { "markers", markers } });
            return;
        }
    }
    m_carriedEntries.reset();
    send({ { "type", pagecommand::annotations },
                  { "highlights", highlightsText(m_view.currentSectionIndex()) },
                  { "markers", markers } });
}

bool EpubAnnotationLayer::drawAhead(const Span &shown)
{
    // In a chapter with many highlights, those on the screen go ahead in a
    // command of their own: the page draws them without reading the whole
    // list first, and the rest follows once it has.
    const auto annotations = m_view.annotations();
    if (!annotations || annotations->highlights()->tokens().size() <= manyHighlights)
        return false;
    Counts counts;
    const QString ahead = highlightsText(m_view.currentSectionIndex(), &shown, &counts);
    if (counts.written == 0 || counts.inSection <= manyHighlights)
        return false;
    send({ { "type", pagecommand::annotations }, { "highlights", ahead }, { "ahead", true } });
    m_aheadSent = true;
    m_restAwaited = true;
    return true;
}

void EpubAnnotationLayer::sectionShown()
{
    if (!std::exchange(m_drawWhenShown, false) || !pageUsable() || m_restAwaited)
        return; // the rest follows the drawing of those that went ahead
    if (m_aheadSent) {
        // Those on the screen are drawn: the others once the page's first
        // frame is on its way.
        QTimer::singleShot(0, this, [this, serial = m_sectionSerial] {
            if (serial == m_sectionSerial)
                redraw();
        });
        return;
    }
    const auto start = m_view.currentLocation();
    const auto end = m_view.currentPageEnd();
    if (start && start->cfi()) {
        Span shown { *start->cfi(), std::nullopt };
        if (end && end->cfi())
            shown.end = *end->cfi();
        if (drawAhead(shown))
            return;
    }
    redraw();
}

QString EpubAnnotationLayer::aheadHighlights(int section)
{
    m_aheadEntries.reset();
    const auto annotations = m_view.annotations();
    if (!annotations || annotations->highlights()->tokens().isEmpty() || entriesIn(section).isEmpty())
        return {};
    m_aheadEntries = m_entries.value(section);
    return highlightsText(section);
}

void EpubAnnotationLayer::aheadSwappedIn()
{
    m_carriedEntries = std::exchange(m_aheadEntries, nullptr);
    m_carried = m_carriedEntries != nullptr;
}

QString EpubAnnotationLayer::carriedHighlights(int section, const QVariantMap &)
{
    m_carried = false;
    m_carriedEntries.reset();
    const auto annotations = m_view.annotations();
    if (!annotations || annotations->highlights()->tokens().isEmpty())
        return {};
    // The whole list goes with the load: the page places those near the
    // place it opens at before it first shows, and the others after.
    if (entriesIn(section).isEmpty())
        return {};
    const QString out = highlightsText(section);
    m_carried = true;
    m_carriedEntries = m_entries.value(section);
    return out;
}

} // namespace tessellor
