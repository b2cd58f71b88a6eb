// Scrolling an outline of 10,000 rows page by page and row by row: every
// step re-binds the row views that come on screen.
#include "OutlineFixture.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace pagemoor;

namespace {

struct Outline {
    QWidget window;
    BasicOutlineView *view;
    Outline()
    {
        window.resize(480, 800);
        view = new BasicOutlineView(&window);
        view->setGeometry(window.rect());
        view->setModel(makeOutlineModel(2000, 4, &window)); // 2,000 chapters + 8,000 entries
        installTestCells(view);
        // Without expanding, only the 2,000 chapters would be rows. The qualified name calls
        // QTreeView's own version, whatever BasicOutlineView declares.
        view->QTreeView::expandAll();
        window.show();
        // Handles the showing and the layout it posts now, so that the first timed step doesn't
        // pay for them.
        QCoreApplication::processEvents();
    }
};

void scrollByPage(benchmark::State &state)
{
    Outline outline;
    QScrollBar *bar = outline.view->verticalScrollBar();
    if (outline.view->numberOfRows() != 10000)
        state.SkipWithError("expected 10,000 rows");
    int value = 0;
    for (auto _ : state) {
        value += bar->pageStep();
        // Past the end it starts again at the top: with a page step of 800 and a maximum of 2000
        // the values run 800, 1600, 0. The jump back is timed like any other step.
        if (value > bar->maximum())
            value = 0;
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
    state.counters["liveCells"] = outline.view->liveCellCount();
}
BENCHMARK(scrollByPage)->Unit(benchmark::kMicrosecond);

void scrollByRow(benchmark::State &state)
{
    Outline outline;
    QScrollBar *bar = outline.view->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        // One step is one row only while the scroll bar counts in pixels, as rowHeight() does.
        value += outline.view->rowHeight();
        if (value > bar->maximum())
            value = 0;
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(scrollByRow)->Unit(benchmark::kMicrosecond);

void scrollWholeListAndPaint(benchmark::State &state)
{
    Outline outline;
    QScrollBar *bar = outline.view->verticalScrollBar();
    for (auto _ : state) {
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            // repaint() paints before it returns, so each position is drawn without a turn of the
            // event loop.
            outline.window.repaint();
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(scrollWholeListAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform when constructed. A platform set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both live on this stack until the benchmarks have run, and go before the application does.
    pagemoor::AppearanceService appearance;
    pagemoor::AccessibilitySettings accessibility;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
