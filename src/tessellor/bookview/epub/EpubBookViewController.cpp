#include "tessellor/bookview/epub/EpubBookViewController.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookRequestInterceptor.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/BookSchemeHandler.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "tessellor/bookview/epub/EpubAnnotationLayer.h"
#include "tessellor/bookview/epub/EpubSpeechTextSource.h"
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/PageTiming.h"
#include "tessellor/bookview/epub/SectionFailures.h"
#include "tessellor/bookview/epub/SectionLoad.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/bookview/epub/SectionPlaces.h"
#include "tessellor/core/StageTrace.h"

#include <QApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QStackedLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

Q_LOGGING_CATEGORY(lcEpubView, "tessellor.bookview.epub")

static void initBookViewResources()
{
    Q_INIT_RESOURCE(bookview);
}

namespace tessellor {

EpubBookViewController::EpubBookViewController(std::shared_ptr<const BookViewSource> book, QWidget *parent)
    : ViewerBookViewController(book, nullptr), m_locator(book), m_spine(book->spine())
{
    m_fixedView = new FixedPagesView(m_spine, book->rightToLeft(), *this, *this);
    // A file the spine names again is read once, at its first reference.
    for (int i = 0; i < m_spine.size(); ++i)
        m_sectionSizes.append(m_locator.spineIndexOf(m_spine[i].path) == i ? book->fileSize(m_spine[i].path) : 0);
    initBookViewResources();
    BookScheme::registerBookScheme();

    auto *container = new QWidget(parent);
    auto *stack = new QStackedLayout(container);
    stack->setStackingMode(QStackedLayout::StackAll);
    setView(container);

    // An off-the-record profile per view: nothing the book does is kept. A
    // spare page made while the book was read has its renderer running.
    BookPage *page = nullptr;
    if (const auto spare = BookViewEngine::take()) {
        TESSELLOR_STAGE << "book view made on the spare page";
        m_profile = spare->profile;
        page = spare->page;
    } else {
        TESSELLOR_STAGE << "book view made, its page new";
        m_profile = BookViewEngine::makeProfile();
        page = new BookPage(m_profile);
    }
    m_profile->setParent(this);
    m_handler = new BookSchemeHandler(m_book, this);
    m_profile->installUrlSchemeHandler(BookScheme::name, m_handler);
    m_interceptor = new BookRequestInterceptor(this);
    m_profile->setUrlRequestInterceptor(m_interceptor);

    m_shown = makePage(page);
    m_annotationLayer = new EpubAnnotationLayer(*this);
    m_annotationLayer->setPage(m_shown);
    m_speech = std::make_shared<EpubSpeechTextSource>(*this);
    m_speech->setPage(m_shown);
    m_gestures = new PageGestures(*this, *this);
    m_gestures->setPage(m_shown);
    container->installEventFilter(this);
    m_load = new SectionLoad(*this, container);
    m_raise = new AheadRaise(*this, m_spine, m_reading, *m_fixedView, *m_load, *this);
    // The highlights a page made ahead drew are told once it shows.
    m_raise->ahead().holdReportsOf(QString::fromLatin1(pagereport::drawn));
    connect(m_load, &SectionLoad::placeholderShown, this, &ViewerBookViewController::placeholderShown);
    connect(m_load, &SectionLoad::uncovered, &m_raise->ahead(), &SectionAhead::releaseSoon);
    connect(m_annotationLayer, &EpubAnnotationLayer::highlightsChanged, this, &EpubBookViewController::dropAhead);
    connect(m_load, &SectionLoad::longLoad, this,
            [this] { notify([&](QNBookReaderDelegate &d) { d.onLongPageLoad(sectionStart(m_section)); }); });

    // Chapter titles and page labels are placed off the GUI thread: once they
    // are, the place is told again, so that what shows them asks anew.
    connect(&m_locator, &BookLocator::located, this, [this] {
        if (m_start && !isLoading())
            notify([&](QNBookReaderDelegate &d) { d.didScroll(m_start); });
    });
    // A section that cannot be shown says so in its place; the rest of the book reads.
    m_failures = new SectionFailures(*this, m_spine, *m_load, m_raise->ahead(), *m_fixedView, this);
    m_failures->watch(m_shown);
    m_failures->watch(m_handler);
    m_reading.controls.setChangedHandler([this] { relayout(); });
    m_appearance.setChangedHandler([this] { relayout(); });
}

SectionPage *EpubBookViewController::makePage(BookPage *bookPage)
{
    auto *page = new SectionPage(bookPage, view(), m_commandCount, this);
    connect(page, &SectionPage::reported, this, [this, page](const QVariantMap &event) {
        if (page == m_shown)
            onReport(event);
        else
            m_raise->ahead().onReport(event);
    });
    connect(page->page(), &BookPage::linkRequested, this, [this, page](const QUrl &url) {
        if (page == m_shown)
            onLink(url);
    });
    connect(&page->frame(), &FrameWatch::due, this, [this, page] {
        if (page == m_shown)
            showIfAwaitingFrame();
    });
    return page;
}

EpubBookViewController::~EpubBookViewController()
{
    m_reading.controls.setChangedHandler(nullptr);
    m_appearance.setChangedHandler(nullptr);
    if (view())
        view()->removeEventFilter(this);
    // The pages must go before their profile.
    delete std::exchange(m_shown, nullptr);
    delete m_raise->ahead().page();
}

QWebEngineView *EpubBookViewController::webView() const
{
    return m_shown ? m_shown->view() : nullptr;
}

const PageState &EpubBookViewController::shape() const
{
    return m_shown->state();
}

bool EpubBookViewController::isLoading() const
{
    return m_load->isLoading();
}

bool EpubBookViewController::shownWithItsFrame() const
{
    return m_load->shownWithItsFrame();
}

QString EpubBookViewController::failureShown() const
{
    return m_load->cover().failureShown();
}

void EpubBookViewController::setLongLoadThreshold(int ms)
{
    m_load->setLongLoadThreshold(ms);
}

bool EpubBookViewController::isPageAnswering() const
{
    // Once the section is opened the page takes commands, while it settles
    // too; fixed-layout pages once the document that holds them answers.
    if (showingFixed())
        return m_fixedView->isAnswering();
    return m_shown->isReady() && m_section >= 0;
}

void EpubBookViewController::start(const std::optional<BookViewLocation> &location)
{
    refreshPlaceholder();
    if (location && location->cfi() && location->cfi()->spineIndex() < m_spine.size()) {
        show(*location);
        return;
    }
    const int first = fixed().spreads().nextReadable(-1, 1);
    loadUnit(first >= 0 ? first : 0, { { "position", "start" } });
}

EpubBookViewController::Layout EpubBookViewController::layout() const
{
    if (showingFixed())
        return Layout::fixed;
    return layoutOf(m_section);
}

EpubBookViewController::Layout EpubBookViewController::layoutOf(int section) const
{
    switch (m_reading.flowOf(section >= 0 && section < m_spine.size() ? &m_spine[section] : nullptr)) {
    case ReadingLayout::Flow::paginated:
        return Layout::paginated;
    case ReadingLayout::Flow::continuous:
        return Layout::continuous;
    case ReadingLayout::Flow::scrolled:
        break;
    }
    return Layout::scrolled;
}

QVariantMap EpubBookViewController::layoutData(int section) const
{
    const Layout shape = showingFixed() && section == m_section ? Layout::fixed : layoutOf(section);
    return m_reading.data(shape == Layout::paginated, m_appearance, m_book->rightToLeft());
}

void EpubBookViewController::send(const QVariantMap &command)
{
    m_shown->send(command);
}

void EpubBookViewController::sendMove(const QVariantMap &command)
{
    m_shown->sendMove(command);
}

BookViewLocation EpubBookViewController::sectionStart(int index) const
{
    return sectionplaces::start(m_spine, index);
}

std::optional<BookViewLocation> EpubBookViewController::locationOf(const QVariantMap &steps, int section) const
{
    return sectionplaces::location(m_spine, section < 0 ? m_section : section, steps);
}

// ---- loading a section ----

void EpubBookViewController::loadSection(int index, const QVariantMap &target, bool settles)
{
    if (m_spine[index].fixedLayout) {
        openFixed(fixed().spreads().unitOf(index));
        return;
    }
    m_unit = fixed().spreads().unitOf(index);
    m_fixedView->leave();
    m_shown->view()->setZoomFactor(m_reading.scale);
    m_section = index;
    m_pendingTarget = target;
    m_pendingSettles = settles;
    m_shown->setReady(false);
    m_start = sectionStart(index);
    m_end.reset();
    beginLoading();
    const QUrl url = sectionUrl(index);
    TESSELLOR_STAGE << "section " << index << " asked for";
    dropAhead();
    m_shown->carryOpening(url, shownOpening(), m_annotationLayer->carriedHighlights(m_section, m_pendingTarget));
    m_shown->load(url);
}

QUrl EpubBookViewController::sectionUrl(int index) const
{
    // A picture in the reading order shows on the page's ground from its
    // first frame: a raster one in a page made for it, an SVG document held
    // until it is fitted.
    if (BookSchemeHandler::normalisedMediaType(m_spine[index].mediaType).startsWith(u"image/"))
        return BookScheme::picturePageUrl(m_spine[index].path);
    return BookScheme::bookUrl(m_spine[index].path);
}

QVariantMap EpubBookViewController::openCommand(int section, const QVariantMap &target) const
{
    return { { "type", pagecommand::open },
             { "layout", layoutData(section) },
             { "target", target },
             { "search", m_search } };
}

QVariantMap EpubBookViewController::shownOpening() const
{
    QVariantMap command = openCommand(m_section, m_pendingTarget);
    // The page keeps a place jumped to while it settles.
    if (m_pendingSettles)
        command.insert("settle", true);
    return command;
}

void EpubBookViewController::beginLoading()
{
    leaveSection();
    m_load->begin(*m_shown, showingFixed());
}

void EpubBookViewController::leaveSection()
{
    m_annotationLayer->sectionLeaving();
    m_speech->sectionLeaving();
}

BookViewLocation EpubBookViewController::placeFailed()
{
    m_start = sectionStart(m_section);
    m_end.reset();
    return *m_start;
}

void EpubBookViewController::tellFailed(const BookViewLocation &where, const QString &error)
{
    notify([&](QNBookReaderDelegate &d) {
        d.onPageLoadFailed(where, error);
        d.didNavigate(where);
    });
    // What shows in its place cannot scroll: its start and its end are in view.
    reportEdges();
    emit pageLoadFailed(where.getCFI(), error);
    emit navigated(where.getCFI());
}

// ---- moving ----

void EpubBookViewController::show(const BookViewLocation &asked)
{
    // A place under a later reference of a file the spine names again is
    // the same place under its first: the file is one section.
    const BookViewLocation location = m_locator.atFirstReference(asked);
    showIfAwaitingFrame();
    if (m_raise->ahead().raisesOnJump(location)) {
        m_raise->raise(location);
        return;
    }
    dropAhead();
    const auto &cfi = location.cfi();
    if (!cfi || cfi->spineIndex() < 0 || cfi->spineIndex() >= m_spine.size()) {
        // A place this book does not have: say so, and say where the reader is.
        notify([&](QNBookReaderDelegate &d) {
            d.didBlockNavigation(location);
            d.didNavigate(m_start);
        });
        return;
    }
    const QVariantMap target = sectionplaces::target(location);
    if (m_spine[cfi->spineIndex()].fixedLayout) {
        // A fixed-layout page shows whole: a place in it is its page.
        const int unit = fixed().spreads().unitOf(cfi->spineIndex());
        if (unit == m_unit && showingFixed() && !isLoading())
            notify([&](QNBookReaderDelegate &d) { d.didNavigate(m_start); });
        else
            openFixed(unit);
        return;
    }
    if (cfi->spineIndex() == m_section && m_shown->isReady() && !isLoading()) {
        // A place asked for while the page still settles is the one it
        // settles to: the page does not go back to where it opened.
        sendMove({ { "type", pagecommand::goTo }, { "target", target }, { "settle", true } });
    } else {
        // The page keeps the place while it settles.
        loadSection(cfi->spineIndex(), target, true);
        // Until the page reports, the reader's place is the one it goes to,
        // not the section's start: a step back from there (by page label,
        // say) starts from it.
        m_start = location;
    }
}

void EpubBookViewController::navigate(const BookViewLocation &to)
{
    TESSELLOR_STAGE << "jump asked";
    recordJump();
    show(to);
}

void EpubBookViewController::nextPage()
{
    showIfAwaitingFrame();
    if (isLoading())
        return; // the load under way reports where the reader lands
    if (m_raise->ahead().raisesOnTurn()) {
        userMoved(true);
        m_raise->raise(std::nullopt);
        return;
    }
    if (m_shown->isReady() && !showingFixed())
        sendMove({ { "type", pagecommand::turn }, { "delta", 1 } });
    else
        onEdge(1);
}

void EpubBookViewController::previousPage()
{
    showIfAwaitingFrame();
    if (isLoading())
        return;
    dropAhead();
    if (m_shown->isReady() && !showingFixed())
        sendMove({ { "type", pagecommand::turn }, { "delta", -1 } });
    else
        onEdge(-1);
}

std::optional<double> EpubBookViewController::shareRead() const
{
    if (!m_start || isLoading())
        return std::nullopt;
    if (!hasNextPage())
        return 1.0;
    const auto &cfi = m_start->cfi();
    const int section = cfi && cfi->spineIndex() >= 0 && cfi->spineIndex() < m_spine.size() ? cfi->spineIndex()
                                                                                          : m_section;
    // A fixed-layout page is read from its start; a reflowable section from
    // where the screen begins in it.
    const double along = showingFixed() ? 0.0 : shape().along;
    return sectionplaces::shareOfBook(m_sectionSizes, section, along);
}

bool EpubBookViewController::hasPreviousPage() const
{
    // A fixed-layout page is one page however far it is zoomed.
    return (!shape().atStart && !showingFixed()) || fixed().spreads().nextReadable(m_unit, -1) >= 0;
}

bool EpubBookViewController::hasNextPage() const
{
    return (!shape().atEnd && !showingFixed()) || fixed().spreads().nextReadable(m_unit, 1) >= 0;
}

void EpubBookViewController::onEdge(int delta)
{
    const int next = fixed().spreads().nextReadable(m_unit, delta);
    if (next < 0) {
        notify([&](QNBookReaderDelegate &d) {
            if (delta > 0)
                d.onUserSwipedPastLastPage();
            else
                d.onUserSwipedBeforeFirstPage();
            d.didNavigate(m_start);
        });
        return;
    }
    userMoved(true);
    loadUnit(next, { { "position", delta > 0 ? "start" : "end" } });
}

bool EpubBookViewController::scrollsOnPast(int delta) const
{
    // Fixed-layout pages scrolled on carry on too, when the reader scrolls
    // on through the book.
    const bool continuous = showingFixed() ? m_reading.continuous : layout() == Layout::continuous;
    return continuous && !isLoading() && fixed().spreads().nextReadable(m_unit, delta) >= 0;
}

void EpubBookViewController::scrollOnPast(int delta)
{
    onEdge(delta);
}

void EpubBookViewController::onLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String(BookScheme::name)) {
        const QString path = BookScheme::containerPath(url);
        if (path.isEmpty() || m_locator.spineIndexOf(path) < 0) {
            qCInfo(lcEpubView) << "a link to no section of the book was ignored";
            return;
        }
        const int index = m_locator.spineIndexOf(path);
        recordJump();
        dropAhead();
        if (m_spine[index].fixedLayout) {
            show(sectionStart(index));
            return;
        }
        const QVariantMap target = url.hasFragment()
            ? QVariantMap { { "fragment", url.fragment(QUrl::FullyDecoded) } }
            : QVariantMap { { "position", "start" } };
        if (index == m_section && m_shown->isReady() && !isLoading())
            sendMove({ { "type", pagecommand::goTo }, { "target", target } });
        else
            loadSection(index, target);
        return;
    }
    // Only links a person can safely follow leave the book; javascript:,
    // file: and every other scheme are dropped.
    if (mayLeaveTheBook(url)) {
        notify([&](QNBookReaderDelegate &d) { d.open(url); });
        return;
    }
    qCInfo(lcEpubView) << "a link of scheme" << scheme << "was ignored";
}

// ---- the reader's settings ----

void EpubBookViewController::relayout()
{
    // The next section made ahead was laid out as the page was.
    dropAhead();
    if (showingFixed()) {
        m_fixedView->relayout();
        return;
    }
    if (!m_shown->isReady() || (isLoading() && !m_shown->frame().isAwaiting()))
        return; // the next section load carries the new layout
    QVariantMap keep;
    if (m_start)
        keep = sectionplaces::target(*m_start);
    sendMove({ { "type", pagecommand::layout }, { "layout", layoutData(m_section) }, { "keep", keep } });
    m_annotationLayer->relaid();
}

void EpubBookViewController::setTextSize(int size)
{
    m_reading.textSize = size;
    relayout();
}

void EpubBookViewController::setScale(double scale)
{
    if (showingFixed()) {
        m_fixedView->zoom(scale);
        relayout();
        return;
    }
    m_reading.scale = std::clamp(scale, minScale(), maxScale());
    if (!qFuzzyCompare(m_shown->view()->zoomFactor(), m_reading.scale))
        dropAhead();
    m_shown->view()->setZoomFactor(m_reading.scale);
}

void EpubBookViewController::fitToWidth()
{
    m_fixedView->setFit(Fit::width);
    relayout();
}

void EpubBookViewController::fitToHeight()
{
    m_fixedView->setFit(Fit::height);
    relayout();
}

void EpubBookViewController::setPreferFacingPages(bool prefer)
{
    if (m_reading.facing == prefer)
        return;
    m_reading.facing = prefer;
    rebuildSpreads();
    relayout();
}

void EpubBookViewController::setContinuousScroll(bool continuous)
{
    if (m_reading.continuous == continuous)
        return;
    m_reading.continuous = continuous;
    relayout();
}

void EpubBookViewController::search(const QString &with)
{
    if (with != m_search)
        dropAhead(); // it shows the marks of the search it opened with
    m_search = with;
    if (showingFixed()) {
        if (m_fixedView->isAnswering() && !isLoading())
            send({ { "type", pagecommand::search }, { "text", with } });
    } else if (m_shown->isReady() && (!isLoading() || m_shown->frame().isAwaiting())) {
        send({ { "type", pagecommand::search }, { "text", with } });
    }
}

void EpubBookViewController::setScrollBarVisibility(bool hideVertical, bool hideHorizontal)
{
    if (m_reading.hideVerticalScroller == hideVertical && m_reading.hideHorizontalScroller == hideHorizontal)
        return;
    m_reading.hideVerticalScroller = hideVertical;
    m_reading.hideHorizontalScroller = hideHorizontal;
    relayout();
}

void EpubBookViewController::setSectionEndRoom(int pixels)
{
    if (m_reading.sectionEndRoom == pixels)
        return;
    m_reading.sectionEndRoom = pixels;
    relayout();
}

void EpubBookViewController::viewWillDisappear()
{
    ViewerBookViewController::viewWillDisappear();
    if (m_shown->isReady() || m_fixedView->isAnswering())
        send({ { "type", pagecommand::pauseMedia } });
}

void EpubBookViewController::clearTextSelection()
{
    if (showingFixed() ? m_fixedView->isAnswering() : m_shown->isReady())
        send({ { "type", pagecommand::clearSelection } });
}

void EpubBookViewController::refreshPlaceholder()
{
    QColor colour = Qt::white;
    QImage image;
    if (auto *d = bookReaderDelegate()) {
        colour = d->placeholderBackgroundColor();
        image = d->placeholderImage(int(BookViewSource::Kind::epub));
    }
    m_load->cover().setLook(colour, image);
    m_shown->page()->setBackgroundColor(colour);
    if (SectionPage *spare = m_raise->ahead().page())
        spare->page()->setBackgroundColor(colour);
}

bool EpubBookViewController::eventFilter(QObject *watched, QEvent *event)
{
    // While a resize animates, the page keeps its size: the view clips it or
    // shows its ground around it, and the page lays out nothing.
    if (watched == view() && event->type() == QEvent::Resize)
        dropAhead(); // laid out at the size it had
    if (watched == view() && event->type() == QEvent::Resize && !isAnimatingResize()) {
        m_shown->view()->setGeometry(view()->rect());
        rebuildSpreads();
    }
    return ViewerBookViewController::eventFilter(watched, event);
}

void EpubBookViewController::animatedResizeEnded()
{
    // The page takes the view's size and lays out once; the page script
    // keeps the reader's place across the new width.
    m_shown->view()->setGeometry(view()->rect());
    rebuildSpreads();
}

void EpubBookViewController::probe(const std::optional<BookViewLocation> &location, const QString &tag)
{
    // Fixed-layout pages answer once the document that holds them does.
    if (showingFixed() && !m_fixedView->isAnswering())
        return;
    QVariantMap command { { "type", pagecommand::probe }, { "tag", tag } };
    if (location && location->cfi()) {
        command.insert(sectionplaces::target(*location));
        command.insert("section", location->cfi()->spineIndex());
    }
    send(command);
}

// ---- the shown page's reports ----

void EpubBookViewController::onReport(const QVariantMap &event)
{
    using Handler = void (*)(EpubBookViewController &, const QVariantMap &);
    static const QHash<QString, Handler> handlers {
        { pagereport::loaded, [](EpubBookViewController &v, const QVariantMap &e) { v.onLoaded(e); } },
        { pagereport::state, [](EpubBookViewController &v, const QVariantMap &e) { v.onState(e); } },
        { pagereport::frame,
          [](EpubBookViewController &v, const QVariantMap &e) {
              v.m_shown->frame().onPageFramed(e.value("serial").toInt(), e.value("marked").toBool());
          } },
        { pagereport::edge,
          [](EpubBookViewController &v, const QVariantMap &e) { v.onEdge(e.value("delta").toInt() > 0 ? 1 : -1); } },
        { pagereport::link,
          [](EpubBookViewController &v, const QVariantMap &e) { v.onLink(QUrl(e.value("href").toString())); } },
        { pagereport::search,
          [](EpubBookViewController &v, const QVariantMap &e) {
              v.m_searchMatches = e.value("count").toInt();
              emit v.searchFinished(v.m_searchMatches);
          } },
        { pagereport::probe, [](EpubBookViewController &v, const QVariantMap &e) { emit v.probed(e); } },
        { pagereport::timing,
          [](EpubBookViewController &, const QVariantMap &e) { pagetiming::traceFormulas(e.value("timing").toMap()); } },
        { pagereport::trace, [](EpubBookViewController &, const QVariantMap &e) { pagetiming::tracePages(e); } },
    };
    // The reader's gestures are PageGestures', its marks the annotation
    // layer's: both hear the page too.
    if (const Handler handler = handlers.value(event.value("type").toString()))
        handler(*this, event);
}

void EpubBookViewController::onLoaded(const QVariantMap &event)
{
    if (m_fixedView->takeLoaded(QUrl(event.value("url").toString())))
        return;
    if (m_section < 0 || BookScheme::containerPath(QUrl(event.value("url").toString())) != m_spine[m_section].path)
        return; // a report of a page already left
    if (event.value("failed").toBool()) {
        m_failures->notWellFormed();
        return;
    }
    m_shown->setReady(true);
    pagetiming::traceLoad(m_section, event.value("timing").toMap());
    if (!event.value("opened").toBool()) {
        sendMove(shownOpening());
    } else {
        // The page opened itself with what its load carried; what changed
        // since goes now.
        const QVariantMap now = openCommand(m_section, m_pendingTarget);
        if (now.value("layout") != m_shown->opening().value("layout"))
            send({ { "type", pagecommand::layout }, { "layout", layoutData(m_section) }, { "keep", m_pendingTarget } });
        if (m_search != m_shown->opening().value("search").toString())
            send({ { "type", pagecommand::search }, { "text", m_search } });
    }
    m_annotationLayer->sectionOpened(event.value("opened").toBool());
}

void EpubBookViewController::reportEdges()
{
    const PageState &now = shape();
    const bool atStart = now.atStart;
    const bool atEnd = now.atEnd;
    const bool shorter = now.shorter;
    notify([&](QNBookReaderDelegate &d) {
        d.didScrollToStartOfContent(atStart);
        d.didScrollToEndOfContent(atEnd, shorter);
    });
}

void EpubBookViewController::onState(const QVariantMap &event)
{
    const PageState state = PageState::read(event);
    if (state.fixed) {
        m_fixedView->takeState(state);
        return;
    }
    if (!m_shown->isReady() || showingFixed())
        return;
    // The scroll bar a report tells of is the page's now, whatever move it came before.
    setBottomScrollBarHeight(state.bottomScrollBar);
    // A report the page made before it took the last move asked of it (a
    // place, a turn, a new layout) tells of a place it is leaving: the
    // report of that move follows, and that one counts.
    if (!m_shown->isCurrent(state))
        return;
    m_shown->setReportedSequence(state.sequence);
    m_start = locationOf(state.start);
    if (!m_start)
        m_start = sectionStart(m_section);
    m_end = locationOf(state.end);
    m_shown->setState(state);
    announceState(state);
}

void EpubBookViewController::announceState(const PageState &state)
{
    // Any move of the page starts the count of scrolling past its edge anew.
    m_gestures->pageMoved();
    if (isLoading()) {
        // The placeholder stays until the view holds the engine's frame of
        // the page as laid out: uncovered at once, it would show the frame
        // from before (the section left, or this one before its layout) and
        // the right one a round of the engine later, and the reader's bars
        // would tell of a place the screen does not show yet.
        if (!awaitFrame(state))
            revealSection(state);
        return;
    }
    tellState(state, false);
}

bool EpubBookViewController::awaitFrame(const PageState &state)
{
    return m_load->awaitFrame(*m_shown, state, !showingFixed() && m_shown->isOnScreen(), m_reading.pageGround());
}

void EpubBookViewController::showIfAwaitingFrame()
{
    // The reader moves on from a section laid out whose frame is still on
    // its way: it shows as it is, and the move starts from its place.
    if (m_shown->frame().isAwaiting())
        revealSection(m_load->takeAwaited());
}

void EpubBookViewController::revealSection(const PageState &state)
{
    TESSELLOR_STAGE << "section " << m_section << " shown: " << state.reason;
    m_load->reveal(*m_shown);
    if (lcStages().isDebugEnabled() && !showingFixed())
        send({ { "type", pagecommand::timing } });
    if (!showingFixed())
        m_annotationLayer->sectionShown();
    tellState(state, true);
}

void EpubBookViewController::tellState(const PageState &state, bool wasLoading)
{
    const auto here = m_start;
    if (state.onlyMoved()) {
        if (state.reason == QLatin1String("scroll"))
            userMoved(false);
        notify([&](QNBookReaderDelegate &d) { d.didScroll(here); });
    } else {
        if (state.reason == QLatin1String("turn"))
            userMoved(true);
        if (state.reason == QLatin1String("turn") || state.reason == QLatin1String("navigate"))
            m_annotationLayer->moved();
        TESSELLOR_STAGE << "place reported: " << state.reason
                        << (m_raise->ahead().next() >= 0 ? " (the next section to be made ahead)" : "");
        notify([&](QNBookReaderDelegate &d) {
            d.didNavigate(here);
            const bool facing = showingFixed() ? fixed().spreads().unit(m_unit).isSpread() : state.columns == 2;
            d.currentPageSizeUpdated(facing, state.size.width(), state.size.height());
        });
        emit navigated(here->getCFI());
    }
    reportEdges();
    if (wasLoading) {
        notify([](QNBookReaderDelegate &d) { d.pageLoadComplete(); });
        prepareNextSection();
        if (m_load->firstShown())
            QTimer::singleShot(spareEngineDelayMs, qApp, [] { BookViewEngine::prepare(); });
    }
    m_raise->ahead().review();
    emit stateReported();
}

void EpubBookViewController::prepareNextSection()
{
    // Once the page is shown: the next section's document is read and made
    // ready while the reader reads this one. Not at once: the page's first
    // frame and the view's repaint come first.
    QTimer::singleShot(nextSectionDelayMs, this, [this] {
        const int next = fixed().spreads().nextReadable(m_unit, 1);
        if (next < 0 || isLoading() || fixed().spreads().unit(next).fixed)
            return;
        m_handler->prepare(m_spine[fixed().spreads().unit(next).first()].path);
    });
}

// ---- the page made ahead: the AheadRaise's ----

SectionPage *EpubBookViewController::makeSparePage()
{
    SectionPage *page = makePage(new BookPage(m_profile));
    m_failures->watch(page);
    return page;
}

void EpubBookViewController::openAhead(SectionPage *page, int section, const QVariantMap &target, bool endsPlace)
{
    const QUrl url = sectionUrl(section);
    QVariantMap command = openCommand(section, target);
    if (endsPlace)
        command.insert("firstScreen", true);
    page->carryOpening(url, command, m_annotationLayer->aheadHighlights(section));
    page->load(url);
}

void EpubBookViewController::showRaised(SectionPage *page, int section, bool framed,
                                        const std::optional<BookViewLocation> &jumpedTo)
{
    m_shown = page;
    m_annotationLayer->setPage(m_shown);
    m_gestures->setPage(m_shown);
    m_speech->setPage(m_shown);
    // A place jumped to settles as a load's does: the page goes back to it
    // should the formulas or pictures still to come move it off.
    if (jumpedTo)
        send({ { "type", pagecommand::shown }, { "settle", sectionplaces::target(*jumpedTo) } });

    // The section as its load would have it, from what the page made ahead
    // reported.
    const PageState state = m_shown->state();
    m_pendingTarget = m_shown->targetData();
    m_shown->setReportedSequence(m_shown->awaitedSequence());
    m_unit = fixed().spreads().unitOf(section);
    m_pendingSettles = false;
    m_fixedView->leave();
    m_section = section;
    m_annotationLayer->aheadSwappedIn();
    m_annotationLayer->sectionOpened(m_shown->openedItself());
    m_shown->releaseHeld();
    setBottomScrollBarHeight(state.bottomScrollBar);
    m_start = locationOf(state.start).value_or(sectionStart(section));
    m_end = locationOf(state.end);
    m_gestures->pageMoved();
    if (framed) {
        // Raised, its view holds the frame it drew under the shown one.
        m_shown->frame().takeAsDrawn();
        revealSection(state);
        return;
    }
    // Under the page swapped out, as a section loaded in place of the one
    // shown waits: for the page's frame and the view's after it.
    if (!awaitFrame(state))
        revealSection(state);
}

// ---- fixed-layout pages: the FixedPagesView's ----

bool EpubBookViewController::showingFixed() const
{
    return m_fixedView->isFixed(m_unit);
}

QList<int> EpubBookViewController::shownPages() const
{
    return showingFixed() ? fixed().pagesOf(m_unit) : QList<int>();
}

void EpubBookViewController::loadUnit(int unit, const QVariantMap &target)
{
    if (fixed().spreads().unit(unit).fixed)
        openFixed(unit);
    else
        loadSection(fixed().spreads().unit(unit).first(), target);
}

void EpubBookViewController::openFixed(int unit)
{
    m_unit = unit;
    m_section = fixed().spreads().unit(unit).first();
    m_pendingTarget.clear();
    m_pendingSettles = false;
    m_start = sectionStart(m_section);
    m_end.reset();
    if (unit + 1 < fixed().spreads().size())
        m_end = sectionStart(fixed().spreads().unit(unit + 1).first());
    m_shown->setReady(false);
    beginLoading();
    m_fixedView->open();
}

FixedLayoutPages::Look EpubBookViewController::fixedLook() const
{
    return { m_load->cover().ground(), m_reading.hideVerticalScroller, m_reading.hideHorizontalScroller };
}

QColor EpubBookViewController::fixedSearchMark() const
{
    return m_appearance.hasColor(QNAppearance::searchMatch) ? m_appearance.color(QNAppearance::searchMatch)
                                                            : QColor(QStringLiteral("#f4ed75"));
}

void EpubBookViewController::rebuildSpreads()
{
    const bool wasFixed = showingFixed();
    if (!view() || !m_fixedView->rebuild(m_reading.facing, view()->size()))
        return;
    dropAhead();
    if (m_section < 0)
        return;
    m_unit = fixed().spreads().unitOf(m_section);
    // The reader's page shows again, in the spread it now belongs to.
    if (wasFixed && !isLoading())
        openFixed(m_unit);
}

void EpubBookViewController::fixedPagesTold(const PageState &state, bool opened)
{
    setBottomScrollBarHeight(0); // nothing stands over fixed pages
    announceState(state);
    if (opened)
        m_annotationLayer->sectionOpened(); // the pages shown draw their highlights
}

// ---- selection and highlights: the annotation layer's ----

void EpubBookViewController::getSelectionTextAsync(QNTaskDelegateForString *delegate)
{
    m_annotationLayer->getSelectionTextAsync(delegate);
}

void EpubBookViewController::highlightSelectedText(const QString &context)
{
    m_annotationLayer->highlightSelectedText(context);
}

void EpubBookViewController::copySelectedText()
{
    m_annotationLayer->copySelectedText();
}

QNContentPointOfInterestSet *EpubBookViewController::contentPointOfInterestSet()
{
    return m_annotationLayer->pointsOfInterest();
}

std::shared_ptr<QNSpeechTextSource> EpubBookViewController::speechTextSource()
{
    return m_speech;
}

void EpubBookViewController::annotationsReplaced()
{
    dropAhead();
    m_annotationLayer->annotationsReplaced();
}

} // namespace tessellor
