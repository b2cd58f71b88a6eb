// The book view against the web engine alone. Each figure measures only what
// it names, from the call to the view's report; views are made before and
// torn down after the timer, and nothing else runs inside a measure.
//
//   first page     a new book view opening a large book, against the engine's
//                  floor: a new view with its own profile showing the same
//                  section as a plain page, to its load end. Pairs run in
//                  both orders, one after the other.
//   section jump   a far place in another section (navigate), and a page
//                  turn that crosses into the next section, in one view.
//   page turn      a turn inside a section: wall time to the report, and the
//                  page script's own work (script and layout) for the turn,
//                  near the section's start and near its end.
//   math           MathJax's output in place, from the section's report.
//
// Figures are medians; the machine may be shared, so script times are the
// figures least moved by load.
#include "tessellor/bookview/FixtureBook.h"

#include "base/WebEngineEnvironment.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/EpubBookViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>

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

// Runs the event loop until `done` holds, as the application does: no sleeps
// between checks, so a measure gains no polling delay.
bool spinUntil(const std::function<bool()> &done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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
    QVariant run(const QString &code)
    {
        QVariant result;
        bool done = false;
        epub->webView()->page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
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
// plain page. Only the load is timed.
double plainLoadSeconds(int section)
{
    QWebEngineProfile profile;
    auto *page = new QWebEnginePage(&profile);
    QWebEngineView view;
    view.setPage(page);
    view.resize(900, 700);
    view.show();
    bool done = false;
    const auto data = largeBook()->readFile(QStringLiteral("OEBPS/ch%1.xhtml").arg(section));
    QElapsedTimer timer;
    qint64 at = -1;
    QEventLoop loop;
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&] {
        at = timer.nsecsElapsed();
        loop.quit();
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    timer.start();
    page->setContent(*data, "application/xhtml+xml", QUrl("pagemoor-book://book/OEBPS/"));
    if (at < 0)
        loop.exec();
    const double seconds = at / 1e9;
    view.setPage(nullptr);
    delete page;
    return seconds;
}

double bookViewFirstPageSeconds()
{
    View view(largeBook(), false);
    return view.timed([&] { view.epub->start(); });
}

void BM_FirstPage(benchmark::State &state)
{
    plainLoadSeconds(0); // the engine's processes start once, outside any measure
    std::vector<double> ours;
    std::vector<double> floor;
    int pair = 0;
    for (auto _ : state) {
        // Pairs in both orders: the second of a pair may find the engine warmer.
        double s = 0;
        if (pair++ % 2) {
            floor.push_back(plainLoadSeconds(0));
            s = bookViewFirstPageSeconds();
        } else {
            s = bookViewFirstPageSeconds();
            floor.push_back(plainLoadSeconds(0));
        }
        ours.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["book_view_ms"] = median(ours) * 1e3;
    state.counters["engine_floor_ms"] = median(floor) * 1e3;
    state.counters["ratio_to_floor"] = median(ours) / median(floor);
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
        if (qEnvironmentVariableIsSet("PAGEMOOR_BENCH_DETAIL")) {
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

BENCHMARK(BM_FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SectionJump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PageTurnInSection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_MathTypeset)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    base::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    registerBookScheme();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
