// The book view against the web engine alone. Each figure measures only what
// it names, from the call to the view's report; views are made before and
// torn down after the timer, and nothing else runs inside a measure.
//
//   first page     a new book view opening a large book, against the engine's
//                  floor: a new view with its own profile showing the same
//                  section as a plain page, to its load end. Pairs run in
//                  both orders, one after the other. The load end comes
//                  before the plain page is laid out or drawn, the book
//                  view's report after its layout: the shown_* figures take
//                  both sides to their first page on screen. With
//                  PAGEMOOR_BENCH_DETAIL set, each side prints where its
//                  time went.
//   section jump   a far place in another section (navigate), and a page
//                  turn that crosses into the next section, in one view.
//   page turn      a turn inside a section: wall time to the report, and the
//                  page script's own work (script and layout) for the turn,
//                  near the section's start and near its end.
//   math           MathJax's output in place, from the section's report.
//
// Figures are medians; the machine may be shared, so script times are the
// figures least moved by load.
#include "BookViewBench.h"
#include "tessellor/bookview/FixtureBook.h"

#include "base/WebEngineEnvironment.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace tessellor;

namespace {

constexpr int wait = 30000;

struct Counting : QNBookReaderDelegate {
    int navigations = 0;
    std::function<void()> navigated;
    void didNavigate(const std::optional<BookViewLocation> &) override
    {
        ++navigations;
        if (navigated)
            navigated();
    }
};

bool spinUntil(const std::function<bool()> &done)
{
    return benchsupport::spinUntil(done, wait);
}

using benchsupport::median;

// The wall clock in milliseconds, as the page's performance.timeOrigin counts it.
double epochMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

bool detailed()
{
    return qEnvironmentVariableIsSet("PAGEMOOR_BENCH_DETAIL");
}

// Where a first page's time went, read from the page after the measure:
// the navigation's fetch, response and parse, the first paint, the page's
// resources, and the book view's own marks (its script entered, the page
// laid out, the state made, the bridge connected, the held reports sent).
// Milliseconds from the call that started the load.
const char *const timelineScript = R"js((function () {
  var n = performance.getEntriesByType('navigation')[0] || {};
  var out = { origin: performance.timeOrigin, fetch: n.fetchStart, request: n.requestStart,
              response: n.responseStart, responseEnd: n.responseEnd, interactive: n.domInteractive,
              loaded: n.domContentLoadedEventEnd, onload: n.loadEventEnd };
  performance.getEntriesByType('paint').forEach(function (e) { out[e.name] = e.startTime; });
  performance.getEntriesByType('resource').forEach(function (e) {
    var name = e.name.split('/').pop();
    out['req:' + name] = e.fetchStart;
    out['res:' + name] = e.responseEnd;
  });
  var parts = window.__pagemoorEngineParts || {};
  ['openingAt', 'enteredAt', 'bridgeAskedAt', 'startedAt', 'firstStateAt', 'bridgedAt', 'flushedAt'].forEach(function (k) {
    if (parts[k] !== undefined) out[k] = parts[k];
  });
  return JSON.stringify(out);
})())js";

QString timeline(const QStringList &jsons, double startedAtEpochMs, double reportMs)
{
    QVariantMap map;
    for (const QString &json : jsons)
        map.insert(QJsonDocument::fromJson(json.toUtf8()).object().toVariantMap());
    const double shift = map.value("origin").toDouble() - startedAtEpochMs;
    QList<QPair<double, QString>> points;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() != QLatin1String("origin") && it.value().toDouble() > 0)
            points.append({ it.value().toDouble() + shift, it.key() });
    }
    points.append({ shift, QStringLiteral("timeOrigin") });
    points.append({ reportMs, QStringLiteral("REPORT") });
    std::sort(points.begin(), points.end());
    QStringList parts;
    for (const auto &[at, name] : points)
        parts.append(QStringLiteral("%1=%2").arg(name).arg(at, 0, 'f', 1));
    return parts.join(u' ');
}

// When the page's first frame with content was presented, in milliseconds
// from `startedAtEpochMs`: the engine's own first-contentful-paint entry,
// whose time is the frame's presentation. Waits for it outside any measure;
// -1 when none comes.
double firstContentShownMs(const std::function<QVariant(const QString &)> &run, double startedAtEpochMs)
{
    static const QString ask = QStringLiteral(
        "(function () { var p = performance.getEntriesByName('first-contentful-paint')[0];"
        " return p ? performance.timeOrigin + p.startTime : -1; })()");
    double at = -1;
    spinUntil([&] {
        at = run(ask).toDouble();
        return at > 0;
    });
    return at > 0 ? at - startedAtEpochMs : -1;
}

// A first page: the time to the side's own end (the book view's report, the
// plain page's load end) and the time until its first page is on screen.
struct FirstPage
{
    double endMs = -1;
    double shownMs = -1;
};

std::shared_ptr<MemoryBookSource> largeBook()
{
    static auto book = fixture::book({.sections = 2000, .paragraphsPerSection = 20});
    return book;
}

// Sections of about a dozen pages each, for turns inside a section.
std::shared_ptr<MemoryBookSource> longSections()
{
    static auto book = fixture::book({.sections = 4, .paragraphsPerSection = 70});
    return book;
}

std::shared_ptr<MemoryBookSource> mathBook()
{
    static auto book = fixture::book({.sections = 1, .paragraphsPerSection = 2, .withMath = true});
    return book;
}

// A book view made and shown, not yet started.
struct View
{
    explicit View(std::shared_ptr<MemoryBookSource> book, bool paginated = true)
    {
        controller = ViewerBookViewController::create(std::move(book));
        epub = static_cast<EpubBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(900, 700);
        controller->view()->show();
        epub->contentControls()->setPaginatedView(paginated);
    }
    // Runs `action` and returns the seconds to its report.
    double timed(const std::function<void()> &action)
    {
        const int target = delegate.navigations + 1;
        QElapsedTimer timer;
        qint64 at = -1;
        QEventLoop loop;
        delegate.navigated = [&] {
            if (delegate.navigations >= target && !epub->isLoading() && at < 0) {
                at = timer.nsecsElapsed();
                loop.quit();
            }
        };
        QTimer::singleShot(wait, &loop, &QEventLoop::quit);
        timer.start();
        action();
        if (at < 0)
            loop.exec();
        delegate.navigated = nullptr;
        return at < 0 ? -1 : at / 1e9;
    }
    QVariant run(const QString &code, quint32 world = QWebEngineScript::ApplicationWorld)
    {
        QVariant result;
        bool done = false;
        epub->webView()->page()->runJavaScript(code, world, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        spinUntil([&] { return done; });
        return result;
    }
    double lastCommandMs() { return run("window.__pagemoorEngineParts.lastCommand.ms").toDouble(); }

    Counting delegate;
    std::unique_ptr<ViewerBookViewController> controller;
    EpubBookViewController *epub = nullptr;
};

// The engine's floor: a new view with its own profile shows the section as a
// plain page. Only the load is timed: to its end, and to its first frame
// with content.
FirstPage plainLoad(int section)
{
    QWebEngineProfile profile;
    auto *page = new QWebEnginePage(&profile);
    QWebEngineView view;
    view.setPage(page);
    view.resize(900, 700);
    view.show();
    const auto data = largeBook()->readFile(QStringLiteral("OEBPS/ch%1.xhtml").arg(section));
    QElapsedTimer timer;
    qint64 at = -1;
    QEventLoop loop;
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&] {
        at = timer.nsecsElapsed();
        loop.quit();
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    const double began = epochMs();
    timer.start();
    page->setContent(*data, "application/xhtml+xml", QUrl("pagemoor-book://book/OEBPS/"));
    if (at < 0)
        loop.exec();
    const double seconds = at / 1e9;
    if (detailed()) {
        QString json;
        bool read = false;
        page->runJavaScript(timelineScript, [&](const QVariant &v) {
            json = v.toString();
            read = true;
        });
        spinUntil([&] { return read; });
        qInfo().noquote() << "floor " << timeline({ json }, began, seconds * 1e3);
    }
    const auto run = [&](const QString &code) {
        QVariant result;
        bool read = false;
        page->runJavaScript(code, [&](const QVariant &v) {
            result = v;
            read = true;
        });
        spinUntil([&] { return read; });
        return result;
    };
    // The page is on screen at its first frame with content.
    const FirstPage result { seconds * 1e3, firstContentShownMs(run, began) };
    view.setPage(nullptr);
    delete page;
    return result;
}

FirstPage bookViewFirstPage()
{
    View view(largeBook(), false);
    const double began = epochMs();
    const double seconds = view.timed([&] { view.epub->start(); });
    if (detailed())
        qInfo().noquote() << "bookview" << timeline({ view.run(timelineScript, QWebEngineScript::MainWorld).toString(), view.run(timelineScript).toString() }, began, seconds * 1e3);
    // The page is on screen once its placeholder has gone (at the report)
    // and a frame with content has been presented, whichever comes last.
    const double painted = firstContentShownMs([&](const QString &code) { return view.run(code, QWebEngineScript::MainWorld); }, began);
    return { seconds * 1e3, painted < 0 ? -1 : std::max(seconds * 1e3, painted) };
}

void BM_FirstPage(benchmark::State &state)
{
    plainLoad(0); // the engine's processes start once, outside any measure
    std::vector<double> ours;
    std::vector<double> floor;
    std::vector<double> oursShown;
    std::vector<double> floorShown;
    std::vector<double> pairRatios;
    std::vector<double> pairShownRatios;
    int pair = 0;
    for (auto _ : state) {
        // Pairs in both orders: the second of a pair may find the engine warmer.
        FirstPage book;
        FirstPage plain;
        if (pair++ % 2) {
            plain = plainLoad(0);
            book = bookViewFirstPage();
        } else {
            book = bookViewFirstPage();
            plain = plainLoad(0);
        }
        ours.push_back(book.endMs);
        floor.push_back(plain.endMs);
        pairRatios.push_back(book.endMs / plain.endMs);
        if (book.shownMs > 0 && plain.shownMs > 0) {
            oursShown.push_back(book.shownMs);
            floorShown.push_back(plain.shownMs);
            pairShownRatios.push_back(book.shownMs / plain.shownMs);
        }
        if (detailed())
            qInfo() << "pair: report" << book.endMs << "load end" << plain.endMs << "| shown" << book.shownMs << plain.shownMs;
        state.SetIterationTime(book.endMs / 1e3);
    }
    // To the side's own end: the book view's report of its first page, the
    // plain page's load end (which comes before its first frame).
    state.counters["book_view_ms"] = median(ours);
    state.counters["engine_floor_ms"] = median(floor);
    state.counters["ratio_to_floor"] = median(ours) / median(floor);
    // The ratio within each pair, whose two sides ran under the same load.
    state.counters["pair_ratio"] = median(pairRatios);
    // To the first page on screen, for both sides alike.
    state.counters["shown_book_view_ms"] = median(oursShown);
    state.counters["shown_floor_ms"] = median(floorShown);
    state.counters["shown_ratio_to_floor"] = median(oursShown) / median(floorShown);
    state.counters["shown_pair_ratio"] = median(pairShownRatios);
}

void BM_SectionJump(benchmark::State &state)
{
    View view(largeBook());
    view.timed([&] { view.epub->start(); });
    std::vector<double> jumps;
    std::vector<double> crossings;
    int i = 0;
    for (auto _ : state) {
        // A jump to a far place in another section.
        const int section = (i++ % 2) ? 3 : 1900 + (i % 90);
        const auto far = *BookViewLocation::fromCfi(
            QStringLiteral("epubcfi(/6/%1!/4/20/1:0)").arg(2 * (section + 1)));
        const double jump = view.timed([&] { view.epub->navigate(far); });
        jumps.push_back(jump);
        // With PAGEMOOR_BENCH_DETAIL set, where each jump's time went in the
        // page: fetch start, response end, document parsed, engine started,
        // bridge connected (milliseconds from the navigation's start).
        if (detailed()) {
            qInfo() << jump << view.run("(function(){var n=performance.getEntriesByType('navigation')[0];"
                                        "return JSON.stringify([n.fetchStart, n.responseEnd, n.domInteractive,"
                                        "window.__pagemoorEngineParts.startedAt, window.__pagemoorEngineParts.bridgedAt]);})()").toString();
        }
        state.SetIterationTime(jump);
        // A turn from a section's last page into the next section; reaching
        // the last page is not measured.
        state.PauseTiming();
        view.timed([&] {
            view.epub->navigate(*BookViewLocation::fromCfi(
                QStringLiteral("epubcfi(/6/%1!/4/42/1:0)").arg(2 * (section + 1))));
        });
        while (view.epub->hasNextPage() && view.epub->pageInSection() < view.epub->pagesInSection() - 1)
            view.timed([&] { view.epub->nextPage(); });
        crossings.push_back(view.timed([&] { view.epub->nextPage(); }));
        state.ResumeTiming();
    }
    state.counters["jump_ms"] = median(jumps) * 1e3;
    state.counters["section_turn_ms"] = median(crossings) * 1e3;
}

void BM_PageTurnInSection(benchmark::State &state)
{
    View view(longSections());
    view.timed([&] { view.epub->start(); });
    std::vector<double> wall;
    std::vector<double> work;
    std::vector<double> workNearStart;
    std::vector<double> workNearEnd;
    for (auto _ : state) {
        if (view.epub->pageInSection() >= view.epub->pagesInSection() - 1) {
            // Back to the section's start, outside the measure.
            state.PauseTiming();
            view.timed([&] { view.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/4!/4/2/1:0)")); });
            state.ResumeTiming();
        }
        const int from = view.epub->pageInSection();
        const int pages = view.epub->pagesInSection();
        const double s = view.timed([&] { view.epub->nextPage(); });
        wall.push_back(s);
        state.SetIterationTime(s);
        state.PauseTiming();
        const double ms = view.lastCommandMs();
        work.push_back(ms);
        if (from < 3)
            workNearStart.push_back(ms);
        else if (from >= pages - 4)
            workNearEnd.push_back(ms);
        state.ResumeTiming();
    }
    state.counters["wall_ms"] = median(wall) * 1e3;
    state.counters["script_layout_ms"] = median(work);
    state.counters["script_near_start_ms"] = median(workNearStart);
    state.counters["script_near_end_ms"] = median(workNearEnd);
    state.counters["pages_in_section"] = view.epub->pagesInSection();
}

void BM_MathTypeset(benchmark::State &state)
{
    std::vector<double> typeset;
    for (auto _ : state) {
        View view(mathBook(), false);
        view.timed([&] { view.epub->start(); });
        const auto math = *BookViewLocation::fromCfi("epubcfi(/6/4!/4/2/1:0)");
        view.timed([&] { view.epub->navigate(math); });
        QElapsedTimer timer;
        timer.start();
        spinUntil([&] { return view.run("document.querySelectorAll('.MathJax_CHTML, .MathJax').length").toInt() > 0; });
        const double s = timer.nsecsElapsed() / 1e9;
        typeset.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["typeset_after_shown_ms"] = median(typeset) * 1e3;
}

} // namespace

BENCHMARK(BM_FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SectionJump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PageTurnInSection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_MathTypeset)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return benchsupport::runWithWebEngine(argc, argv);
}
