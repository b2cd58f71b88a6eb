// The book view against the web engine alone: first page of a large book, a
// page turn in columns, a jump to a far location. Each is also given as a
// ratio to the engine loading the same section as a plain page.
#include "tessellor/bookview/FixtureBook.h"

#include "base/WebEngineEnvironment.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/EpubBookViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

using namespace tessellor;

namespace {

struct Counting : QNBookReaderDelegate {
    int navigations = 0;
    void didNavigate(const std::optional<BookViewLocation> &) override { ++navigations; }
};

std::shared_ptr<MemoryBookSource> largeBook()
{
    static auto book = fixture::book({.sections = 2000, .paragraphsPerSection = 20});
    return book;
}

double plainLoadSeconds(int section)
{
    QWebEngineView view;
    view.resize(900, 700);
    view.show();
    bool done = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { done = true; });
    QElapsedTimer timer;
    timer.start();
    const auto data = largeBook()->readFile(QStringLiteral("OEBPS/ch%1.xhtml").arg(section));
    view.setContent(*data, "application/xhtml+xml", QUrl("pagemoor-book://book/OEBPS/"));
    QTest::qWaitFor([&] { return done; }, 30000);
    return timer.nsecsElapsed() / 1e9;
}

bool waitFor(Counting &d, int count)
{
    return QTest::qWaitFor([&] { return d.navigations >= count; }, 30000);
}

void BM_FirstPage(benchmark::State &state)
{
    double plain = 0;
    double ours = 0;
    for (auto _ : state) {
        plain += plainLoadSeconds(0);
        Counting d;
        auto controller = ViewerBookViewController::create(largeBook());
        auto *epub = static_cast<EpubBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&d);
        controller->view()->resize(900, 700);
        controller->view()->show();
        QElapsedTimer timer;
        timer.start();
        epub->start();
        waitFor(d, 1);
        const double s = timer.nsecsElapsed() / 1e9;
        ours += s;
        state.SetIterationTime(s);
    }
    state.counters["ratio_to_plain_page"] = ours / plain;
}

void BM_PaginatedTurnAndFarJump(benchmark::State &state)
{
    Counting d;
    auto controller = ViewerBookViewController::create(largeBook());
    auto *epub = static_cast<EpubBookViewController *>(controller.get());
    controller->setBookReaderDelegate(&d);
    controller->view()->resize(900, 700);
    controller->view()->show();
    epub->contentControls()->setPaginatedView(true);
    epub->start();
    waitFor(d, 1);
    const bool jump = state.range(0) == 1;
    double plain = 0;
    double ours = 0;
    int i = 0;
    for (auto _ : state) {
        const int target = d.navigations + 1;
        QElapsedTimer timer;
        timer.start();
        if (jump) {
            const int section = (i++ % 2) ? 3 : 1900 + (i % 90);
            epub->navigate(*BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/%1!/4/20/1:0)").arg(2 * (section + 1))));
        } else {
            if (!epub->hasNextPage())
                epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2)"));
            else
                epub->nextPage();
        }
        waitFor(d, target);
        const double s = timer.nsecsElapsed() / 1e9;
        ours += s;
        state.SetIterationTime(s);
        state.PauseTiming();
        plain += plainLoadSeconds(1900);
        state.ResumeTiming();
    }
    state.counters["ratio_to_plain_page"] = ours / plain;
}

} // namespace

BENCHMARK(BM_FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PaginatedTurnAndFarJump)->Arg(0)->Arg(1)->ArgName("far_jump")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
