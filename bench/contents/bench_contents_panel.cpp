// The contents panel of a book of 2,000 contents entries (40 parts of 10
// chapters of 4 sections): from the arrival of the book's contents to the
// outline laid out on the screen with the current entry marked, the way the
// contents coordinator sets it up; and moving the mark as the reader's place
// changes. And the Go menu's contents of a book whose contents are one flat
// list of 100,000 entries: the menu made and shown, as each opening of the
// Go menu makes it, then one range of it opened.
#include "app/contents/TOCCoordinator.h"
#include "app/contents/TOCViewController.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/contents/TableOfContentsViewModel.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/views/lists/BasicOutlineView.h"
#include "app/views/lists/BasicTableCellView.h"
#include "base/CancellableSet.h"

#include "support/EpubWriter.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/books/TableOfContentsItem.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace pagemoor;

namespace {

tessellor::TableOfContentsItem entry(const QString &title, int page)
{
    tessellor::TableOfContentsItem item;
    item.title = title;
    item.location = tessellor::QNBookLocation::fromText(QStringLiteral("pdf:page=%1").arg(page));
    item.pageLabel = QString::number(page + 1);
    return item;
}

// 40 parts x (1 + 10 chapters x (1 + 4 sections)) = 2,040 entries.
std::shared_ptr<tessellor::QNTableOfContentsCollection> bigContents()
{
    QList<tessellor::TableOfContentsItem> parts;
    int page = 1;
    for (int p = 0; p < 40; ++p) {
        auto part = entry(QStringLiteral("Part %1").arg(p + 1), page);
        for (int c = 0; c < 10; ++c) {
            auto chapter = entry(QStringLiteral("Chapter %1.%2: the long way round the bay").arg(p + 1).arg(c + 1), page);
            for (int s = 0; s < 4; ++s)
                chapter.children.append(entry(QStringLiteral("Section %1.%2.%3").arg(p + 1).arg(c + 1).arg(s + 1), page++));
            part.children.append(chapter);
        }
        parts.append(part);
    }
    return std::make_shared<tessellor::QNTableOfContentsCollection>(parts);
}

void BM_ContentsPanelOpens(benchmark::State &state)
{
    const auto collection = bigContents();
    for (auto _ : state) {
        TOCViewController panel;
        panel.populate(nullptr, nullptr, [](const tessellor::BookViewLocation &) {});
        panel.view()->resize(434, 900);
        panel.view()->show();
        const auto root = std::make_shared<TableOfContentsItemViewModel>(collection,
                                                                         tessellor::QNTableOfContentsToken::initWithId(0));
        panel.loadContents(root);
        panel.maybeLocation = tessellor::BookViewLocation::pdfPage(1234);
        panel.markCurrentPage(true);
        // Laid out and painted, as the window shows it.
        QApplication::processEvents();
        benchmark::DoNotOptimize(panel.outlineView()->viewport()->grab());
    }
}
BENCHMARK(BM_ContentsPanelOpens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ContentsMarkFollowsThePlace(benchmark::State &state)
{
    TOCViewController panel;
    panel.populate(nullptr, nullptr, [](const tessellor::BookViewLocation &) {});
    panel.view()->resize(434, 900);
    panel.view()->show();
    panel.loadContents(std::make_shared<TableOfContentsItemViewModel>(bigContents(),
                                                                      tessellor::QNTableOfContentsToken::initWithId(0)));
    int page = 0;
    for (auto _ : state) {
        panel.maybeLocation = tessellor::BookViewLocation::pdfPage(page);
        panel.markCurrentPage(false);
        page = (page + 37) % 1600;
    }
}
BENCHMARK(BM_ContentsMarkFollowsThePlace)->Unit(benchmark::kMicrosecond);

void BM_GoMenuOfAFlatContents(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flat.epub"));
    if (!testsupport::EpubWriter::flatContents(100000).write(path)) {
        state.SkipWithError("the book was not written");
        return;
    }
    tessellor::BookRecord record;
    record.id = QStringLiteral("flat");
    record.contentKind = tessellor::QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    const auto book = tessellor::Book::get(record);
    TableOfContentsViewModel contents(book);
    TOCCoordinatorContext context;
    context.book = book;
    context.tableOfContentsViewModel = &contents;
    context.installIndexPanel = [](ViewController *, QString, bool) -> QCoro::Task<> { co_return; };
    TOCCoordinator coordinator(context);
    QEventLoop loop;
    base::CancellableSet subscriptions;
    coordinator.tocReady.sink([&](const base::Unit &) { loop.quit(); }).store(subscriptions);
    coordinator.start();
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    if (!coordinator.tocItemViewModel())
        loop.exec();
    if (!coordinator.tocItemViewModel()) {
        state.SkipWithError("the contents did not arrive");
        return;
    }
    QMenu menu;
    for (auto _ : state) {
        coordinator.populateTOCMenu(&menu);
        menu.popup(QPoint(0, 0));
        QApplication::processEvents();
        if (state.range(0) == 1 && !menu.actions().isEmpty()) {
            if (QMenu *range = menu.actions().last()->menu()) {
                range->popup(QPoint(200, 0));
                QApplication::processEvents();
                range->hide();
            }
        }
        menu.hide();
    }
    state.counters["items"] = double(menu.actions().size());
}
BENCHMARK(BM_GoMenuOfAFlatContents)->Arg(0)->Arg(1)->ArgNames({ "rangeOpened" })->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the process has one of, as the application's main makes it.
    pagemoor::AppearanceService appearance;
    pagemoor::AccessibilitySettings accessibility;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
