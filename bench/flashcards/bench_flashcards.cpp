// A deck of 5,000 cards in the workbook's flashcards tab, on real widgets
// (offscreen):
//   listDeck      from opening the deck to its first rows on the screen: the
//                 deck read from the store, its card models made and the
//                 list laid out. Goal: under 200 ms.
//   scrollByPage  one page of the card list scrolled and painted (frame_ms:
//                 the longest of them). Goal: no frame over 16 ms.
// Counters: stall_ms, the longest time the GUI thread stayed away from its
// event loop meanwhile (goal: never over 16 ms), and busy_ms, the most
// processor time the GUI thread used within one such absence. The cards (one
// in ten with a figure of the book on its front, the texts of various
// lengths) are made once, in a store in a temporary folder.
#include "app/bookmodel/BookViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/FlashcardCardsViewController.h"
#include "app/flashcards/views/FlashcardDecksViewController.h"
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/views/lists/ReusingTableView.h"

#include "BenchSupport.h"
#include "support/EpubWriter.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/flashcards/UserFlashcards.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace pagemoor;
using benchsupport::spinUntil;
using benchsupport::Stalls;

namespace {

constexpr int kCards = 5000;

template<class T> std::optional<T> await(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await task);
        } catch (...) {
        }
        done = true;
    };
    auto running = runner();
    spinUntil([&] { return done; });
    return result;
}

// The book, its store and the deck of cards.
struct World
{
    QTemporaryDir dir;
    std::shared_ptr<tessellor::StorageDatabase> db;
    std::shared_ptr<tessellor::UserFlashcards> flashcards;
    std::shared_ptr<tessellor::Book> book;
    std::shared_ptr<BookViewModel> bookModel;

    World()
    {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Tides and Harbours"));
        writer.addSection({ QStringLiteral("s1"), QStringLiteral("Reading the Tides") });
        writer.addFigure({ QStringLiteral("f1"), QStringLiteral("s1"), QStringLiteral("Figure 1.1 Spring tides"),
                           QStringLiteral("A curve") });
        const QString path = dir.filePath(QStringLiteral("tides.epub"));
        writer.write(path);
        tessellor::BookRecord record;
        record.id = QStringLiteral("book-1");
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        book = tessellor::Book::get(record);
        bookModel = std::make_shared<BookViewModel>(book);
        db = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                              tessellor::StorageDatabase::UpgradePolicy::perform);
        flashcards = tessellor::UserFlashcards::forEntity(db->root()->getOrCreateChild(QStringLiteral("account")));
        const auto deck = await(flashcards->addDeck(QStringLiteral("Everything"), book->id()));
        const QString words = QStringLiteral("the tide turns twice a day as the moon pulls the sea along the coast "
                                             "and the harbour fills and empties with it ");
        tessellor::StorageBatch batch(*db);
        for (int i = 0; i < kCards; ++i) {
            const QString front = words.left(12 + (i * 37) % (words.size() - 12)) + QString::number(i);
            const tessellor::QNFlashcardContentRecord side
                = i % 10 == 0 ? tessellor::QNFlashcardContentRecord(int(tessellor::QNFlashcardContentKindEnum::image),
                                                                    QStringLiteral("OEBPS/images/f1.png"))
                              : tessellor::QNFlashcardContentRecord(int(tessellor::QNFlashcardContentKindEnum::text), front);
            const auto card = await(flashcards->addCard(
                deck->uuid, side, { int(tessellor::QNFlashcardContentKindEnum::text), words.left(20 + i % 90) }));
            if (card && i % 3 == 0)
                flashcards->mark(card->uuid, i % 2 ? 100 : 0);
        }
    }
};

World &world()
{
    static World w;
    return w;
}

// The flashcards tab of the book, shown, its deck listed.
struct Tab
{
    std::unique_ptr<FlashcardPanelCoordinator> panel;
    QWidget *view = nullptr;

    Tab()
    {
        FlashcardPanelLinks links;
        links.bookViewModel = world().bookModel.get();
        links.flashcards = world().flashcards;
        links.openFlashcardReview = [](std::shared_ptr<FlashcardDeckViewModel>) -> QCoro::Task<> { co_return; };
        links.closeFlashcardReview = []() -> QCoro::Task<> { co_return; };
        panel = std::make_unique<FlashcardPanelCoordinator>(std::move(links));
        view = panel->workbookFlashcardsVC()->view();
        view->resize(380, 900);
        view->show();
        // The deck list shows.
        spinUntil([&] {
            return panel->decks.size() == 1 && panel->flashcardDecksViewController()->tableView()->isVisible();
        });
    }
    ReusingTableView *cards() const { return panel->flashcardCardsViewController()->tableView(); }
    bool listed() const { return cards()->isVisible() && cards()->numberOfRows() == kCards && cards()->rowView(0); }
};

void listDeck(benchmark::State &state)
{
    world();
    for (auto _ : state) {
        Tab tab;
        QCoreApplication::processEvents();
        Stalls stalls;
        QElapsedTimer timer;
        timer.start();
        tab.panel->openDeck(tab.panel->decks.first(), false);
        if (!spinUntil([&] { return tab.listed(); }))
            state.SkipWithError("the deck never listed");
        tab.view->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        stalls.report(state);
    }
}
BENCHMARK(listDeck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void scrollByPage(benchmark::State &state)
{
    world();
    Tab tab;
    tab.panel->openDeck(tab.panel->decks.first(), false);
    if (!spinUntil([&] { return tab.listed(); }))
        state.SkipWithError("the deck never listed");
    QScrollBar *bar = tab.cards()->verticalScrollBar();
    Stalls stalls;
    qint64 longest = 0;
    int value = 0;
    for (auto _ : state) {
        QElapsedTimer frame;
        frame.start();
        value += bar->pageStep();
        if (value > bar->maximum())
            value = 0;
        bar->setValue(value);
        tab.cards()->viewport()->repaint();
        QCoreApplication::processEvents();
        longest = std::max(longest, frame.nsecsElapsed());
    }
    state.counters["frame_ms"] = double(longest) / 1e6;
    stalls.report(state);
}
BENCHMARK(scrollByPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runOffscreen<AppearanceService, AccessibilitySettings>(argc, argv);
}
