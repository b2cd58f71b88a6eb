// Highlights in a reader window against a real web engine, on a book made in
// memory whose second chapter holds 1,000 highlights:
//   BM_ThousandHighlightsDrawnOnceShown  the chapter opened from the first:
//        from the book view's report that it shows the chapter to the page's
//        report that the 1,000 highlights are drawn (0 when they were drawn
//        before the report). Goal: under 50 ms. Counter from_jump_ms: from
//        the jump's call to the drawing; visible_ms: from the report that
//        it shows the chapter to the page's report that the highlights on
//        the screen are drawn (the page draws those first and the rest in
//        the tasks that follow; 0 when they were drawn before the chapter
//        was reported shown). ids:1 the paragraphs have ids, ids:0 the
//        same chapter without them. Where the page tells its placing's
//        time: near_ms placing those near the screen as the chapter
//        opens, slices and slices_ms the slices that place the others and
//        their script's time, placing_span_ms from the first to the last;
//        find_ms, measure_ms and write_ms the slices' time finding the
//        highlights' text, measuring it and writing the shapes;
//        slices_before_shown_ms how long before the report that the chapter
//        shows the first slice began (the page's clock read against the
//        application's). shown_ms: from the jump's call to that report.
//   BM_MoveRightAfterShown  the chapter opened from the first in pages and,
//        as soon as the view reports it shown, moved on: move:0 a page turn,
//        move:1 a jump to its 700th paragraph. Counters: in_first_frame
//        the share of moves whose first frame had the boxes of every
//        highlight on the new page, placed in the layout as it is (checked
//        in the page as the move's frame begins, after the layer took the
//        move); placing_ms the script's time in that frame before the check
//        (the engine's scroll handling and the layer's placing); unplaced
//        how many of the chapter's highlights were not placed yet when the
//        move was sent. The figure: from the move's call to the report of
//        the page's new place.
//   BM_ThousandHighlightsRedrawn  one of them given another highlighter
//        while the chapter shows: from the change to the page's report that
//        it drew them again. Counter change_call_ms: the change's own call
//        (stored, and the highlights of the chapter sent to the page).
//   BM_SelectionMenuAfterRelease  a sentence selected with a mouse drag in
//        the first chapter: from the button's release to the selection
//        menu's first paint on the screen, the user's highlighters as its
//        swatches. Goal: within 100 ms. The menu is the reader's own
//        (coordinator and view), fed the book view's selection reports as
//        the reader feeds them.
// Figures are medians of the iterations; views are made before and torn
// down after the timers, and the waits run the event loop without sleeping.
#include "BookViewBench.h"
#include "highlights/HighlighterUserService.h"

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/highlights/ContextMenuCoordinator.h"
#include "app/highlights/ContextMenuViewController.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "support/PageFrames.h"
#include "support/Waits.h"
#include "support/WindowWaits.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/epub/EpubAnnotationLayer.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/bookview/MemoryBookSource.h"
#include "tessellor/bookview/QNBookContentControls.h"
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/platform/UserService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace pagemoor;

namespace {

constexpr int wait = 30000;
constexpr int kHighlights = 1000;
const QString kBookId = QStringLiteral("tide-book");
const QString kSentence = QStringLiteral("Salt wind crossed the harbour at dawn.");

using benchsupport::median;

QByteArray xhtml(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Tides</title>"
                          "<style>p { margin: 0 0 0.6em 0; font-size: 18px; } .target { font-size: 28px; }</style>"
                          "</head><body>%1</body></html>")
        .arg(body)
        .toUtf8();
}

// The first chapter: the sentence to select, and a few lines; the second:
// a heading and 1,000 short paragraphs, each to be highlighted, with `ids`
// each with an id (the highlights' places name them; without, the page
// finds them by their counts).
std::shared_ptr<tessellor::MemoryBookSource> book(bool ids = true)
{
    auto source = std::make_shared<tessellor::MemoryBookSource>(kBookId);
    const QString type = QStringLiteral("application/xhtml+xml");
    QString first = QStringLiteral("<h1>Tides</h1><p id=\"target\" class=\"target\">%1</p>").arg(kSentence);
    for (int i = 0; i < 6; ++i)
        first += QStringLiteral("<p>The tables give the hours of high and low water, line %1.</p>").arg(i + 1);
    source->addSpineItem({ QStringLiteral("ch0"), QStringLiteral("OEBPS/ch0.xhtml"), type, false, true }, xhtml(first));
    QString second = QStringLiteral("<h1>Soundings</h1>");
    for (int i = 0; i < kHighlights; ++i)
        second += QStringLiteral("<p%2>Tide line %1 keeps its words and its depth.</p>")
                      .arg(i)
                      .arg(ids ? QStringLiteral(" id=\"c1p%1\"").arg(i) : QString());
    source->addSpineItem({ QStringLiteral("ch1"), QStringLiteral("OEBPS/ch1.xhtml"), type, false, true }, xhtml(second));
    source->setContents({ { QStringLiteral("Tides"), QStringLiteral("OEBPS/ch0.xhtml"), QString(), 0 },
                          { QStringLiteral("Soundings"), QStringLiteral("OEBPS/ch1.xhtml"), QString(), 0 } });
    return source;
}

tessellor::QNBookLocation at(const QString &cfi)
{
    return *tessellor::QNBookLocation::fromText(cfi);
}

// The user's store with four highlighters and the book's highlights: with
// `highlighted`, one over the first words of each of the second chapter's
// paragraphs.
struct Store
{
    explicit Store(bool highlighted)
    {
        db = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                              tessellor::StorageDatabase::UpgradePolicy::perform);
        user = tessellor::UserAnnotations::forEntity(
            db->root()->getOrCreateChild(QStringLiteral("account")),
            { QStringLiteral("Green"), QStringLiteral("Yellow"), QStringLiteral("Blue"), QStringLiteral("Pink") },
            { tessellor::QNHighlighterColorEnum::green, tessellor::QNHighlighterColorEnum::yellow,
              tessellor::QNHighlighterColorEnum::blue, tessellor::QNHighlighterColorEnum::pink });
        annotations = user->book(kBookId);
        if (!highlighted)
            return;
        const auto highlighters = user->highlighters();
        tessellor::StorageBatch batch(*db);
        for (int i = 0; i < kHighlights; ++i) {
            const QString paragraph = QStringLiteral("epubcfi(/6/4[ch1]!/4/%1[c1p%2]/1:%3)").arg(2 * i + 4).arg(i);
            const QString words = QStringLiteral("Tide line %1").arg(i);
            const auto range
                = tessellor::QNBookTextRange::between(at(paragraph.arg(0)), at(paragraph.arg(words.size())), words);
            annotations->createHighlight(*range, highlighters[i % highlighters.size()]);
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<tessellor::StorageDatabase> db;
    std::shared_ptr<tessellor::UserAnnotations> user;
    std::shared_ptr<tessellor::BookAnnotations> annotations;
};

struct Reports : tessellor::QNBookReaderDelegate
{
    int navigations = 0;
    std::function<void()> navigated;
    std::function<void(bool, bool, const std::optional<tessellor::QNPopupMenuLocation> &,
                       const std::optional<tessellor::QNBookTextRange> &)>
        selection;
    void didNavigate(const std::optional<tessellor::BookViewLocation> &) override
    {
        ++navigations;
        if (navigated)
            navigated();
    }
    void selectionChanged(bool hasText, bool canBeHighlighted, const std::optional<tessellor::QNPopupMenuLocation> &location,
                          const std::optional<tessellor::QNBookTextRange> &range) override
    {
        if (selection)
            selection(hasText, canBeHighlighted, location, range);
    }
};

// A book view of the book over the store, shown at its start.
struct View
{
    explicit View(Store &store, bool ids = true)
    {
        controller = tessellor::ViewerBookViewController::create(book(ids));
        epub = static_cast<tessellor::EpubBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&reports);
        controller->setAnnotations(store.annotations);
        controller->view()->resize(900, 700);
        controller->view()->show();
        ok = testsupport::waitExposed(controller->view(), wait) && navigate([&] { epub->start(); });
    }
    ~View() { controller->setBookReaderDelegate(nullptr); }

    bool navigate(const std::function<void()> &go)
    {
        const int before = reports.navigations;
        go();
        return benchsupport::spinUntil([&] { return reports.navigations > before && !epub->isLoading(); }, wait);
    }
    QVariant run(const QString &code)
    {
        bool answered = false;
        return testsupport::runInPage(epub->webView()->page(), code, &answered, wait);
    }

    Reports reports;
    std::unique_ptr<tessellor::ViewerBookViewController> controller;
    tessellor::EpubBookViewController *epub = nullptr;
    bool ok = false;
};

void BM_ThousandHighlightsDrawnOnceShown(benchmark::State &state)
{
    Store store(true);
    View view(store, state.range(0) != 0);
    if (!view.ok) {
        state.SkipWithError("the book did not open");
        return;
    }
    const auto second = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/4[ch1]!/4/2)"));
    const auto first = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/2[ch0]!/4/2)"));
    std::vector<double> afterShown, fromJump, visible, nearMs, slicesMs, spanMs, slices, shown, findMs, measureMs,
        writeMs, slicesBeforeShown;
    const auto wallClock = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    for (auto _ : state) {
        QElapsedTimer timer;
        double shownAt = -1;
        double shownOnWallClock = 0;
        double drawnAt = -1;
        double visibleAt = -1;
        view.reports.navigated = [&] {
            if (shownAt < 0) {
                shownAt = timer.nsecsElapsed() / 1e6;
                shownOnWallClock = wallClock();
            }
        };
        const auto layer = view.epub->annotationLayer();
        const auto drawn = QObject::connect(layer, &tessellor::EpubAnnotationLayer::drawn, [&] {
            const double now = timer.nsecsElapsed() / 1e6;
            // The first report of the chapter's highlights: those on the screen.
            if (visibleAt < 0 && layer->drawnHighlightCount() > 0 && shownAt < 0)
                visibleAt = 0; // drawn before the chapter was reported shown
            else if (visibleAt < 0 && layer->drawnHighlightCount() > 0)
                visibleAt = now;
            if (drawnAt < 0 && layer->drawnHighlightCount() == kHighlights && layer->drawingComplete())
                drawnAt = now;
        });
        timer.start();
        view.epub->navigate(*second);
        const bool done = benchsupport::spinUntil([&] { return shownAt >= 0 && drawnAt >= 0; }, wait);
        QObject::disconnect(drawn);
        view.reports.navigated = nullptr;
        if (!done) {
            state.SkipWithError("the chapter's highlights were not drawn");
            return;
        }
        const double ms = std::max(0.0, drawnAt - shownAt);
        state.SetIterationTime(ms / 1000);
        afterShown.push_back(ms);
        fromJump.push_back(drawnAt);
        shown.push_back(shownAt);
        visible.push_back(visibleAt <= 0 ? 0.0 : std::max(0.0, visibleAt - shownAt));
        // Where the page's placing went, where the page tells.
        const QVariantMap timings
            = view.run(QStringLiteral("Object.assign({ origin: performance.timeOrigin },"
                                      " window.__pagemoorEngineParts.highlightTimings || {})"))
                  .toMap();
        if (timings.contains("nearAt")) {
            nearMs.push_back(timings.value("nearMs").toDouble());
            slicesMs.push_back(timings.value("sliceMs").toDouble());
            slices.push_back(timings.value("slices").toDouble());
            spanMs.push_back(timings.value("doneAt").toDouble() - timings.value("nearAt").toDouble());
            if (timings.contains("findMs")) {
                findMs.push_back(timings.value("findMs").toDouble());
                measureMs.push_back(timings.value("measureMs").toDouble());
                writeMs.push_back(timings.value("writeMs").toDouble());
            }
            // The page's clock counts from its document's start on the wall clock.
            if (timings.value("firstSliceAt").toDouble() > 0)
                slicesBeforeShown.push_back(shownOnWallClock - timings.value("origin").toDouble()
                                            - timings.value("firstSliceAt").toDouble());
        }
        // Back to the first chapter, outside the measure.
        if (!view.navigate([&] { view.epub->navigate(*first); })) {
            state.SkipWithError("the first chapter did not show again");
            return;
        }
    }
    state.counters["after_shown_ms"] = median(afterShown);
    state.counters["from_jump_ms"] = median(fromJump);
    state.counters["visible_ms"] = median(visible);
    state.counters["shown_ms"] = median(shown);
    if (!nearMs.empty()) {
        state.counters["near_ms"] = median(nearMs);
        state.counters["slices"] = median(slices);
        state.counters["slices_ms"] = median(slicesMs);
        state.counters["placing_span_ms"] = median(spanMs);
    }
    if (!findMs.empty()) {
        state.counters["find_ms"] = median(findMs);
        state.counters["measure_ms"] = median(measureMs);
        state.counters["write_ms"] = median(writeMs);
    }
    if (!slicesBeforeShown.empty())
        state.counters["slices_before_shown_ms"] = median(slicesBeforeShown);
}

// Checks, as the next scroll of the page begins its frame and after the
// highlights' layer took it, that every highlight whose words lie on the
// screen is placed there: paragraph i holds highlight ids[i] over its
// first words.
QString moveProbe(const QList<qint32> &ids)
{
    QStringList list;
    for (const qint32 id : ids)
        list.append(QString::number(id));
    return QStringLiteral(
               "(function(ids){var parts=window.__pagemoorEngineParts;"
               "var placement=function(id){if(parts.highlightPlacement)return parts.highlightPlacement(id);"
               "return null;};"
               "var probe=window.__moveProbe={done:false,unplaced:0};"
               "ids.forEach(function(id){var p=placement(id);if(!p||!p.placed)probe.unplaced++;});"
               "var began=0;"
               "window.addEventListener('scroll',function(){began=performance.now();},{capture:true,once:true});"
               "window.addEventListener('scroll',function(){var at=performance.now();"
               "var ps=document.body.getElementsByTagName('p');var onPage=0,ok=0;"
               "for(var i=0;i<ps.length&&i<ids.length;++i){var t=ps[i].firstChild;var n=('Tide line '+i).length;"
               "var g=document.createRange();g.setStart(t,0);g.setEnd(t,n);"
               "var rs=Array.from(g.getClientRects()).filter(function(r){return r.width>0&&r.height>0"
               "&&r.right>0&&r.bottom>0&&r.left<innerWidth&&r.top<innerHeight;});if(!rs.length)continue;onPage++;"
               "var p=placement(ids[i]);if(!p||!p.placed)continue;"
               "if(rs.every(function(r){return p.rects.some(function(b){return Math.abs(b.x-r.left)<1"
               "&&Math.abs(b.y-r.top)<1&&Math.abs(b.w-r.width)<1&&Math.abs(b.h-r.height)<1;});}))ok++;}"
               "probe.onPage=onPage;probe.ok=ok;probe.ms=at-began;probe.done=true;});"
               "return probe.unplaced;})([%1])")
        .arg(list.join(QLatin1Char(',')));
}

void BM_MoveRightAfterShown(benchmark::State &state)
{
    Store store(true);
    View view(store);
    if (!view.ok || !view.navigate([&] { view.epub->contentControls()->setPaginatedView(true); })) {
        state.SkipWithError("the book did not open in pages");
        return;
    }
    QList<qint32> ids;
    for (const auto token : store.annotations->highlights()->tokens())
        ids.append(token.id);
    const auto second = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/4[ch1]!/4/2)"));
    const auto far = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/4[ch1]!/4/1402[c1p699]/1:0)"));
    const auto first = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/2[ch0]!/4/2)"));
    const bool jump = state.range(0) != 0;
    std::vector<double> moves, placing, unplaced;
    int good = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!view.navigate([&] { view.epub->navigate(*second); })) {
            state.SkipWithError("the chapter did not show");
            return;
        }
        bool answered = false;
        const int notPlaced = testsupport::runInPage(view.epub->webView()->page(), moveProbe(ids), &answered, wait).toInt();
        if (!answered) {
            state.SkipWithError("the page did not answer");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        if (!view.navigate([&] { jump ? view.epub->navigate(*far) : view.epub->nextPage(); })) {
            state.SkipWithError("the move did not end");
            return;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        QVariantMap probe;
        benchsupport::spinUntil(
            [&] {
                probe = view.run(QStringLiteral("window.__moveProbe")).toMap();
                return probe.value("done").toBool();
            },
            wait);
        if (!probe.value("done").toBool() || probe.value("onPage").toInt() == 0) {
            state.SkipWithError("the move's frame was not checked");
            return;
        }
        state.SetIterationTime(ms / 1000);
        moves.push_back(ms);
        placing.push_back(probe.value("ms").toDouble());
        unplaced.push_back(notPlaced);
        ++runs;
        if (probe.value("ok").toInt() == probe.value("onPage").toInt())
            ++good;
        if (!view.navigate([&] { view.epub->navigate(*first); })) {
            state.SkipWithError("the first chapter did not show again");
            return;
        }
    }
    state.counters["in_first_frame"] = runs ? double(good) / runs : 0.0;
    state.counters["placing_ms"] = median(placing);
    state.counters["unplaced"] = median(unplaced);
}

void BM_ThousandHighlightsRedrawn(benchmark::State &state)
{
    Store store(true);
    View view(store);
    const auto second = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/4[ch1]!/4/2)"));
    if (!view.ok || !view.navigate([&] { view.epub->navigate(*second); })
        || !benchsupport::spinUntil(
            [&] { return view.epub->annotationLayer()->drawnHighlightCount() == kHighlights; }, wait)) {
        state.SkipWithError("the chapter's highlights were not drawn");
        return;
    }
    const auto collection = store.annotations->highlights();
    const auto token = collection->tokens().first();
    const auto highlighters = store.user->highlighters();
    std::vector<double> times, stored;
    int round = 0;
    for (auto _ : state) {
        bool drawn = false;
        const auto connection = QObject::connect(view.epub->annotationLayer(), &tessellor::EpubAnnotationLayer::drawn,
                                                 [&] { drawn = true; });
        QElapsedTimer timer;
        timer.start();
        collection->setHighlighter(token, highlighters[++round % highlighters.size()]);
        stored.push_back(timer.nsecsElapsed() / 1e6);
        const bool done = benchsupport::spinUntil([&] { return drawn; }, wait);
        const double ms = timer.nsecsElapsed() / 1e6;
        QObject::disconnect(connection);
        if (!done) {
            state.SkipWithError("the highlights were not drawn again");
            return;
        }
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    state.counters["median_ms"] = median(times);
    state.counters["change_call_ms"] = median(stored);
}

// Paints of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_SelectionMenuAfterRelease(benchmark::State &state)
{
    Store store(false);
    View view(store);
    if (!view.ok) {
        state.SkipWithError("the book did not open");
        return;
    }
    AnonymousUserStorageEntityClient anonymous;
    QHash<QString, QString> texts;
    anonymous.getText = [&](const QString &key) { return texts.value(key); };
    anonymous.setText = [&](const QString &text, const QString &key) { texts.insert(key, text); };
    anonymous.getBool = [](const QString &) { return false; };
    anonymous.setBool = [](bool, const QString &) {};
    HighlighterListViewModel highlighters(std::make_shared<highlightstest::HighlighterUserService>(store.user), anonymous);
    ContextMenuCoordinator menu(view.controller.get(), nullptr, &highlighters);
    menu.bindActiveHighlighter();
    // As the reader asks for the menu of a reflowable page's selection: at once.
    view.reports.selection = [&](bool hasText, bool canBeHighlighted,
                                 const std::optional<tessellor::QNPopupMenuLocation> &location,
                                 const std::optional<tessellor::QNBookTextRange> &range) {
        if (!hasText || !canBeHighlighted || !location) {
            menu.dismissMenu();
            return;
        }
        menu.parentWindow = view.controller->view()->window();
        menu.pendingShowContextMenu.append({ *location, nullptr, range, false });
        menu.takeAction();
    };

    const QVariantList box = view.run(QStringLiteral(
                                          "(function(){var r=document.getElementById('target').getBoundingClientRect();"
                                          "return [r.left, r.top, r.width, r.height];})()"))
                                 .toList();
    if (box.size() != 4) {
        state.SkipWithError("no sentence on the page");
        return;
    }
    const double zoom = view.epub->webView()->zoomFactor();
    const int y = int((box[1].toDouble() + box[3].toDouble() / 2) * zoom);
    const QPoint from(int((box[0].toDouble() + 2) * zoom), y);
    const QPoint to(int((box[0].toDouble() + box[2].toDouble() - 2) * zoom), y);
    QWidget *target = view.epub->webView()->focusProxy();
    auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, point, target->mapToGlobal(point), button, held, {});
        QApplication::sendEvent(target, &event);
    };
    PaintCounter painted;
    std::vector<double> times;
    for (auto _ : state) {
        // A fresh press and drag, outside the measure.
        send(QEvent::MouseMove, from, Qt::NoButton, {});
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 8; ++step) {
            benchsupport::spinUntil([] { return false; }, 15);
            send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::NoButton, Qt::LeftButton);
        }
        benchsupport::spinUntil([] { return false; }, 15);
        const int paintsBefore = painted.paints;
        QElapsedTimer timer;
        timer.start();
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, {});
        const bool shown = benchsupport::spinUntil(
            [&] {
                ContextMenuViewController *controller = menu.contextMenuViewController();
                if (!controller)
                    return false;
                // Made by the first show, before the menu knows its text.
                if (controller->isViewLoaded() && !controller->view()->property("benchWatched").toBool()) {
                    controller->view()->installEventFilter(&painted);
                    controller->view()->setProperty("benchWatched", true);
                }
                if (!controller->highlightPopupShowing())
                    return false;
                QWidget *window = controller->highlightPopup() ? controller->highlightPopup()->window() : nullptr;
                return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()
                    && painted.paints > paintsBefore;
            },
            wait);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!shown) {
            state.SkipWithError("no selection menu");
            return;
        }
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        // The menu and the selection go, outside the measure.
        menu.contextMenuClosed();
        if (!benchsupport::spinUntil(
                [&] {
                    auto *controller = menu.contextMenuViewController();
                    return controller && !controller->highlightPopupShowing()
                        && !(controller->highlightPopup() && controller->highlightPopup()->window()
                             && controller->highlightPopup()->window()->isVisible());
                },
                wait)) {
            state.SkipWithError("the menu stayed");
            return;
        }
        benchsupport::spinUntil([] { return false; }, 200);
    }
    state.counters["median_ms"] = median(times);
}

} // namespace

BENCHMARK(BM_ThousandHighlightsDrawnOnceShown)->ArgName("ids")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_MoveRightAfterShown)->ArgName("move")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ThousandHighlightsRedrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SelectionMenuAfterRelease)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char **argv)
{
    base::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tessellor::registerBookScheme();
    QApplication app(argc, argv);
    // What the menu's looks read.
    AppearanceService appearance;
    AccessibilitySettings accessibility;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
