// A 20-megapixel photograph of a book shown in the figure viewer: from the
// viewer asked for the figure to the image painted in its window (the
// book's file read, decoded at the size shown and drawn to fit), and on to
// its own pixels in (decoded whole after, for zooming in). Goal: shown
// under 300 ms.
#include "support/EpubWriter.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/figures/FigureListViewModel.h"
#include "app/figures/viewer/FigureScrollView.h"
#include "app/figures/viewer/FigureViewViewController.h"
#include "app/figures/viewer/FigureViewerViewController.h"
#include "app/figures/viewer/FigureWindowController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookImages.h"
#include "tessellor/books/BookRecord.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace pagemoor;

namespace {

// 5472 by 3648 (20 megapixels): a photograph's detail (gradients and noise),
// as a camera's JPEG holds it.
QByteArray photograph(int seed)
{
    // A new QImage holds undefined pixels; the gradient below fills the whole of it before the
    // patches go on.
    QImage image(5472, 3648, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, image.width(), image.height());
    sky.setColorAt(0, QColor(40 + seed, 90, 160));
    sky.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), sky);
    // Seeded from the argument alone, so the same seed draws the same patches in every run and
    // timings can be compared between runs.
    QRandomGenerator random(quint32(seed + 7));
    // Each patch is 8 to 159 pixels a side, since the upper bound of bounded() is left out.
    // fromRgb ignores the alpha bits of the random number, so the patches are opaque.
    for (int i = 0; i < 4000; ++i)
        painter.fillRect(QRect(random.bounded(image.width()), random.bounded(image.height()), random.bounded(8, 160),
                               random.bounded(8, 160)),
                         QColor::fromRgb(random.generate()));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Writes a two-figure book and holds it open in a viewer. Members are destroyed in reverse order,
// so the viewer goes before the window controller, window and book view model it was given
// pointers to, and the directory with the book's file goes last. Keep that order when adding
// members.
struct Viewer
{
    QTemporaryDir dir;
    std::shared_ptr<tessellor::Book> book;
    std::unique_ptr<BookViewModel> bookViewModel;
    QWidget window;
    FigureWindowController windowController;
    FigureViewerViewController viewer;

    Viewer()
    {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Photographs"));
        writer.addSection({ QStringLiteral("s1"), QStringLiteral("Harbour") });
        // Seeds 0 and 40 give two different pictures, so a step between the figures has to bring
        // in other pixels.
        for (int i = 0; i < 2; ++i) {
            testsupport::EpubFigure figure { QStringLiteral("f%1").arg(i + 1), QStringLiteral("s1"),
                                             QStringLiteral("Figure %1 The harbour").arg(i + 1), QStringLiteral("A harbour") };
            figure.imageName = QStringLiteral("f%1.jpg").arg(i + 1);
            figure.imageData = photograph(i * 40);
            figure.imageMediaType = QStringLiteral("image/jpeg");
            writer.addFigure(figure);
        }
        const QString path = dir.filePath(QStringLiteral("photographs.epub"));
        writer.write(path);
        tessellor::BookRecord record;
        record.id = QStringLiteral("photographs");
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        book = tessellor::Book::get(record);
        bookViewModel = std::make_unique<BookViewModel>(book);
        window.resize(1200, 900);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(viewer.view());
        window.show();
        FigureViewerViewController::Population population;
        population.bookViewModel = bookViewModel.get();
        population.book = book;
        population.windowController = &windowController;
        population.restoreFigureIndex = 0;
        viewer.populate(population);
        // The constructor returns with figure 0 in, so its first load stays out of the timings. A
        // wait that runs out is not reported here; the caller has to look at the image itself.
        spinUntil([&] { return viewer.figureIndex() == std::optional<int>(0) && scroll()->hasImage(); });
    }

    FigureScrollView *scroll() { return viewer.figureViewVC()->figureScrollView(); }

    // Runs the event loop until `done` holds. WaitForMoreEvents sleeps until an event comes
    // instead of using the processor, and both the condition and the 30-second limit are looked at
    // only between rounds of events. Nothing tells the caller which of the two ended the wait.
    static void spinUntil(const std::function<bool()> &done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// The next figure asked for, each step until the viewer's `told` signal.
void stepBetweenFigures(benchmark::State &state, void (FigureViewerViewController::*told)())
{
    Viewer viewer;
    // Also catches a viewer whose first image did not arrive. The size compared is the
    // photograph's full one, 5472 by 3648, even when the pixels shown were decoded smaller.
    if (viewer.scroll()->imageSize() != QSizeF(5472, 3648)) {
        state.SkipWithError("the photograph is not shown at its own size");
        return;
    }
    int shown = 0;
    QObject::connect(&viewer.viewer, told, [&] { ++shown; });
    for (auto _ : state) {
        // Read before the step is asked for, so that a signal sent from inside the call still
        // counts as this step's.
        const int before = shown;
        // With two figures the steps go 0, 1, 0, 1, so there is a figure to go to each time.
        if (viewer.viewer.figureIndex() == std::optional<int>(0))
            viewer.viewer.showNextFigure();
        else
            viewer.viewer.showPreviousFigure();
        Viewer::spinUntil([&] { return shown > before; });
        // repaint() paints before it returns, where update() would leave the painting to a later
        // event, outside this step's time.
        viewer.window.repaint();
    }
}

// Until it is painted in the window.
void showTwentyMegapixelFigure(benchmark::State &state)
{
    stepBetweenFigures(state, &FigureViewerViewController::imagePresented);
}
// Real time, because the step sleeps in the event loop while it waits and processor time would
// leave that out. Twenty iterations make ten steps each way.
BENCHMARK(showTwentyMegapixelFigure)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Until its own pixels are in the window.
void showTwentyMegapixelFigureWhole(benchmark::State &state)
{
    stepBetweenFigures(state, &FigureViewerViewController::wholeImagePresented);
}
// Each step here waits for the whole image before the next begins; the benchmark above moves on as
// soon as the first image is presented.
BENCHMARK(showTwentyMegapixelFigureWhole)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Its parts: the photograph decoded whole, and one paint of the view from
// its full-size pixels, fitted.
void decodeTwentyMegapixels(benchmark::State &state)
{
    // The JPEG is made before the loop, so only its decoding is timed.
    const QByteArray bytes = photograph(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(tessellor::bookimages::decodeWhole(bytes));
}
BENCHMARK(decodeTwentyMegapixels)->Unit(benchmark::kMillisecond)->Iterations(10);

// The photograph decoded at the size of a 1200 by 750 pane.
void decodeTwentyMegapixelsForScreen(benchmark::State &state)
{
    // The same seed as in the whole decoding above, so the two timings differ by the decoding and
    // not by the picture.
    const QByteArray bytes = photograph(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(tessellor::bookimages::decodeForScreen(bytes, QSize(1200, 750)));
}
BENCHMARK(decodeTwentyMegapixelsForScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

void paintTwentyMegapixels(benchmark::State &state)
{
    // Decoded once, ahead of the loop, which leaves painting as the only work timed. The
    // photograph is 3 to 2, so fitted into 1200 by 750 it takes 1125 by 750, about a fifth of its
    // full width.
    const QImage whole = tessellor::bookimages::decodeWhole(photograph(3));
    FigureScrollView view;
    view.resize(1200, 750);
    view.show();
    view.showRaster(whole);
    // Lets the events left by showing and resizing the view run now, so they do not fall into the
    // first timed paint.
    QCoreApplication::processEvents();
    for (auto _ : state)
        view.viewport()->repaint();
}
BENCHMARK(paintTwentyMegapixels)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Stands in for the user's home, so that settings and caches looked up through HOME stay out
    // of the real one. Declared first, it is removed after everything else in main is gone.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // A platform already set is kept, so the same program can also be timed on a real display.
    // This has to come before QApplication, which reads the variable as it is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Made after the application and before any benchmark builds a viewer; as locals they are also
    // destroyed before the application.
    pagemoor::AppearanceService appearance;
    pagemoor::AccessibilitySettings accessibility;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
