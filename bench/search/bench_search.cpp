// In-book search at the size of a long book: indexing a book of 2,000 pages
// (about 2,000 characters a page) on one core, the framework's search of a
// term with 10,000 hits, and, in the panel, the time from the Return key to
// the grouped results painted on the screen, for a rare term and for the
// 10,000 hits, with the GUI thread's longest stall meanwhile (in the first
// search, which makes the result tabs, and in the later ones).
#include "support/EpubWriter.h"
#include "support/Waits.h"
#include "support/WindowWaits.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/search/SearchCoordinator.h"
#include "app/search/SearchViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/controls/text/FocusEventSearchField.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/search/BookSearchIndex.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>

using namespace tessellor;

namespace {

constexpr int pages = 2000;
constexpr int charactersPerPage = 2000;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// 100 chapters; one paragraph in six says "leviathan" ten times: 10,000 hits in all.
const QString &bookPath()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = folder().filePath(QStringLiteral("long.epub"));
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("A Long Book")).setCompressed(false);
    const QString plain = QStringLiteral("The sea was calm and the ship moved slowly over the grey water.");
    const QString rare = QStringLiteral("A leviathan rose beside the ship and sank again.");
    const int chapters = 100;
    const int paragraphs = pages * charactersPerPage / (plain.size() * 10) / chapters;   // of ten sentences
    int leviathans = 0;
    for (int c = 0; c < chapters; ++c) {
        testsupport::EpubSection section(QStringLiteral("c%1").arg(c), QStringLiteral("Chapter %1").arg(c + 1));
        for (int p = 0; p < paragraphs; ++p) {
            const bool withTerm = leviathans < 1000 && (c * paragraphs + p) % 6 == 0;
            leviathans += withTerm ? 1 : 0;
            section.body += testsupport::EpubWriter::paragraphs(QStringLiteral("p%1-").arg(p), 1, withTerm ? rare : plain);
        }
        if (c == chapters / 2)
            section.body += QStringLiteral("<p>Only here: an albatross.</p>");
        writer.addSection(section);
    }
    writer.write(path);
    return path;
}

void BM_IndexBook(benchmark::State &state)
{
    const auto content = BookContent::open(bookPath());
    const QString index = folder().filePath(QStringLiteral("bench.search"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(index);
        state.ResumeTiming();
        benchmark::DoNotOptimize(BookSearchIndex::ensure(*content, index));
    }
    state.SetLabel(QStringLiteral("%1 pages, %2 MB of index").arg(pages)
                       .arg(double(QFileInfo(index).size()) / 1e6, 0, 'f', 1).toStdString());
}
BENCHMARK(BM_IndexBook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchTenThousandHits(benchmark::State &state)
{
    const auto content = BookContent::open(bookPath());
    const QString index = folder().filePath(QStringLiteral("search.search"));
    BookSearchIndex::ensure(*content, index);
    qsizetype hits = 0;
    for (auto _ : state)
        hits = BookSearchIndex::search(index, QStringLiteral("leviathan"))->size();
    state.SetLabel(QStringLiteral("%1 hits").arg(hits).toStdString());
}
BENCHMARK(BM_SearchTenThousandHits)->Unit(benchmark::kMillisecond);

// From the Return key in the panel's search field to the hits painted on
// the screen, in the panel of a reader window, the book's index built
// before. The whole grouped result is shown at once, so this is also the
// time to the complete result. The GUI thread's longest stall while waiting
// is reported: a timer that fires as often as it can measures the gaps.
// The time is taken when the rows' first paint ends.
class PaintWatch : public QObject
{
public:
    std::function<bool()> shown;
    const QElapsedTimer *clock = nullptr;
    bool painted = false;
    qint64 paintedAt = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || painted || m_inside || !shown())
            return QObject::eventFilter(watched, event);
        // The paint itself (by the outline, through its own filter) is part of the time.
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        paintedAt = clock->nsecsElapsed();
        painted = true;
        return true;
    }

private:
    bool m_inside = false;
};

// The GUI thread's own time, not the time others had the core it waited for.
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void fromKeystroke(benchmark::State &state, const QString &term)
{
    auto book = Book::get({ .id = QStringLiteral("long"), .contentKind = QNContentKind::epub, .contentPath = bookPath(),
                            .isDownloaded = true });
    pagemoor::BookViewModel model(book);
    pagemoor::SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
    coordinator.configureSearchPanel();
    QWidget *panel = coordinator.searchViewController()->view();
    panel->resize(360, 900);
    panel->show();
    if (!testsupport::waitExposed(panel)) {
        state.SkipWithError("the search panel did not show");
        return;
    }
    // The index is built once, before the timing.
    coordinator.search(QStringLiteral("warm up"));
    if (!testsupport::waitFor([&] { return coordinator.screen() != pagemoor::SearchCoordinator::Screen::searching; },
                              600000)) {
        state.SkipWithError("the index was not built");
        return;
    }
    auto *field = coordinator.searchViewController()->searchField();
    QWidget *hits = coordinator.contentResults()->viewport();
    PaintWatch watch;
    watch.shown = [&] { return coordinator.screen() == pagemoor::SearchCoordinator::Screen::results; };
    hits->installEventFilter(&watch);
    // The longest gap between two turns of the event loop, on the clock
    // (which includes the waits of a loaded machine) and in the GUI thread's
    // own time (the work that held the loop), for the first search (which
    // makes the result tabs) and the later ones.
    qint64 wallGap = 0, cpuGap = 0, firstWall = 0, firstCpu = 0, laterWall = 0, laterCpu = 0;
    int shown = 0, iteration = 0;
    for (auto _ : state) {
        coordinator.clearResults();
        field->setText(term);
        QCoreApplication::processEvents();
        watch.painted = false;
        QElapsedTimer tick;
        qint64 cpuTick = 0;
        QTimer stalls;
        stalls.setInterval(0);
        QObject::connect(&stalls, &QTimer::timeout, [&] {
            const qint64 cpu = threadCpuNs();
            wallGap = std::max(wallGap, tick.nsecsElapsed());
            cpuGap = std::max(cpuGap, cpu - cpuTick);
            tick.restart();
            cpuTick = cpu;
        });
        QElapsedTimer clock;
        watch.clock = &clock;
        clock.start();
        tick.start();
        cpuTick = threadCpuNs();
        stalls.start();
        if (qEnvironmentVariableIsSet("PAGEMOOR_BENCH_HOLDS"))
            std::fprintf(stderr, "search %d of \"%s\"\n", iteration + 1, qPrintable(term));
        QTest::keyClick(field, Qt::Key_Return);
        // Each turn of the loop as it comes, without the sleeps of a test's wait.
        const QDeadlineTimer deadline(60000);
        while (!watch.painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const bool done = watch.painted;
        state.SetIterationTime(double(done ? watch.paintedAt : clock.nsecsElapsed()) / 1e9);
        stalls.stop();
        const bool first = iteration++ == 0;
        (first ? firstWall : laterWall) = std::max(first ? firstWall : laterWall, wallGap);
        (first ? firstCpu : laterCpu) = std::max(first ? firstCpu : laterCpu, cpuGap);
        wallGap = cpuGap = 0;
        shown += done ? 1 : 0;
    }
    int found = 0;
    for (const auto &group : coordinator.contentResults()->resultsModel()->groups())
        found += int(group.entries.size());
    state.counters["hits"] = found;
    state.counters["shown"] = shown;
    state.counters["stall_first_ms"] = double(firstWall) / 1e6;
    state.counters["stall_first_cpu_ms"] = double(firstCpu) / 1e6;
    state.counters["stall_later_ms"] = double(laterWall) / 1e6;
    state.counters["stall_later_cpu_ms"] = double(laterCpu) / 1e6;
}

void BM_KeystrokeToRareHit(benchmark::State &state) { fromKeystroke(state, QStringLiteral("albatross")); }
BENCHMARK(BM_KeystrokeToRareHit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_KeystrokeToTenThousandHits(benchmark::State &state) { fromKeystroke(state, QStringLiteral("leviathan")); }
BENCHMARK(BM_KeystrokeToTenThousandHits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// With PAGEMOOR_BENCH_HOLDS=<ms>, each event the GUI thread handled for
// longer than that in its own time is logged with what it went to (nested
// ones too, deeper in): what held the thread, not only how long.
class HoldLoggingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    qint64 thresholdNs = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (thresholdNs <= 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const int type = event->type();
        const qint64 cpu = threadCpuNs();
        QElapsedTimer wall;
        wall.start();
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 held = threadCpuNs() - cpu;
        if (held > thresholdNs) {
            std::fprintf(stderr, "hold %.1f ms (%.1f ms on the clock) depth %d: event %d to %s \"%s\"\n",
                         double(held) / 1e6, double(wall.nsecsElapsed()) / 1e6, m_depth, type,
                         receiver->metaObject()->className(), qPrintable(receiver->objectName()));
        }
        return done;
    }

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    HoldLoggingApplication app(argc, argv);
    app.thresholdNs = qint64(qEnvironmentVariableIntValue("PAGEMOOR_BENCH_HOLDS")) * 1000000;
    // What the process has one of, as the application's main makes it.
    pagemoor::AppearanceService appearance;
    pagemoor::AccessibilitySettings accessibility;
    // One core for the framework's work, as the goals are set; an in-book
    // search runs on threads of its own, one at a time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
