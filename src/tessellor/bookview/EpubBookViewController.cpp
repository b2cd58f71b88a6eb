#include "tessellor/bookview/EpubBookViewController.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookPageBridge.h"
#include "tessellor/bookview/BookRequestInterceptor.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/BookSchemeHandler.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "tessellor/bookview/EpubAnnotationLayer.h"
#include "tessellor/core/StageTrace.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStackedLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(lcEpubView, "tessellor.bookview.epub")
// The opening of fixed-layout pages, step by step (off unless asked for:
// QT_LOGGING_RULES="tessellor.bookview.fixed.debug=true").
Q_LOGGING_CATEGORY(lcFixedPages, "tessellor.bookview.fixed", QtInfoMsg)

static void initBookViewResources()
{
    Q_INIT_RESOURCE(bookview);
}

namespace tessellor {

namespace {

// When a step of a section's load was done in the page, in milliseconds from
// the request of its file, as the page timed it; "-" for one not done.
QString pageStepMs(const QVariantMap &timing, const char *key)
{
    return timing.contains(key)
        ? QString::number(timing.value(key).toDouble() - timing.value("request").toDouble(), 'f', 0)
        : QStringLiteral("-");
}

QString pageScriptSource()
{
    QString source;
    for (const char *path :
         { ":/qtwebchannel/qwebchannel.js", ":/tessellor/bookview/page.js", ":/tessellor/bookview/highlightboxes.js",
           ":/tessellor/bookview/annotations.js", ":/tessellor/bookview/fixed.js" }) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            source += QString::fromUtf8(file.readAll()) + u'\n';
        else
            qCWarning(lcEpubView) << "missing page script resource" << path;
    }
    return source;
}

QVariantList stepsData(const EpubCfi &cfi)
{
    QVariantList steps;
    for (const EpubCfi::Step &step : cfi.steps())
        steps.append(QVariantMap { { "index", step.index }, { "id", step.id } });
    return steps;
}

} // namespace

EpubBookViewController::EpubBookViewController(std::shared_ptr<const BookViewSource> book,
                                               QWidget *parent)
    : ViewerBookViewController(book, nullptr), m_locator(book), m_spine(book->spine())
{
    initBookViewResources();
    BookScheme::registerBookScheme();

    auto *container = new QWidget(parent);
    auto *stack = new QStackedLayout(container);
    stack->setStackingMode(QStackedLayout::StackAll);
    setView(container);

    // An off-the-record profile per view: nothing the book does is kept. A
    // spare page made while the book was read has its renderer running.
    if (const auto spare = BookViewEngine::take()) {
        TESSELLOR_STAGE << "book view made on the spare page";
        m_profile = spare->profile;
        m_page = spare->page;
    } else {
        TESSELLOR_STAGE << "book view made, its page new";
        m_profile = BookViewEngine::makeProfile();
        m_page = new BookPage(m_profile);
    }
    m_profile->setParent(this);
    m_handler = new BookSchemeHandler(m_book, this);
    m_profile->installUrlSchemeHandler(BookScheme::name, m_handler);
    m_interceptor = new BookRequestInterceptor(this);
    m_profile->setUrlRequestInterceptor(m_interceptor);

    const PageParts shown = makePage(m_page);
    m_webView = shown.view;
    m_channel = shown.channel;
    m_bridge = shown.bridge;
    m_annotationLayer = new EpubAnnotationLayer(*this);
    container->installEventFilter(this);
    m_placeholder = new QLabel(container);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setAutoFillBackground(true);
    stack->addWidget(m_placeholder);
    m_placeholder->hide();
    // In place of a section that cannot be shown, until the reader moves on.
    m_failure = new QLabel(tr("This part of the book cannot be shown."), container);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setAutoFillBackground(true);
    stack->addWidget(m_failure);
    m_failure->hide();

    connectShownPage();
    // Chapter titles and page labels are placed off the GUI thread: once they
    // are, the place is told again, so that what shows them asks anew.
    connect(&m_locator, &BookLocator::located, this, [this] {
        if (m_start && !m_loading)
            notify([&](QNBookReaderDelegate &d) { d.didScroll(m_start); });
    });
    connect(m_handler, &BookSchemeHandler::fileMissing, this, [this](const QString &path) {
        // A section whose file the book lacks fails as its file is asked for.
        // The web engine's report of the failed load does not always come: a
        // page whose renderer had only just started (the spare page) may
        // still be loading its empty document as the section is asked for,
        // and then tells of that load's end and nothing of the section's.
        // (Left to the next turn of the event loop: the request is still
        // being answered here.)
        const auto sectionAwaited = [this, path] {
            return !showingFixed() && m_loading && !m_pageReady && m_section >= 0 && m_spine[m_section].path == path;
        };
        if (sectionAwaited()) {
            QTimer::singleShot(0, this, [this, sectionAwaited] {
                if (sectionAwaited())
                    onLoadFailed(tr("The book lacks this section's file."));
            });
            return;
        }
        // A fixed-layout page whose file the book lacks loads nothing: the
        // page script hears it from here.
        if (!showingFixed() || !m_loading || !m_pagesDocumentReady)
            return;
        for (int page : m_spreads.unit(m_unit).sections) {
            if (m_spine[page].path == path)
                send({ { "type", "fixedPageFailed" },
                       { "index", page },
                       { "serial", m_fixedSerial } });
        }
    });
    m_longLoad.setSingleShot(true);
    m_longLoad.setInterval(3000);
    connect(&m_longLoad, &QTimer::timeout, this, [this] {
        if (m_loading)
            notify([&](QNBookReaderDelegate &d) { d.onLongPageLoad(sectionStart(m_section)); });
    });

    m_placeholderDelay.setSingleShot(true);
    connect(&m_placeholderDelay, &QTimer::timeout, this, [this] {
        // A section laid out and awaiting its frame shows within its own wait.
        if (m_loading && !m_awaitingFrame) {
            TESSELLOR_STAGE << "section " << m_section << " not shown in time: the placeholder covers the page";
            showPlaceholder();
        }
    });
    m_frameWait.setSingleShot(true);
    connect(&m_frameWait, &QTimer::timeout, this, [this] {
        if (!m_awaitingFrame)
            return;
        TESSELLOR_STAGE << "the page's frame not seen in time: shown as it is";
        showIfAwaitingFrame();
    });
    // The view's surface read again for the page's frame while it waits.
    m_markRetry.setSingleShot(true);
    m_markRetry.setInterval(markRetryMs);
    connect(&m_markRetry, &QTimer::timeout, this, &EpubBookViewController::onViewFrameDrawn);
    m_swapWait.setSingleShot(true);
    connect(&m_swapWait, &QTimer::timeout, this, &EpubBookViewController::showIfAwaitingFrame);
    m_aheadQuiet.setSingleShot(true);
    connect(&m_aheadQuiet, &QTimer::timeout, this, &EpubBookViewController::onAheadViewQuiet);
    m_spareRelease.setSingleShot(true);
    connect(&m_spareRelease, &QTimer::timeout, this, &EpubBookViewController::releaseSparePage);

    m_controls.setChangedHandler([this] { relayout(); });
    m_appearance.setChangedHandler([this] { relayout(); });

    for (const BookSpineItem &item : m_spine) {
        m_anyFixed = m_anyFixed || item.fixedLayout;
        m_readerChoosesSpreads
            = m_readerChoosesSpreads || (item.fixedLayout && item.spread == BookSpread::automatic);
    }
    m_allFixed = m_anyFixed
        && std::all_of(m_spine.cbegin(), m_spine.cend(),
                       [](const BookSpineItem &item) { return item.fixedLayout; });
    m_spreads = BookSpreads(m_spine, m_book->rightToLeft(), m_facing, m_landscape);
}

EpubBookViewController::PageParts EpubBookViewController::makePage(BookPage *page)
{
    PageParts parts;
    parts.page = page;
    page->setParent(this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // Scripts stay on: the engine's own world needs them (its timers stop
    // when they are off). The policy of every document keeps the book's own
    // scripts from running, in every frame.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);

    parts.bridge = new BookPageBridge(this);
    parts.channel = new QWebChannel(this);
    parts.channel->registerObject(QStringLiteral("engine"), parts.bridge);
    page->setWebChannel(parts.channel, QWebEngineScript::ApplicationWorld);

    // A long section comes with a rule that leaves its body out of the
    // layout while the engine reads it (the book scheme adds it, marked as
    // ours): it goes as the document is ready, in the page's own document by
    // the engine script's first step, and in every frame (a spread's pages, a
    // book's own frames) by a script of its own, before the frame's load
    // tells anyone that its document is there.
    const QString takeReadingRule = QStringLiteral(
        "(function () {"
        "  var rule = document.querySelector('style[data-pagemoor-added][data-pagemoor-reading]');"
        "  if (rule)"
        "    rule.remove();"
        "})();\n");
    QWebEngineScript reading;
    reading.setName(QStringLiteral("pagemoor-read"));
    reading.setSourceCode(takeReadingRule);
    reading.setWorldId(QWebEngineScript::ApplicationWorld);
    reading.setInjectionPoint(QWebEngineScript::DocumentReady);
    reading.setRunsOnSubFrames(true);
    page->scripts().insert(reading);

    QWebEngineScript script;
    script.setName(QStringLiteral("pagemoor-engine"));
    script.setSourceCode(takeReadingRule + pageScriptSource());
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);

    // The page fills the view, but outside the layout: while a resize
    // animates it keeps its size without holding the view to that size.
    parts.view = new QWebEngineView(view());
    parts.view->setPage(page);
    parts.view->setContextMenuPolicy(Qt::NoContextMenu);
    return parts;
}

void EpubBookViewController::connectShownPage()
{
    connect(m_bridge, &BookPageBridge::reported, this, &EpubBookViewController::onReport);
    connect(m_page, &BookPage::linkRequested, this, &EpubBookViewController::onLink);
    // A section can be too much for the page's renderer (markup nested
    // thousands deep): the engine starts a new one for the next load, and
    // this section says it cannot be shown.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                if (status == QWebEnginePage::NormalTerminationStatus || m_section < 0)
                    return;
                if (!m_loading && !m_failure->isHidden())
                    return; // the failed load told of it already
                qCWarning(lcEpubView) << "the page's renderer ended in section" << m_section << status << code;
                if (!m_loading)
                    beginLoading();
                onLoadFailed(tr("The page's renderer stopped while showing this section."));
            });
    connect(m_page, &BookPage::navigationRefused, this, [this](bool mainFrame) {
        if (!m_loading)
            return;
        // A page of a spread whose script tried to leave may not finish loading.
        if (!mainFrame && showingFixed() && m_pagesDocumentReady) {
            qCDebug(lcFixedPages) << "a page's navigation refused, serial" << m_fixedSerial;
            send({ { "type", "fixedSettle" }, { "serial", m_fixedSerial } });
            return;
        }
        // A section whose script tried to leave while it loaded does not get
        // the engine's script from the web engine: it is put in by hand, once
        // the document is there, unless it came after all.
        if (mainFrame && !showingFixed() && !m_pageReady) {
            const int section = m_section;
            QTimer::singleShot(500, this, [this, section] {
                if (!m_loading || m_pageReady || section != m_section)
                    return;
                static const QString late = QStringLiteral(
                    "(function () {"
                    "  function inject() { if (window.__pagemoorEngineParts) return;\n%1\n}"
                    "  if (document.readyState === 'loading')"
                    "    document.addEventListener('DOMContentLoaded', function () { setTimeout(inject, 0); });"
                    "  else inject();"
                    "})();").arg(pageScriptSource());
                m_page->runJavaScript(late, QWebEngineScript::ApplicationWorld);
            });
        }
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) {
                if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || m_section < 0)
                    return;
                if (BookScheme::containerPath(info.url()) != m_spine[m_section].path)
                    return;
                onLoadFailed(info.errorString().isEmpty() ? tr("The section could not be loaded.")
                                                          : info.errorString());
            });
}

void EpubBookViewController::connectAheadPage()
{
    connect(m_ahead.parts.bridge, &BookPageBridge::reported, this, &EpubBookViewController::onAheadReport);
    // A section made ahead that its renderer could not show, or that could
    // not be loaded, is let go: the turn loads it, and says so if it fails.
    connect(m_ahead.parts.page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
                if (m_ahead.section >= 0)
                    TESSELLOR_STAGE << "the renderer of section " << m_ahead.section << " made ahead ended";
                failAhead();
            });
    connect(m_ahead.parts.page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && m_ahead.section >= 0
            && BookScheme::containerPath(info.url()) == m_spine[m_ahead.section].path)
            failAhead();
    });
}

void EpubBookViewController::disconnectPage(const PageParts &parts)
{
    disconnect(parts.bridge, nullptr, this, nullptr);
    disconnect(parts.page, nullptr, this, nullptr);
}

EpubBookViewController::~EpubBookViewController()
{
    m_controls.setChangedHandler(nullptr);
    m_appearance.setChangedHandler(nullptr);
    if (view())
        view()->removeEventFilter(this);
    disconnectPage({ m_page, m_webView, m_channel, m_bridge });
    // The pages must go before their profile.
    if (m_webView)
        m_webView->setPage(nullptr);
    delete m_page;
    m_page = nullptr;
    if (m_ahead.parts.page) {
        disconnectPage(m_ahead.parts);
        m_ahead.parts.view->setPage(nullptr);
        delete m_ahead.parts.page;
        m_ahead.parts = {};
    }
}

void EpubBookViewController::start(const std::optional<BookViewLocation> &location)
{
    refreshPlaceholder();
    if (location && location->cfi() && location->cfi()->spineIndex() < m_spine.size()) {
        show(*location);
        return;
    }
    const int first = m_spreads.nextReadable(-1, 1);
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
    if (m_continuous)
        return Layout::continuous;
    // The publisher's flow for the section, unless the reader chose.
    if (!m_controls.isPaginationChosen() && section >= 0 && section < m_spine.size()) {
        switch (m_spine[section].flow) {
        case BookFlow::paginated:
            return Layout::paginated;
        case BookFlow::scrolledDoc:
            return Layout::scrolled;
        case BookFlow::scrolledContinuous:
            return Layout::continuous;
        case BookFlow::automatic:
            break;
        }
    }
    return m_controls.isViewPaginated() ? Layout::paginated : Layout::scrolled;
}

QVariantMap EpubBookViewController::layoutData() const
{
    return layoutData(m_section);
}

QVariantMap EpubBookViewController::layoutData(int section) const
{
    const Layout shape = showingFixed() && section == m_section ? Layout::fixed : layoutOf(section);
    const auto &v = m_controls.values();
    QVariantMap settings { { "font", v.font },
                           { "mode", v.mode },
                           { "lineHeight", double(v.lineHeight) },
                           { "margin", double(v.pageMargin) },
                           { "textSize", m_textSize } };
    QVariantMap appearance;
    for (auto it = m_appearance.colors().cbegin(); it != m_appearance.colors().cend(); ++it)
        appearance.insert(QString::number(it.key()), it.value().name());
    return { { "mode", shape == Layout::paginated ? "paginated" : "scrolled" },
             // Two pages side by side where the view is wide enough for them.
             { "columns", shape == Layout::paginated && (m_facing || m_controls.values().columnsMode == 2) ? 2 : 1 },
             { "rightToLeft", m_book->rightToLeft() },
             { "endRoom", m_sectionEndRoom },
             { "hideScrollers",
               QVariantMap { { "vertical", m_hideVerticalScroller },
                             { "horizontal", m_hideHorizontalScroller } } },
             { "settings", settings },
             { "appearance", appearance } };
}

void EpubBookViewController::send(const QVariantMap &command)
{
    // The page tells in each report the last command it had taken.
    sendTo(m_bridge, command);
}

void EpubBookViewController::sendTo(BookPageBridge *bridge, const QVariantMap &command)
{
    // One count for the commands to every page: a page made ahead and
    // swapped in names in its reports numbers the shown page's count goes on
    // from.
    QVariantMap numbered = command;
    numbered.insert("sequence", ++m_sequence);
    emit bridge->command(numbered);
}

void EpubBookViewController::sendMove(const QVariantMap &command)
{
    send(command);
    m_awaitedSequence = m_sequence;
}

BookViewLocation EpubBookViewController::sectionStart(int index) const
{
    index = std::clamp(index, 0, int(m_spine.size()) - 1);
    return BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(index, m_spine[index].itemrefId));
}

QVariantMap EpubBookViewController::targetOf(const BookViewLocation &location) const
{
    const auto &cfi = location.cfi();
    if (!cfi || cfi->steps().isEmpty())
        return { { "position", "start" } };
    return { { "steps", stepsData(*cfi) }, { "offset", cfi->offset() } };
}

std::optional<BookViewLocation> EpubBookViewController::locationOf(const QVariant &data,
                                                                   int section) const
{
    const QVariantMap map = data.toMap();
    if (section < 0)
        section = m_section;
    if (map.isEmpty() || section < 0 || section >= m_spine.size())
        return std::nullopt;
    QList<EpubCfi::Step> steps;
    for (const QVariant &s : map.value("steps").toList()) {
        const QVariantMap step = s.toMap();
        const int index = step.value("index").toInt();
        if (index <= 0)
            return std::nullopt;
        steps.append({ index, step.value("id").toString() });
    }
    const bool inText = !steps.isEmpty() && steps.last().index % 2 == 1;
    const int offset = inText ? std::max(map.value("offset").toInt(), 0) : -1;
    return BookViewLocation::fromEpubCfi(
        EpubCfi::forSpineItem(section, m_spine[section].itemrefId).inDocument(steps, offset));
}

void EpubBookViewController::loadSection(int index, const QVariantMap &target)
{
    if (m_spine[index].fixedLayout) {
        openFixed(m_spreads.unitOf(index));
        return;
    }
    m_unit = m_spreads.unitOf(index);
    m_targetToConfirm.reset();
    m_pagesDocumentReady = false;
    m_webView->setZoomFactor(m_scale);
    m_section = index;
    m_pendingTarget = target;
    m_pageReady = false;
    m_start = sectionStart(index);
    m_end.reset();
    beginLoading();
    const QUrl url = sectionUrl(index);
    TESSELLOR_STAGE << "section " << index << " asked for";
    dropAhead();
    m_opening = carryOpening(m_page, url, m_section, m_pendingTarget,
                             m_annotationLayer->carriedHighlights(m_section, m_pendingTarget));
    m_awaitedSequence = m_sequence;
    m_page->expectLoad(url);
    m_page->setUrl(url);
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

QVariantMap EpubBookViewController::openCommand() const
{
    return openCommand(m_section, m_pendingTarget);
}

QVariantMap EpubBookViewController::openCommand(int section, const QVariantMap &target) const
{
    return { { "type", "open" },
             { "layout", layoutData(section) },
             { "target", target },
             { "search", m_search } };
}

QVariantMap EpubBookViewController::carryOpening(BookPage *page, const QUrl &url, int section,
                                                 const QVariantMap &target, const QString &highlights,
                                                 bool firstScreen)
{
    // The section's load carries its opening, so that the page lays itself
    // out as soon as it is parsed instead of waiting for the bridge and then
    // for the open command. It notes when the document was made, for the
    // tools that measure where a load's time goes.
    for (const QWebEngineScript &old : page->scripts().find(QStringLiteral("pagemoor-opening")))
        page->scripts().remove(old);
    QVariantMap command = openCommand(section, target);
    command.insert("sequence", ++m_sequence);
    if (firstScreen)
        command.insert("firstScreen", true);
    QJsonObject opening { { "url", url.toString(QUrl::FullyEncoded) },
                          { "command", QJsonObject::fromVariantMap(command) } };
    // In a chapter with many highlights, those around the place opened go
    // with it: the page draws those it shows before it first shows.
    if (!highlights.isEmpty())
        opening.insert("highlights", highlights);
    QWebEngineScript script;
    script.setName(QStringLiteral("pagemoor-opening"));
    script.setSourceCode(QStringLiteral("window.__pagemoorOpening = %1; window.__pagemoorOpening.at = performance.now();")
                             .arg(QString::fromUtf8(QJsonDocument(opening).toJson(QJsonDocument::Compact))));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
    return command;
}

void EpubBookViewController::beginLoading()
{
    stopAwaitingFrame();
    m_annotationLayer->sectionLeaving();
    if (!m_loading) {
        m_loading = true;
        notify([](QNBookReaderDelegate &d) { d.showLoadingIndicator(); });
    }
    // A reflowable section loading in place of one shown on the screen
    // leaves that one there until it shows itself (the engine's frame of it
    // awaited as ever): a placeholder drawn at once would have the whole
    // window drawn for it, on the GUI thread the load needs too, and the
    // page's area change twice. Only a load that takes longer is covered.
    QWidget *top = m_webView->window();
    const bool leaveShown = m_shownOnce && m_failure->isHidden() && !showingFixed() && m_webView->isVisible()
        && top->windowHandle() && top->windowHandle()->isExposed();
    m_failure->hide();
    if (!leaveShown)
        showPlaceholder();
    else if (m_placeholder->isHidden() && !m_placeholderDelay.isActive())
        m_placeholderDelay.start(placeholderDelayMs);
    // The page's view draws nothing of the load: the frames the engine draws
    // meanwhile would each have the whole window drawn again for nothing,
    // and the view shows the section once the engine's frame of it is there.
    m_webView->setUpdatesEnabled(false);
    m_longLoad.start();
}

void EpubBookViewController::showPlaceholder()
{
    m_placeholderDelay.stop();
    const bool wasHidden = m_placeholder->isHidden();
    m_placeholder->show();
    m_placeholder->raise();
    if (wasHidden && m_shownOnce)
        emit placeholderShown();
}

void EpubBookViewController::show(const BookViewLocation &location)
{
    showIfAwaitingFrame();
    if (swapInEndAhead(location))
        return;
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
    const QVariantMap target = targetOf(location);
    if (m_spine[cfi->spineIndex()].fixedLayout) {
        // A fixed-layout page shows whole: a place in it is its page.
        const int unit = m_spreads.unitOf(cfi->spineIndex());
        if (unit == m_unit && showingFixed() && !m_loading)
            notify([&](QNBookReaderDelegate &d) { d.didNavigate(m_start); });
        else
            openFixed(unit);
        return;
    }
    if (cfi->spineIndex() == m_section && m_pageReady && !m_loading) {
        // A place asked for while the page still settles is the one it
        // settles to: the page does not go back to where it opened.
        if (m_targetToConfirm) {
            m_targetToConfirm = location;
            m_targetLanding.reset();
        }
        sendMove({ { "type", "goto" }, { "target", target } });
    } else {
        loadSection(cfi->spineIndex(), target);
        // Until the page reports, the reader's place is the one it goes to,
        // not the section's start: a step back from there (by page label,
        // say) starts from it.
        m_start = location;
        m_targetToConfirm = location;
        m_targetLanding.reset();
        m_targetSettling.invalidate();
        m_targetCorrections = 0;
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
    if (m_loading)
        return; // the load under way reports where the reader lands
    if (swapInAhead())
        return;
    if (m_pageReady && !showingFixed())
        sendMove({ { "type", "turn" }, { "delta", 1 } });
    else
        onEdge(1);
}

void EpubBookViewController::previousPage()
{
    showIfAwaitingFrame();
    if (m_loading)
        return;
    dropAhead();
    if (m_pageReady && !showingFixed())
        sendMove({ { "type", "turn" }, { "delta", -1 } });
    else
        onEdge(-1);
}

bool EpubBookViewController::hasPreviousPage() const
{
    // A fixed-layout page is one page however far it is zoomed.
    return (!m_atStart && !showingFixed()) || m_spreads.nextReadable(m_unit, -1) >= 0;
}

bool EpubBookViewController::hasNextPage() const
{
    return (!m_atEnd && !showingFixed()) || m_spreads.nextReadable(m_unit, 1) >= 0;
}

void EpubBookViewController::onEdge(int delta)
{
    const int next = m_spreads.nextReadable(m_unit, delta);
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

void EpubBookViewController::relayout()
{
    // The next section made ahead was laid out as the page was.
    dropAhead();
    if (showingFixed()) {
        if (m_pagesDocumentReady && !m_loading)
            send(fixedLayoutData());
        return; // else the pages' opening carries the new layout
    }
    if (!m_pageReady || (m_loading && !m_awaitingFrame))
        return; // the next section load carries the new layout
    QVariantMap keep;
    if (m_start)
        keep = targetOf(*m_start);
    sendMove({ { "type", "layout" }, { "layout", layoutData() }, { "keep", keep } });
    m_annotationLayer->relaid();
}

void EpubBookViewController::setTextSize(int size)
{
    m_textSize = size;
    relayout();
}

void EpubBookViewController::setScale(double scale)
{
    if (showingFixed()) {
        m_fit = Fit::none;
        m_fixedZoom = std::clamp(scale, minScale(), maxScale());
        relayout();
        return;
    }
    m_scale = std::clamp(scale, minScale(), maxScale());
    if (!qFuzzyCompare(m_webView->zoomFactor(), m_scale))
        dropAhead();
    m_webView->setZoomFactor(m_scale);
}

void EpubBookViewController::fitToWidth()
{
    m_fit = Fit::width;
    relayout();
}

void EpubBookViewController::fitToHeight()
{
    m_fit = Fit::height;
    relayout();
}

void EpubBookViewController::setPreferFacingPages(bool prefer)
{
    if (m_facing == prefer)
        return;
    m_facing = prefer;
    rebuildSpreads();
    relayout();
}

void EpubBookViewController::setContinuousScroll(bool continuous)
{
    if (m_continuous == continuous)
        return;
    m_continuous = continuous;
    relayout();
}

void EpubBookViewController::search(const QString &with)
{
    if (with != m_search)
        dropAhead(); // it shows the marks of the search it opened with
    m_search = with;
    if (showingFixed()) {
        if (m_pagesDocumentReady && !m_loading)
            send({ { "type", "fixedSearch" }, { "text", with } });
    } else if (m_pageReady && (!m_loading || m_awaitingFrame)) {
        send({ { "type", "search" }, { "text", with } });
    }
}

void EpubBookViewController::setScrollBarVisibility(bool hideVertical, bool hideHorizontal)
{
    if (m_hideVerticalScroller == hideVertical && m_hideHorizontalScroller == hideHorizontal)
        return;
    m_hideVerticalScroller = hideVertical;
    m_hideHorizontalScroller = hideHorizontal;
    relayout();
}

void EpubBookViewController::setSectionEndRoom(int pixels)
{
    if (m_sectionEndRoom == pixels)
        return;
    m_sectionEndRoom = pixels;
    relayout();
}

void EpubBookViewController::viewWillDisappear()
{
    ViewerBookViewController::viewWillDisappear();
    if (m_pageReady || m_pagesDocumentReady)
        send({{"type", "pauseMedia"}});
}

void EpubBookViewController::clearTextSelection()
{
    if (showingFixed() && m_pagesDocumentReady)
        send({ { "type", "fixedClearSelection" } });
    else if (m_pageReady)
        send({ { "type", "clearSelection" } });
}

void EpubBookViewController::refreshPlaceholder()
{
    QColor colour = Qt::white;
    QImage image;
    if (auto *d = bookReaderDelegate()) {
        colour = d->placeholderBackgroundColor();
        image = d->placeholderImage(int(BookViewSource::Kind::epub));
    }
    QPalette palette = m_placeholder->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, colour.lightnessF() < 0.5 ? Qt::white : Qt::black);
    m_placeholder->setPalette(palette);
    m_failure->setPalette(palette);
    // The view's own ground shows where a held page does not reach.
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    m_placeholder->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    m_page->setBackgroundColor(colour);
    if (m_ahead.parts.page)
        m_ahead.parts.page->setBackgroundColor(colour);
}

bool EpubBookViewController::eventFilter(QObject *watched, QEvent *event)
{
    // While a resize animates, the page keeps its size: the view clips it or
    // shows its ground around it, and the page lays out nothing.
    if (watched == view() && event->type() == QEvent::Resize)
        dropAhead(); // laid out at the size it had
    if (watched == view() && event->type() == QEvent::Resize && !isAnimatingResize()) {
        m_webView->setGeometry(view()->rect());
        rebuildSpreads();
    }
    return ViewerBookViewController::eventFilter(watched, event);
}

void EpubBookViewController::animatedResizeEnded()
{
    // The page takes the view's size and lays out once; the page script
    // keeps the reader's place across the new width.
    m_webView->setGeometry(view()->rect());
    rebuildSpreads();
}

void EpubBookViewController::probe(const std::optional<BookViewLocation> &location,
                                   const QString &tag)
{
    QVariantMap command { { "type", showingFixed() ? "fixedProbe" : "probe" }, { "tag", tag } };
    if (location && location->cfi()) {
        command.insert(targetOf(*location));
        command.insert("section", location->cfi()->spineIndex());
    }
    send(command);
}

void EpubBookViewController::onReport(const QVariantMap &event)
{
    const QString type = event.value("type").toString();
    if (m_annotationLayer->handleReport(type, event))
        return;
    if (type == QLatin1String("fixedTrace")) {
        if (lcFixedPages().isDebugEnabled()) {
            QStringList fields;
            for (auto it = event.cbegin(); it != event.cend(); ++it) {
                if (it.key() != QLatin1String("type") && it.key() != QLatin1String("what"))
                    fields.append(it.key() + u'=' + it.value().toString());
            }
            qCDebug(lcFixedPages).noquote() << "pages:" << event.value("what").toString() << fields.join(u' ');
        }
    } else if (type == QLatin1String("frame")) {
        onPageFramed(event.value("serial").toInt(), event.value("marked").toBool());
    } else if (type == QLatin1String("loaded"))
        onLoaded(event);
    else if (type == QLatin1String("state"))
        onState(event);
    else if (type == QLatin1String("edge"))
        onEdge(event.value("delta").toInt() > 0 ? 1 : -1);
    else if (type == QLatin1String("link"))
        onLink(QUrl(event.value("href").toString()));
    else if (type == QLatin1String("image") || type == QLatin1String("imageDouble"))
        onImage(event);
    else if (type == QLatin1String("tap"))
        onTap(event);
    else if (type == QLatin1String("search")) {
        m_searchMatches = event.value("count").toInt();
        emit searchFinished(m_searchMatches);
    } else if (type == QLatin1String("wheelTurn")) {
        if (m_controls.values().paginatedScrollDisabled) {
            notify([](QNBookReaderDelegate &d) { d.onUserAttemptedSwipeWhileDisabled(); });
            return;
        }
        notify([](QNBookReaderDelegate &d) { d.userSwipedToChangePage(); });
        if (event.value("delta").toInt() > 0)
            nextPage();
        else
            previousPage();
    } else if (type == QLatin1String("wheelEdge")) {
        onWheelPastEdge(event);
    } else if (type == QLatin1String("scrollBegin")) {
        const QPointF at(event.value("x").toDouble(), event.value("y").toDouble());
        m_annotationLayer->scrollBegan();
        notify([&](QNBookReaderDelegate &d) { d.userWillBeginScrollDragging(at); });
    } else if (type == QLatin1String("scrollEnd")) {
        const QPointF at(event.value("x").toDouble(), event.value("y").toDouble());
        const QSizeF size(event.value("w").toDouble(), event.value("h").toDouble());
        notify([&](QNBookReaderDelegate &d) {
            if (event.value("fast").toBool())
                d.didStopFastScrolling();
            d.userDidEndScrollDragging(at, size);
        });
        m_annotationLayer->scrollEnded();
    } else if (type == QLatin1String("fastScroll")) {
        notify(
            [&](QNBookReaderDelegate &d) { d.didFastScroll(event.value("velocity").toDouble()); });
    } else if (type == QLatin1String("zoom")) {
        notify([](QNBookReaderDelegate &d) { d.userWillBeginScrollZooming(); });
        setScale(scale() * (event.value("delta").toInt() > 0 ? 1.1 : 1 / 1.1));
        notify([](QNBookReaderDelegate &d) { d.userDidEndScrollZooming(); });
    } else if (type == QLatin1String("probe")) {
        emit probed(event);
    } else if (type == QLatin1String("timing")) {
        // Where the shown section's time went in the page after its bridge.
        const QVariantMap timing = event.value("timing").toMap();
        const auto at = [&](const char *key) { return pageStepMs(timing, key); };
        if (timing.contains("math-run")) {
            TESSELLOR_STAGE << "  in the page, ms from the file's request: MathJax's file run " << at("math-run")
                            << ", its settings file in " << at("math-configured") << ", its output ready "
                            << at("math-output") << ", its fonts loaded " << at("math-fonts-loaded")
                            << ", the first typeset begins " << at("math-typeset") << ", ends "
                            << at("math-typeset-done") << ", the fonts in " << at("math-formulas-shown") << ", now "
                            << at("now");
        }
    }
}

void EpubBookViewController::onLoaded(const QVariantMap &event)
{
    if (QUrl(event.value("url").toString()) == BookScheme::pagesUrl()) {
        if (showingFixed() && m_loading && !m_pagesDocumentReady) {
            m_pagesDocumentReady = true;
            sendOpenFixed();
        }
        return;
    }
    if (m_section < 0
        || BookScheme::containerPath(QUrl(event.value("url").toString()))
            != m_spine[m_section].path)
        return; // a report of a page already left
    if (event.value("failed").toBool()) {
        onLoadFailed(tr("The section is not a well-formed document."));
        return;
    }
    m_pageReady = true;
    TESSELLOR_STAGE << "page script of section " << m_section << " reached the bridge";
    if (lcStages().isDebugEnabled()) {
        // Where the load's time went in the page, from the request of its file on.
        const QVariantMap timing = event.value("timing").toMap();
        const auto at = [&](const char *key) { return pageStepMs(timing, key); };
        TESSELLOR_STAGE << "  in the page, ms from the file's request: answer " << at("response") << ", read "
                        << at("responseEnd") << ", parsed " << at("parsed") << ", engine's script " << at("entered")
                        << ", laid out " << at("laidOut") << ", place found " << at("placed") << ", first state "
                        << at("firstState") << ", bridge " << at("bridged") << ", report sent "
                        << at("now");
    }
    if (!event.value("opened").toBool()) {
        sendMove(openCommand());
    } else {
        // The page opened itself with what its load carried; what changed
        // since goes now.
        const QVariantMap now = openCommand();
        if (now.value("layout") != m_opening.value("layout"))
            send({ { "type", "layout" }, { "layout", layoutData() }, { "keep", m_pendingTarget } });
        if (m_search != m_opening.value("search").toString())
            send({ { "type", "search" }, { "text", m_search } });
    }
    m_annotationLayer->sectionOpened(event.value("opened").toBool());
}

void EpubBookViewController::onLoadFailed(const QString &error)
{
    if (!m_loading)
        return;
    qCInfo(lcEpubView) << "section failed to load:" << m_section << error;
    m_pageReady = false;
    m_atStart = true;
    m_atEnd = true;
    m_shorter = true;
    m_start = sectionStart(m_section);
    m_end.reset();
    // An empty page in its place; the rest of the book stays readable.
    const QUrl blank(QStringLiteral("about:blank"));
    m_page->expectLoad(blank);
    m_page->setUrl(blank);
    const BookViewLocation where = *m_start;
    finishLoading();
    m_failure->show();
    m_failure->raise();
    notify([&](QNBookReaderDelegate &d) {
        d.onPageLoadFailed(where, error);
        d.didNavigate(where);
    });
    // What shows in its place cannot scroll: its start and its end are in view.
    reportEdges();
    emit pageLoadFailed(where.getCFI(), error);
    emit navigated(where.getCFI());
}

QString EpubBookViewController::failureShown() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void EpubBookViewController::finishLoading()
{
    m_shownWithItsFrame = false;
    stopAwaitingFrame();
    m_loading = false;
    m_longLoad.stop();
    m_placeholderDelay.stop();
    m_webView->setUpdatesEnabled(true);
    m_placeholder->hide();
    uncoverSwappedIn();
    notify([](QNBookReaderDelegate &d) { d.hideLoadingIndicator(); });
}

void EpubBookViewController::reportEdges()
{
    const bool atStart = m_atStart;
    const bool atEnd = m_atEnd;
    const bool shorter = m_shorter;
    notify([&](QNBookReaderDelegate &d) {
        d.didScrollToStartOfContent(atStart);
        d.didScrollToEndOfContent(atEnd, shorter);
    });
}

void EpubBookViewController::onState(const QVariantMap &event)
{
    if (event.value("fixed").toBool()) {
        onFixedState(event);
        return;
    }
    if (!m_pageReady || showingFixed())
        return;
    // The scroll bar a report tells of is the page's now, whatever move it came before.
    setBottomScrollBarHeight(event.value("bottomScrollBar").toInt());
    // A report the page made before it took the last move asked of it (a
    // place, a turn, a new layout) tells of a place it is leaving: the
    // report of that move follows, and that one counts.
    if (event.value("sequence").toInt() < m_awaitedSequence)
        return;
    m_reportedSequence = event.value("sequence").toInt();
    m_start = locationOf(event.value("start"));
    if (!m_start)
        m_start = sectionStart(m_section);
    m_end = locationOf(event.value("end"));
    if (m_targetToConfirm) {
        // Content that settles late (fonts, images, a new layout) may move
        // the page away from the place it opened at: while it settles, the
        // page goes back there. The page's first report tells where the
        // place lands (a page may start before or after a place that is no
        // text: an empty mark, a picture), and is reported at once; only a
        // later report from somewhere else is a move to take back. The
        // reader's own turn or scroll ends it.
        const BookViewLocation target = *m_targetToConfirm;
        // The page settles from its first report on, however long its load took.
        if (!m_targetSettling.isValid())
            m_targetSettling.start();
        const QString reason = event.value("reason").toString();
        const bool settling = reason != QLatin1String("turn") && reason != QLatin1String("scroll")
            && m_targetSettling.elapsed() < targetSettleMs && m_targetCorrections < maxTargetCorrections;
        const bool landed = m_targetLanding && m_start->compare(*m_targetLanding) == BookViewLocation::Comparison::same;
        if (!settling) {
            m_targetToConfirm.reset();
            m_targetLanding.reset();
        } else if (!m_targetLanding) {
            m_targetLanding = m_start;
        } else if (!landed) {
            const bool pastIt = target.compare(*m_start) == BookViewLocation::Comparison::before;
            const bool shortOfIt = m_end && target.compare(*m_end) == BookViewLocation::Comparison::after;
            if (pastIt || shortOfIt) {
                TESSELLOR_STAGE << "the page settling moved off its place: taken back";
                ++m_targetCorrections;
                // The page's report of going back tells where the place lands now.
                m_targetLanding.reset();
                m_start = target;
                m_end.reset();
                sendMove({ { "type", "goto" }, { "target", targetOf(target) } });
                return;
            }
            // Moved, yet still showing the place: where it shows now counts.
            m_targetLanding = m_start;
        }
    }
    takeReportedShape(event);
    announceState(event);
}

void EpubBookViewController::takeReportedShape(const QVariantMap &event)
{
    m_atStart = event.value("atStart").toBool();
    m_atEnd = event.value("atEnd").toBool();
    m_shorter = event.value("shorter").toBool();
    m_pageIndex = event.value("page").toInt();
    m_pageCount = std::max(1, event.value("pageCount").toInt());
    m_columns = std::max(1, event.value("columns").toInt());
    m_pageSize = QSizeF(event.value("width").toDouble(), event.value("height").toDouble());
}

void EpubBookViewController::announceState(const QVariantMap &event)
{
    // Any move of the page starts the count of scrolling past its edge anew.
    m_overscrollDirection = 0;
    m_overscrolled = 0;
    if (m_loading) {
        // The placeholder stays until the view holds the engine's frame of
        // the page as laid out: uncovered at once, it would show the frame
        // from before (the section left, or this one before its layout) and
        // the right one a round of the engine later, and the reader's bars
        // would tell of a place the screen does not show yet.
        if (!awaitFrame(event))
            revealSection(event);
        return;
    }
    tellState(event, false);
}

bool EpubBookViewController::awaitFrame(const QVariantMap &event)
{
    if (showingFixed())
        return false;
    QWidget *top = m_webView->window();
    auto *surface = qobject_cast<QQuickWidget *>(m_webView->focusProxy());
    if (!surface || !surface->quickWindow() || !m_webView->isVisible() || !top->windowHandle()
        || !top->windowHandle()->isExposed())
        return false; // nothing on the screen to wait for
    // What the section's showing tells stays what its first report said
    // (where the reader went), when a later one only tells that the page
    // scrolled or grew meanwhile.
    const QString reason = event.value("reason").toString();
    const bool onlyMoved = reason == QLatin1String("scroll") || reason == QLatin1String("resize");
    const QString shown = m_awaitingFrame ? m_frameState.value("reason").toString() : QString();
    m_frameState = event;
    if (onlyMoved && !shown.isEmpty())
        m_frameState.insert("reason", shown);
    TESSELLOR_STAGE << "section " << m_section << " laid out: " << event.value("reason").toString()
                    << (m_awaitingFrame ? " (again)" : "") << ", its frame awaited";
    if (!m_awaitingFrame) {
        m_awaitingFrame = true;
        m_frameWait.start(frameWaitMs);
    }
    // A later report while waiting (the page settling back to its place)
    // asks again: the frame to show is of the newest layout.
    m_pageFramed = false;
    m_swapWait.stop();
    m_markRetry.stop();
    disconnect(m_swapConnection);
    ++m_frameSerial;
    send({ { "type", "frame" }, { "serial", m_frameSerial }, { "mark", frameMark(m_frameSerial).name() } });
    return true;
}

void EpubBookViewController::watchViewRenders(QWebEngineView *view, QMetaObject::Connection &drawn,
                                              void (EpubBookViewController::*onDrawn)())
{
    disconnect(drawn);
    // The view's surface, made with the page's renderer: a page made ahead
    // before its first load had none yet.
    auto *surface = qobject_cast<QQuickWidget *>(view->focusProxy());
    if (!surface || !surface->quickWindow())
        return;
    // The surface takes the engine's frames while the view's updates are
    // off: only the window's paints of it wait for the placeholder to go.
    drawn = connect(surface->quickWindow(), &QQuickWindow::afterRendering, this, onDrawn, Qt::QueuedConnection);
    surface->quickWindow()->update();
}

void EpubBookViewController::onPageFramed(int serial, bool marked)
{
    if (!m_awaitingFrame || serial != m_frameSerial)
        return;
    m_frameMarked = marked;
    TESSELLOR_STAGE << "the page drew its frame";
    // The engine's compositor has taken the frame of the layout: the view's
    // next render shows it. A page that changes no more draws no frame
    // after it, so the view is asked to render; its wait is the longest.
    m_pageFramed = true;
    watchViewRenders(m_webView, m_swapConnection, &EpubBookViewController::onViewFrameDrawn);
    m_swapWait.start(swapWaitMs);
}

QColor EpubBookViewController::frameMark(int serial) const
{
    // A shade of the page's ground no one tells apart from it, a new one
    // for each frame asked for: one the view held before is not taken for it.
    QColor ground(QLatin1String(QNBookContentControls::pageColor(m_controls.getMode())));
    const int shift = 3 * (1 + serial % 3);
    ground.setBlue(ground.blue() + (ground.blue() + shift > 255 ? -shift : shift));
    return ground;
}

bool EpubBookViewController::viewHoldsFrameMark() const
{
    // What the view's surface holds, read in its top left corner, where
    // the page keeps the mark of the frame asked for over anything else.
    auto *surface = qobject_cast<QQuickWidget *>(m_webView->focusProxy());
    if (!m_frameMarked || !surface)
        return true;
    const QImage held = surface->grabFramebuffer();
    if (held.isNull())
        return true; // nothing to read it off: as without the mark
    const QColor seen = held.pixelColor(0, 0);
    const QColor mark = frameMark(m_frameSerial);
    return std::abs(seen.red() - mark.red()) <= 1 && std::abs(seen.green() - mark.green()) <= 1
        && std::abs(seen.blue() - mark.blue()) <= 1;
}

void EpubBookViewController::onViewFrameDrawn()
{
    if (!m_awaitingFrame || !m_pageFramed)
        return;
    // The engine hands the view the page's frame some time after the page
    // drew it (its tiles, then the compositor): on a busy machine the view
    // still holds an earlier one, of the section before its style or with
    // its body hidden, or the one before the load.
    QElapsedTimer clock;
    clock.start();
    const bool held = viewHoldsFrameMark();
    TESSELLOR_STAGE << "the view drew a frame after the page's" << (held ? "" : ", not yet the page's")
                    << " (read in " << clock.elapsed() << " ms)";
    if (!held) {
        m_markRetry.start();
        return;
    }
    showIfAwaitingFrame();
}

void EpubBookViewController::stopAwaitingFrame()
{
    m_awaitingFrame = false;
    m_pageFramed = false;
    m_frameWait.stop();
    m_swapWait.stop();
    m_markRetry.stop();
    disconnect(m_swapConnection);
}

void EpubBookViewController::showIfAwaitingFrame()
{
    // The reader moves on from a section laid out whose frame is still on
    // its way: it shows as it is, and the move starts from its place.
    if (m_awaitingFrame)
        revealSection(std::exchange(m_frameState, {}));
}

void EpubBookViewController::revealSection(const QVariantMap &event)
{
    TESSELLOR_STAGE << "section " << m_section << " shown: " << event.value("reason").toString();
    // The page drew the frame of its layout, and the view drew since or no
    // new frame came for it (a layout that changed nothing on the screen):
    // the view holds that frame.
    const bool framed = m_awaitingFrame && m_pageFramed;
    finishLoading();
    m_shownWithItsFrame = framed;
    if (lcStages().isDebugEnabled() && !showingFixed())
        send({ { "type", "timing" } });
    if (!showingFixed())
        m_annotationLayer->sectionShown();
    tellState(event, true);
}

void EpubBookViewController::tellState(const QVariantMap &event, bool wasLoading)
{
    const QString reason = event.value("reason").toString();
    const auto here = m_start;
    if (reason == QLatin1String("scroll") || reason == QLatin1String("resize")) {
        if (reason == QLatin1String("scroll"))
            userMoved(false);
        notify([&](QNBookReaderDelegate &d) { d.didScroll(here); });
    } else {
        if (reason == QLatin1String("turn"))
            userMoved(true);
        if (reason == QLatin1String("turn") || reason == QLatin1String("navigate"))
            m_annotationLayer->moved();
        TESSELLOR_STAGE << "place reported: " << reason
                        << (aheadSection() >= 0 ? " (the next section to be made ahead)" : "");
        notify([&](QNBookReaderDelegate &d) {
            d.didNavigate(here);
            const bool facing = showingFixed() ? m_spreads.unit(m_unit).isSpread()
                                               : event.value("columns").toInt() == 2;
            d.currentPageSizeUpdated(facing, event.value("width").toDouble(),
                                     event.value("height").toDouble());
        });
        emit navigated(here->getCFI());
    }
    reportEdges();
    if (wasLoading) {
        notify([](QNBookReaderDelegate &d) { d.pageLoadComplete(); });
        prepareNextSection();
        if (!std::exchange(m_shownOnce, true))
            QTimer::singleShot(spareEngineDelayMs, qApp, [] { BookViewEngine::prepare(); });
    }
    // The next section made ahead waits while the reader scrolls about the
    // section's end; a turn back lets it go. End's place made ahead waits
    // while the reader stays in the section, short of its last page.
    if (m_ahead.section >= 0 && !holdsAhead(aheadWanted()))
        dropAhead();
    aheadSoon();
    emit stateReported();
}

void EpubBookViewController::prepareNextSection()
{
    // Once the page is shown: the next section's document is read and made
    // ready while the reader reads this one. Not at once: the page's first
    // frame and the view's repaint come first.
    QTimer::singleShot(nextSectionDelayMs, this, [this] {
        const int next = m_spreads.nextReadable(m_unit, 1);
        if (next < 0 || m_loading || m_spreads.unit(next).fixed)
            return;
        m_handler->prepare(m_spine[m_spreads.unit(next).first()].path);
    });
}

void EpubBookViewController::setNextSectionAhead(bool ahead)
{
    m_aheadWanted = ahead;
    if (!ahead)
        dropAhead();
    else
        aheadSoon();
}

namespace {

// A layout a turn moves through a page (or a screen) at a time, in which a
// section can be made ahead and raised.
bool turnsByPage(EpubBookViewController::Layout shape)
{
    return shape == EpubBookViewController::Layout::paginated || shape == EpubBookViewController::Layout::scrolled;
}

} // namespace

int EpubBookViewController::aheadSection(bool atTheEnd) const
{
    // The section a turn from the shown page's last page goes to, when it
    // is one to make ahead: a section in pages or scrolled a screen a turn,
    // after one shown so. Fixed-layout pages load, and scrolling on from
    // section to section has the sections before and after in the page.
    if (!m_aheadWanted || m_loading || !m_pageReady || showingFixed() || !m_failure->isHidden()
        || !turnsByPage(layout()) || (atTheEnd && !m_atEnd) || m_reportedSequence < m_awaitedSequence)
        return -1;
    const int next = m_spreads.nextReadable(m_unit, 1);
    if (next < 0 || m_spreads.unit(next).fixed)
        return -1;
    const int section = m_spreads.unit(next).first();
    return turnsByPage(layoutOf(section)) ? section : -1;
}

void EpubBookViewController::setEndTarget(const std::optional<BookViewLocation> &target)
{
    const auto cfiOf = [](const std::optional<BookViewLocation> &at) { return at ? at->getCFI() : QString(); };
    if (cfiOf(target) == cfiOf(m_endTarget))
        return;
    m_endTarget = target;
    m_endAheadFailed = false;
    if (m_ahead.section >= 0 && m_ahead.target)
        dropAhead();
    aheadSoon();
}

int EpubBookViewController::endAheadSection() const
{
    // End's place, in a section other than the shown one that shows as it
    // does (in pages, or scrolled a screen a turn) and is reflowable. Only
    // a section of formulas (its package says it holds MathML): its far jump
    // waits for MathJax's start and its first typeset, where a section of
    // text shows well within the time a jump may take, and the page made
    // ahead would keep a renderer of its own all the while for little.
    if (!m_endTarget || m_endAheadFailed || !m_aheadWanted || m_loading || !m_pageReady || showingFixed()
        || !m_failure->isHidden() || m_reportedSequence < m_awaitedSequence)
        return -1;
    const auto &cfi = m_endTarget->cfi();
    const int section = cfi ? cfi->spineIndex() : -1;
    if (section < 0 || section >= m_spine.size() || section == m_section || m_spine[section].fixedLayout
        || !m_spine[section].mathml)
        return -1;
    const Layout shown = layout();
    return turnsByPage(shown) && layoutOf(section) == shown ? section : -1;
}

EpubBookViewController::AheadWant EpubBookViewController::aheadWanted() const
{
    // One page is made ahead: the next section from the shown page's last
    // page, as the turn wants it; else End's place.
    if (const int next = aheadSection(); next >= 0)
        return { next, std::nullopt };
    if (m_ahead.section >= 0 && !m_ahead.target && m_ahead.section == aheadSection(false))
        return { m_ahead.section, std::nullopt };
    if (const int end = endAheadSection(); end >= 0)
        return { end, m_endTarget };
    return {};
}

bool EpubBookViewController::holdsAhead(const AheadWant &want) const
{
    if (want.section < 0 || want.section != m_ahead.section || want.target.has_value() != m_ahead.target.has_value())
        return false;
    return !want.target || want.target->getCFI() == m_ahead.target->getCFI();
}

void EpubBookViewController::aheadSoon()
{
    // Not at once: the shown page's frame and the window's paint come first.
    if (m_aheadQueued || aheadWanted().section < 0)
        return;
    m_aheadQueued = true;
    QTimer::singleShot(nextSectionDelayMs, this, [this] {
        m_aheadQueued = false;
        prepareAhead();
    });
}

void EpubBookViewController::prepareAhead()
{
    const AheadWant want = aheadWanted();
    if (want.section < 0 || holdsAhead(want))
        return;
    const int section = want.section;
    QWidget *top = view()->window();
    if (!view()->isVisible() || !top->windowHandle() || !top->windowHandle()->isExposed() || isAnimatingResize())
        return; // laid out off the screen, it would be laid out anew when shown
    dropAhead();
    m_spareRelease.stop();
    if (!m_ahead.parts.page) {
        m_ahead.parts = makePage(new BookPage(m_profile));
        connectAheadPage();
    }
    TESSELLOR_STAGE << "section " << section << " made ahead" << (want.target ? ", at End's place" : "");
    Ahead &ahead = m_ahead;
    ahead.section = section;
    ahead.target = want.target;
    ahead.targetData = want.target ? targetOf(*want.target) : QVariantMap { { "position", "start" } };
    ahead.size = view()->size();
    ahead.parts.page->setBackgroundColor(m_page->backgroundColor());
    // Nothing of it is heard before it shows.
    ahead.parts.page->setAudioMuted(true);
    // Under the shown page, at the view's size: the engine lays it out and
    // draws it as it would show, and raised it shows as it was drawn.
    QWebEngineView *web = ahead.parts.view;
    web->setZoomFactor(m_scale);
    web->setGeometry(view()->rect());
    web->stackUnder(m_webView);
    web->show();
    forgetAheadFrame();
    const QUrl url = sectionUrl(section);
    // Made ahead for a jump that may never come, End's place typesets the
    // formulas of its first screen only; those near it follow once it shows.
    ahead.opening = carryOpening(ahead.parts.page, url, section, ahead.targetData,
                                 m_annotationLayer->aheadHighlights(section), want.target.has_value());
    ahead.awaitedSequence = m_sequence;
    ahead.parts.page->expectLoad(url);
    ahead.parts.page->setUrl(url);
}

void EpubBookViewController::dropAhead()
{
    if (m_ahead.section < 0)
        return;
    TESSELLOR_STAGE << "section " << m_ahead.section << " made ahead let go";
    m_ahead.section = -1;
    m_ahead.target.reset();
    m_ahead.targetData.clear();
    m_ahead.pageReady = false;
    m_ahead.openedItself = true;
    m_ahead.state.clear();
    m_ahead.drawn.clear();
    m_ahead.opening.clear();
    forgetAheadFrame();
    // Its page stays for the next section made ahead, hidden and silent.
    m_ahead.parts.view->hide();
    sendTo(m_ahead.parts.bridge, { { "type", "pauseMedia" } });
    releaseSparePageSoon();
}

void EpubBookViewController::failAhead()
{
    // The next section is made ahead again from the next last page; End's
    // place, which every turn in a section would make anew, not before End
    // goes somewhere else.
    if (m_ahead.section >= 0 && m_ahead.target)
        m_endAheadFailed = true;
    dropAhead();
}

void EpubBookViewController::releaseSparePageSoon()
{
    // Not in the turn or the change that hid it: letting the renderer go
    // takes the GUI thread some milliseconds.
    m_spareRelease.start(spareReleaseDelayMs);
}

void EpubBookViewController::releaseSparePage()
{
    // Discarded, its renderer process ends, and the document it held goes
    // with it; the next section made ahead in it starts a new renderer while
    // the reader is still on the page before the turn.
    QWebEnginePage *page = m_ahead.parts.page;
    if (!page || m_ahead.section >= 0 || m_ahead.parts.view->isVisible()
        || page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded)
        return;
    QElapsedTimer clock;
    clock.start();
    page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    TESSELLOR_STAGE << "the spare page's renderer let go in " << clock.elapsed() << " ms";
}

void EpubBookViewController::onAheadReport(const QVariantMap &event)
{
    if (m_ahead.section < 0)
        return;
    const QString type = event.value("type").toString();
    if (type == QLatin1String("loaded")) {
        if (BookScheme::containerPath(QUrl(event.value("url").toString())) != m_spine[m_ahead.section].path)
            return; // of a section made ahead before
        if (event.value("failed").toBool()) {
            failAhead();
            return;
        }
        m_ahead.pageReady = true;
        if (!event.value("opened").toBool()) {
            sendTo(m_ahead.parts.bridge, openCommand(m_ahead.section, m_ahead.targetData));
            m_ahead.awaitedSequence = m_sequence;
            m_ahead.drawn.clear(); // it opens without the highlights it was carried
            m_ahead.openedItself = false;
        }
    } else if (type == QLatin1String("state")) {
        if (!m_ahead.pageReady || event.value("fixed").toBool()
            || event.value("sequence").toInt() < m_ahead.awaitedSequence)
            return;
        // What it shows once swapped in is told as the load of it tells:
        // the place it opened at, from its newest report of it.
        const QString first = m_ahead.state.value("reason").toString();
        if (first.isEmpty())
            TESSELLOR_STAGE << "section " << m_ahead.section << " made ahead laid out";
        m_ahead.state = event;
        if (!first.isEmpty())
            m_ahead.state.insert("reason", first);
        // Its view holds the frame of this layout only once the page drew
        // it and the view rendered since; until then it would show an earlier
        // one (of the section before its style, or its body still hidden).
        forgetAheadFrame();
        sendTo(m_ahead.parts.bridge, { { "type", "frame" }, { "serial", ++m_ahead.frameSerial } });
    } else if (type == QLatin1String("frame")) {
        if (!m_ahead.pageReady || event.value("serial").toInt() != m_ahead.frameSerial)
            return;
        m_ahead.pageFramed = true;
        watchViewRenders(m_ahead.parts.view, m_ahead.frames, &EpubBookViewController::onAheadViewFrameDrawn);
    } else if (type == QLatin1String("drawn")) {
        if (m_ahead.pageReady)
            m_ahead.drawn.append(event);
    }
}

void EpubBookViewController::onAheadViewFrameDrawn()
{
    // The engine hands the view the frame of a long page's layout some time
    // after the page's paint of it (its tiles are drawn first): the view
    // holds it once it has had no new frame for a while.
    if (m_ahead.section >= 0 && m_ahead.pageFramed && !m_ahead.framed)
        m_aheadQuiet.start(aheadQuietMs);
}

void EpubBookViewController::onAheadViewQuiet()
{
    if (m_ahead.section < 0 || !m_ahead.pageFramed || m_ahead.framed)
        return;
    TESSELLOR_STAGE << "section " << m_ahead.section << " made ahead: its frame drawn";
    m_ahead.framed = true;
    disconnect(m_ahead.frames);
}

void EpubBookViewController::forgetAheadFrame()
{
    disconnect(m_ahead.frames);
    m_aheadQuiet.stop();
    m_ahead.pageFramed = false;
    m_ahead.framed = false;
}

void EpubBookViewController::uncoverSwappedIn()
{
    QWebEngineView *covering = std::exchange(m_covering, nullptr);
    if (!covering || covering == m_webView)
        return;
    covering->hide();
    releaseSparePageSoon();
}

QSizeF EpubBookViewController::aheadPageSize() const
{
    return { m_ahead.state.value("width").toDouble(), m_ahead.state.value("height").toDouble() };
}

bool EpubBookViewController::swapInAhead()
{
    const int section = aheadSection();
    if (section < 0 || section != m_ahead.section || m_ahead.target || m_ahead.state.isEmpty()
        || m_ahead.size != view()->size() || isAnimatingResize())
        return false;
    // Laid out at another size than the shown page (a view that was not on
    // the screen yet), it would be laid out anew as it shows.
    if (aheadPageSize() != m_pageSize) {
        TESSELLOR_STAGE << "section " << section << " made ahead at another size: loaded";
        dropAhead();
        return false;
    }
    userMoved(true);
    raiseAhead(section, std::nullopt);
    return true;
}

bool EpubBookViewController::swapInEndAhead(const BookViewLocation &location)
{
    const int section = endAheadSection();
    if (section < 0 || section != m_ahead.section || !m_ahead.target || m_ahead.state.isEmpty())
        return false;
    // The place it opened at, or the place it shows.
    const QString asked = location.getCFI();
    const auto shows = locationOf(m_ahead.state.value("start"), section);
    if (asked != m_ahead.target->getCFI() && (!shows || asked != shows->getCFI()))
        return false;
    if (m_ahead.size != view()->size() || isAnimatingResize() || aheadPageSize() != m_pageSize) {
        TESSELLOR_STAGE << "section " << section << " made ahead at another size: loaded";
        return false; // the jump lets it go and loads
    }
    raiseAhead(section, location);
    return true;
}

void EpubBookViewController::raiseAhead(int section, const std::optional<BookViewLocation> &jumpedTo)
{
    const bool framed = m_ahead.framed;
    TESSELLOR_STAGE << "section " << section << " made ahead: swapped in"
                    << (framed ? "" : ", its frame still to come");
    forgetAheadFrame();
    // The delegate hears of it as of a load; no placeholder covers the page.
    stopAwaitingFrame();
    m_annotationLayer->sectionLeaving();
    m_loading = true;
    notify([](QNBookReaderDelegate &d) { d.showLoadingIndicator(); });

    // The page made ahead takes the shown page's place, with its view,
    // channel and bridge; the page shown goes under and waits, hidden, for
    // the next section made ahead.
    const PageParts shown { m_page, m_webView, m_channel, m_bridge };
    QWidget *focus = view()->window()->focusWidget();
    const bool hadFocus
        = focus && (focus == m_webView || m_webView->isAncestorOf(focus) || focus == m_webView->focusProxy());
    disconnectPage(shown);
    disconnectPage(m_ahead.parts);
    m_page = m_ahead.parts.page;
    m_webView = m_ahead.parts.view;
    m_channel = m_ahead.parts.channel;
    m_bridge = m_ahead.parts.bridge;
    m_ahead.parts = shown;
    connectShownPage();
    connectAheadPage();
    m_page->setAudioMuted(false);
    if (jumpedTo)
        send({ { "type", "shown" } });
    if (framed)
        shown.view->stackUnder(m_webView);
    else
        m_webView->stackUnder(shown.view);
    if (hadFocus)
        m_webView->setFocus(Qt::OtherFocusReason);
    if (framed) {
        shown.view->hide();
        releaseSparePageSoon();
    } else {
        m_covering = shown.view;
    }
    sendTo(shown.bridge, { { "type", "pauseMedia" } });

    // The section as its load would have it, from what the page made ahead
    // reported.
    const QVariantMap state = std::exchange(m_ahead.state, {});
    const QList<QVariantMap> drawn = std::exchange(m_ahead.drawn, {});
    const bool openedItself = m_ahead.openedItself;
    m_opening = std::exchange(m_ahead.opening, {});
    m_awaitedSequence = m_ahead.awaitedSequence;
    m_reportedSequence = m_awaitedSequence;
    m_pendingTarget = std::exchange(m_ahead.targetData, {});
    m_ahead.section = -1;
    m_ahead.target.reset();
    m_ahead.pageReady = false;
    m_ahead.openedItself = true;
    m_unit = m_spreads.unitOf(section);
    m_targetToConfirm.reset();
    m_targetLanding.reset();
    m_pagesDocumentReady = false;
    m_section = section;
    m_pageReady = true;
    m_start = sectionStart(section);
    m_end.reset();
    m_annotationLayer->aheadSwappedIn();
    m_annotationLayer->sectionOpened(openedItself);
    for (const QVariantMap &event : drawn)
        m_annotationLayer->handleReport(QStringLiteral("drawn"), event);
    setBottomScrollBarHeight(state.value("bottomScrollBar").toInt());
    m_start = locationOf(state.value("start")).value_or(sectionStart(section));
    m_end = locationOf(state.value("end"));
    takeReportedShape(state);
    m_overscrollDirection = 0;
    m_overscrolled = 0;
    if (jumpedTo) {
        // A place jumped to settles as a load's does: the page goes back
        // to it should the formulas or pictures still to come move it off.
        m_targetToConfirm = jumpedTo;
        m_targetLanding = m_start;
        m_targetSettling.start();
        m_targetCorrections = 0;
    }
    if (framed) {
        // Raised, its view holds the frame it drew under the shown one.
        m_awaitingFrame = true;
        m_pageFramed = true;
        revealSection(state);
        return;
    }
    // Under the page swapped out, as a section loaded in place of the one
    // shown waits: for the page's frame and the view's after it.
    if (!awaitFrame(state))
        revealSection(state);
}

// ---- fixed-layout pages ----

bool EpubBookViewController::showingFixed() const
{
    return m_unit >= 0 && m_unit < m_spreads.size() && m_spreads.unit(m_unit).fixed;
}

QList<int> EpubBookViewController::shownPages() const
{
    if (!showingFixed())
        return {};
    const BookSpreads::Unit &unit = m_spreads.unit(m_unit);
    if (!unit.isSpread())
        return unit.sections;
    QList<int> pages;
    for (int page : { unit.left, unit.right }) {
        if (page >= 0)
            pages.append(page);
    }
    return pages;
}

void EpubBookViewController::loadUnit(int unit, const QVariantMap &target)
{
    if (m_spreads.unit(unit).fixed)
        openFixed(unit);
    else
        loadSection(m_spreads.unit(unit).first(), target);
}

void EpubBookViewController::openFixed(int unit)
{
    m_unit = unit;
    const BookSpreads::Unit &shown = m_spreads.unit(unit);
    m_section = shown.first();
    m_pendingTarget.clear();
    m_pageReady = false;
    m_start = sectionStart(shown.first());
    m_end.reset();
    if (unit + 1 < m_spreads.size())
        m_end = sectionStart(m_spreads.unit(unit + 1).first());
    m_atStart = true;
    m_atEnd = true;
    m_shorter = true;
    m_pageIndex = 0;
    m_pageCount = 1;
    beginLoading();
    ++m_fixedSerial;
    // The page's zoom belongs to reflowable sections; fixed pages scale themselves.
    m_webView->setZoomFactor(1.0);
    if (m_pagesDocumentReady) {
        sendOpenFixed();
        return;
    }
    const QUrl url = BookScheme::pagesUrl();
    m_page->expectLoad(url);
    m_page->setUrl(url);
}

QVariantMap EpubBookViewController::fixedLayoutData() const
{
    static const char *const fits[] = { "page", "width", "height", "none" };
    QColor background = m_placeholder->palette().color(QPalette::Window);
    return { { "type", "fixedLayout" },
             { "fit", fits[int(m_fit)] },
             { "scale", m_fit == Fit::none ? m_fixedZoom : 0.0 },
             { "background", background.name() },
             { "hideScrollers",
               QVariantMap { { "vertical", m_hideVerticalScroller },
                             { "horizontal", m_hideHorizontalScroller } } } };
}

void EpubBookViewController::sendOpenFixed()
{
    const BookSpreads::Unit &unit = m_spreads.unit(m_unit);
    QVariantList pages;
    for (int section : unit.sections) {
        const QString side = section == unit.left ? QStringLiteral("left")
            : section == unit.right               ? QStringLiteral("right")
                                                  : QStringLiteral("center");
        pages.append(QVariantMap {
            { "index", section },
            { "url", BookScheme::bookUrl(m_spine[section].path).toString(QUrl::FullyEncoded) },
            { "side", side } });
    }
    QVariantMap command = fixedLayoutData();
    command.insert("type", "openFixed");
    command.insert("serial", m_fixedSerial);
    command.insert("spread", unit.isSpread());
    command.insert("pages", pages);
    command.insert("search", m_search);
    command.insert("trace", lcFixedPages().isDebugEnabled());
    qCDebug(lcFixedPages) << "opening serial" << m_fixedSerial << "unit" << m_unit << "pages" << unit.sections;
    command.insert("markColour",
                   m_appearance.hasColor(QNAppearance::searchMatch)
                       ? m_appearance.color(QNAppearance::searchMatch).name()
                       : QStringLiteral("#f4ed75"));
    send(command);
}

void EpubBookViewController::rebuildSpreads()
{
    // Spreads may depend on the view's shape and on the reader's choice.
    if (!m_anyFixed)
        return;
    m_landscape = view() && view()->width() > view()->height();
    BookSpreads spreads(m_spine, m_book->rightToLeft(), m_facing, m_landscape);
    if (spreads.units().size() == m_spreads.units().size()) {
        bool same = true;
        for (int i = 0; same && i < spreads.size(); ++i)
            same = spreads.unit(i).sections == m_spreads.unit(i).sections;
        if (same)
            return;
    }
    dropAhead();
    const bool wasFixed = showingFixed();
    const int section = m_section;
    m_spreads = std::move(spreads);
    if (section < 0)
        return;
    m_unit = m_spreads.unitOf(section);
    // The reader's page shows again, in the spread it now belongs to.
    if (wasFixed && !m_loading)
        openFixed(m_unit);
}

void EpubBookViewController::onFixedState(const QVariantMap &event)
{
    qCDebug(lcFixedPages) << "state" << event.value("reason").toString() << "serial"
                          << event.value("serial").toInt() << "of" << m_fixedSerial << "loading" << m_loading
                          << "scale" << event.value("scale").toDouble() << "view" << event.value("width").toDouble()
                          << event.value("height").toDouble();
    if (!showingFixed() || !m_pagesDocumentReady || event.value("serial").toInt() != m_fixedSerial)
        return; // a report of pages already left
    setBottomScrollBarHeight(0); // nothing stands over fixed pages
    m_atStart = event.value("atStart").toBool();
    m_atEnd = event.value("atEnd").toBool();
    m_shorter = event.value("shorter").toBool();
    m_pageSize = QSizeF(event.value("width").toDouble(), event.value("height").toDouble());
    const double scale = event.value("scale").toDouble();
    const double fitScale = event.value("fitScale").toDouble();
    const bool scaleChanged
        = !qFuzzyCompare(scale, m_fixedScale) || !qFuzzyCompare(fitScale, m_fixedFitScale);
    m_fixedScale = scale;
    m_fixedFitScale = fitScale;
    if (m_loading) {
        // A page that could not be shown is said once; the rest of the spread shows.
        for (const QVariant &failed : event.value("failed").toList()) {
            const BookViewLocation where = sectionStart(failed.toInt());
            const QString error = tr("The page could not be loaded.");
            qCInfo(lcEpubView) << "fixed-layout page failed to load:" << failed.toInt();
            notify([&](QNBookReaderDelegate &d) { d.onPageLoadFailed(where, error); });
            emit pageLoadFailed(where.getCFI(), error);
        }
    }
    const bool opened = m_loading;
    announceState(event);
    if (opened)
        m_annotationLayer->sectionOpened(); // the pages shown draw their highlights
    if (scaleChanged) {
        notify([&](QNBookReaderDelegate &d) {
            d.fixedLayoutScaleDidChange(scale, scale <= fitScale + 1e-6);
        });
    }
}

void EpubBookViewController::onWheelPastEdge(const QVariantMap &event)
{
    // Scrolling on past either end of a section carries on into the next
    // once it has gone the overscroll's share of a page beyond the edge.
    if (layout() != Layout::continuous || m_loading)
        return;
    const int delta = event.value("delta").toInt() > 0 ? 1 : -1;
    if (m_spreads.nextReadable(m_unit, delta) < 0)
        return;
    if (delta != m_overscrollDirection) {
        m_overscrollDirection = delta;
        m_overscrolled = 0;
    }
    m_overscrolled += event.value("past").toDouble();
    if (m_overscrolled < overscrollPercentage() * event.value("height").toDouble())
        return;
    m_overscrollDirection = 0;
    m_overscrolled = 0;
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
        if (index == m_section && m_pageReady && !m_loading)
            sendMove({ { "type", "goto" }, { "target", target } });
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

QNPopupMenuLocation EpubBookViewController::menuLocation(const QVariant &pageRect) const
{
    // The page measures in its own pixels; the menu is placed in the view's.
    const QVariantMap r = pageRect.toMap();
    const double zoom = m_webView ? m_webView->zoomFactor() : 1.0;
    const QRectF rect(r.value("x").toDouble() * zoom, r.value("y").toDouble() * zoom,
                      r.value("w").toDouble() * zoom, r.value("h").toDouble() * zoom);
    return QNPopupMenuLocation(rect, view());
}

void EpubBookViewController::onImage(const QVariantMap &event)
{
    // The image's file inside the book, never a place on this computer; an
    // image from anywhere else (inline data) has no path.
    const int section = event.value("section", m_section).toInt();
    const auto location
        = locationOf(event.value("location"), section).value_or(sectionStart(section));
    const QString path = BookScheme::containerPath(QUrl(event.value("url").toString()));
    if (event.value("type").toString() == QLatin1String("imageDouble")) {
        notify([&](QNBookReaderDelegate &d) { d.imageDoubleClicked(location, path); });
        return;
    }
    const QNPopupMenuLocation menu = menuLocation(event.value("rect"));
    notify([&](QNBookReaderDelegate &d) {
        d.imageSelected(location, path, event.value("alt").toString(), menu);
    });
}

void EpubBookViewController::onTap(const QVariantMap &e)
{
    notify([&](QNBookReaderDelegate &d) {
        d.unhandledContentTap();
        d.unhandledContentTapWithLocation(
            QPointF(e.value("x").toDouble(), e.value("y").toDouble()),
            QSizeF(e.value("w").toDouble(), e.value("h").toDouble()),
            QPointF(e.value("cx").toDouble(), e.value("cy").toDouble()),
            QSizeF(e.value("cw").toDouble(), e.value("ch").toDouble()));
    });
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

void EpubBookViewController::annotationsReplaced()
{
    dropAhead();
    m_annotationLayer->annotationsReplaced();
}

} // namespace tessellor
