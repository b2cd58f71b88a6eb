// The first page of a PDF book with a large outline, the way a reader window
// opens one: the file parsed, its view made and started, to the view's first
// navigation report with the page drawn. The outline (300 entries, three
// levels) is written in code; the file lives in a folder of its own.
//
//   first page       parse + view + first report + first paint; target < 300 ms
//   outline          the contents built afterwards, off the opening
#include "support/PdfWriter.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/PdfBookViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tessellor;

namespace {

struct FirstReport : QNBookReaderDelegate
{
    bool navigated = false;
    void didNavigate(const std::optional<BookViewLocation> &) override { navigated = true; }
};

bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QString writeBook(const QTemporaryDir &dir)
{
    testsupport::PdfWriter writer;
    writer.setPageCount(400).setTitle(QStringLiteral("Manual"));
    // 30 chapters of 3 sections of 2 subsections: 300 entries.
    for (int chapter = 0; chapter < 30; ++chapter) {
        testsupport::PdfOutlineItem item { QStringLiteral("Chapter %1").arg(chapter + 1), chapter * 13, 0.1, {} };
        for (int section = 0; section < 3; ++section) {
            testsupport::PdfOutlineItem sub { QStringLiteral("Section %1.%2").arg(chapter + 1).arg(section + 1),
                                              chapter * 13 + section * 4 + 1, 0.4, {} };
            for (int part = 0; part < 2; ++part)
                sub.children.append({ QStringLiteral("Part %1").arg(part + 1), chapter * 13 + section * 4 + 2 + part,
                                      0.6, {} });
            item.children.append(sub);
        }
        writer.addOutline(item);
    }
    const QString path = dir.filePath(QStringLiteral("manual.pdf"));
    writer.write(path);
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_PdfFirstPage(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeBook(dir);
    std::vector<double> firstPage;
    std::vector<double> outline;
    for (auto _ : state) {
        QWidget window;
        window.resize(800, 1000);
        window.show();
        FirstReport delegate;
        QElapsedTimer timer;
        timer.start();
        auto content = BookContent::openPdf(path);
        auto source = std::make_shared<BookContentSource>(QStringLiteral("manual"), content);
        auto view = ViewerBookViewController::create(source, &window);
        view->view()->resize(window.size());
        view->view()->show();
        view->start();
        view->setBookReaderDelegate(&delegate);
        if (!spinUntil([&] { return delegate.navigated; })) {
            state.SkipWithError("no first report");
            return;
        }
        auto *pdf = static_cast<PdfBookViewController *>(view.get());
        pdf->scrollArea()->widget()->repaint();
        const double s = timer.nsecsElapsed() / 1e9;
        firstPage.push_back(s);
        state.SetIterationTime(s);

        timer.restart();
        const int entries = int(content->tableOfContents().size());
        outline.push_back(timer.nsecsElapsed() / 1e9);
        if (entries != 30) {
            state.SkipWithError("the outline was not read");
            return;
        }
    }
    state.counters["first_page_ms"] = median(firstPage) * 1e3;
    state.counters["outline_after_ms"] = median(outline) * 1e3;
}

} // namespace

BENCHMARK(BM_PdfFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
