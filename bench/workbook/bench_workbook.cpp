// The Highlights & Notes list of a book with 25,000 highlights over 500
// chapters, on real widgets (offscreen):
//   groupAndShow  from the list's first showing to its rows on the screen.
//                 Goal: under 200 ms.
//   filterChange  from a change of filter (notes only, and back) to the new
//                 rows on the screen. Goal: under 50 ms.
//   scrollByPage  one page of the list scrolled and painted.
// Counters: stall_ms, the longest time the GUI thread stayed away from its
// event loop meanwhile (goal: never over 16 ms), and busy_ms, the most
// processor time the GUI thread used within one such absence (on a loaded
// machine stall_ms holds the machine's share too, busy_ms only the thread's
// own work). The highlights are made once, in a store in a temporary folder.
#include "BenchSupport.h"

#include "app/highlights/HighlightersCoordinator.h"
#include "app/style/AppearanceService.h"
#include "app/style/AccessibilitySettings.h"
#include "app/workbook/AnnotationOutlineModel.h"
#include "app/workbook/WorkbookAnnotationsViewController.h"
#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace pagemoor;
using benchsupport::spinUntil;
using benchsupport::Stalls;

namespace {

constexpr int kChapters = 500;
constexpr int kHighlights = 25000;

tessellor::QNBookLocation at(const QString &cfi)
{
    return tessellor::QNBookLocation::fromText(cfi).value_or(tessellor::QNBookLocation(tessellor::Cfi()));
}

QString cfi(int chapter, int p)
{
    return QStringLiteral("epubcfi(/6/%1[ch%2]!/4/%3/1:0)").arg(2 * chapter + 2).arg(chapter).arg(2 * p);
}

// The book: its store, its user's highlights and its contents.
struct World
{
    QTemporaryDir dir;
    std::shared_ptr<tessellor::StorageDatabase> db;
    std::shared_ptr<tessellor::UserAnnotations> user;
    std::shared_ptr<tessellor::BookAnnotations> book;
    std::shared_ptr<tessellor::QNTableOfContentsCollection> toc;

    World()
    {
        db = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                              tessellor::StorageDatabase::UpgradePolicy::perform);
        user = tessellor::UserAnnotations::forEntity(db->root()->getOrCreateChild(QStringLiteral("account")),
                                                     { QStringLiteral("Yellow"), QStringLiteral("Green") },
                                                     { tessellor::QNHighlighterColorEnum::yellow,
                                                       tessellor::QNHighlighterColorEnum::green });
        book = user->book(QStringLiteral("book"));
        QList<tessellor::TableOfContentsItem> items;
        for (int c = 1; c <= kChapters; ++c)
            items.append({ QStringLiteral("Chapter %1").arg(c), QString(), 1,
                           tessellor::TableOfContentsItem::Kind::chapter,
                           at(QStringLiteral("epubcfi(/6/%1[ch%2]!/4)").arg(2 * c + 2).arg(c)), QString(), {} });
        toc = std::make_shared<tessellor::QNTableOfContentsCollection>(items);
        const auto highlighters = user->highlighters();
        tessellor::StorageBatch batch(*db);
        const QString text = QStringLiteral("A passage worth keeping, long enough to wrap over two lines of the "
                                            "workbook's list at its usual width, as passages are.");
        for (int i = 0; i < kHighlights; ++i) {
            const int chapter = 1 + i % kChapters;
            const int p = 1 + i / kChapters;
            const auto range = tessellor::QNBookTextRange::between(at(cfi(chapter, p)), at(cfi(chapter, p + 1)), text);
            const auto token = book->createHighlight(*range, highlighters[i % 2]);
            if (i % 5 == 0)
                book->highlights()->setNoteText(token, QStringLiteral("A note\nof two lines"));
        }
    }
};

World &world()
{
    static World w;
    return w;
}

struct Tab
{
    std::unique_ptr<WorkbookAnnotationsViewModel_V2> model;
    std::unique_ptr<WorkbookAnnotationsViewController> tab;

    Tab()
    {
        auto toc = world().toc;
        model = std::make_unique<WorkbookAnnotationsViewModel_V2>(
            nullptr, world().book, [toc]() -> QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>> {
                co_return toc;
            });
        tab = std::make_unique<WorkbookAnnotationsViewController>();
        tab->resize(420, 900);
        tab->show();
    }
    void configure()
    {
        WorkbookAnnotationsViewController::Links links;
        links.model = model.get();
        links.pageLabel = [](const tessellor::QNBookLocation &) { return QStringLiteral("12"); };
        base::PassthroughSubject<base::Unit> clear;
        tab->configure(links, clear.publisher());
    }
    int rows() const { return tab->outlineModel()->rowCount(); }
};

constexpr int kAllRows = kChapters + kHighlights;

void groupAndShow(benchmark::State &state)
{
    world();
    for (auto _ : state) {
        Tab tab;
        QCoreApplication::processEvents();
        Stalls stalls;
        QElapsedTimer timer;
        timer.start();
        tab.configure();
        if (!spinUntil([&] { return tab.rows() == kAllRows; }))
            state.SkipWithError("the list never showed");
        tab.tab->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        stalls.report(state);
    }
}
BENCHMARK(groupAndShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void filterChange(benchmark::State &state)
{
    Tab tab;
    tab.configure();
    if (!spinUntil([&] { return tab.rows() == kAllRows; }))
        state.SkipWithError("the list never showed");
    // Every fifth highlight has a note: those of every fifth chapter.
    const int withNotes = kHighlights / 5 + kChapters / 5;
    bool notes = false;
    for (auto _ : state) {
        Stalls stalls;
        QElapsedTimer timer;
        timer.start();
        notes = !notes;
        if (notes)
            tab.tab->showHighlightsWithNotes();
        else
            tab.tab->showAllHighlights();
        if (!spinUntil([&] { return tab.rows() == (notes ? withNotes : kAllRows); }))
            state.SkipWithError("the filtered list never showed");
        tab.tab->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        stalls.report(state);
    }
}
BENCHMARK(filterChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void scrollByPage(benchmark::State &state)
{
    Tab tab;
    tab.configure();
    if (!spinUntil([&] { return tab.rows() == kAllRows; }))
        state.SkipWithError("the list never showed");
    QScrollBar *bar = tab.tab->outlineView()->verticalScrollBar();
    Stalls stalls;
    int value = 0;
    for (auto _ : state) {
        value += bar->pageStep();
        if (value > bar->maximum())
            value = 0;
        bar->setValue(value);
        tab.tab->outlineView()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    stalls.report(state);
}
BENCHMARK(scrollByPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runOffscreen<AppearanceService, AccessibilitySettings>(argc, argv);
}
