// A book chosen to its first page drawn, through the whole reader window
// (reader coordinator, engine view, set-up pass, panels, book container) in a
// tab, beside the bare book view in the same run, on a book of 144 sections;
// the memory of the process tree (the web engine's processes included) with
// one book open in a fresh process; and a second book opened in a tab of the
// same window, which must find the web engine running.
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/reader/BookViewController.h"
#include "app/reader/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/shell/storyboards/ShellScenes.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/account/UserViewModel.h"
#include "base/WebEngineEnvironment.h"
#include "support/EpubWriter.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/EpubBookViewController.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace pagemoor;

namespace {

QTemporaryDir *storage()
{
    static QTemporaryDir dir;
    return &dir;
}

// A published-sized book: 144 sections of 40 paragraphs, with page numbers.
QString bookFile()
{
    static const QString path = [] {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("A Long Voyage")).addSections(144, 40).setPageCount(700);
        const QString file = storage()->filePath(QStringLiteral("voyage.epub"));
        writer.write(file);
        return file;
    }();
    return path;
}

std::shared_ptr<tessellor::Book> freshBook(int n)
{
    tessellor::BookRecord record;
    record.id = QStringLiteral("voyage-%1").arg(n);
    record.contentKind = tessellor::QNContentKind::epub;
    record.contentPath = bookFile();
    record.isDownloaded = true;
    return tessellor::Book::get(record);
}

class Host : public ReaderWindowControlling
{
public:
    QWidget *window() const override { return readerWindow.get(); }
    void close(BookViewModel *) override { }
    QCoro::Task<> openBook(BookViewModel *) override { co_return; }
    std::unique_ptr<QWidget> readerWindow;
};

// The processes of this process's tree: the web engine's helpers are its
// descendants (the zygote forks the renderers).
struct TreeProcess
{
    qint64 pid = 0;
    QString type; // the helper's --type, or "browser" for this process
    double rssMegabytes = 0;
    double pssMegabytes = 0;
};

QList<TreeProcess> processTree()
{
    QHash<qint64, qint64> parentOf;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parentOf[pid] = line.mid(5).trimmed().toLongLong();
        }
    }
    const qint64 self = QCoreApplication::applicationPid();
    QList<TreeProcess> tree;
    for (auto it = parentOf.begin(); it != parentOf.end(); ++it) {
        bool inTree = false;
        for (qint64 p = it.key(); p > 1 && !inTree; p = parentOf.value(p, 0))
            inTree = p == self;
        if (!inTree)
            continue;
        TreeProcess process;
        process.pid = it.key();
        process.type = QStringLiteral("browser");
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process.pid));
        if (commandLine.open(QIODevice::ReadOnly)) {
            // The engine's helpers rewrite their command line into one text.
            QByteArray arguments = commandLine.readAll();
            arguments.replace('\0', ' ');
            for (const QByteArray &argument : arguments.split(' ')) {
                if (argument.startsWith("--type="))
                    process.type = QString::fromLatin1(argument.mid(7));
            }
        }
        // Proportional set size: pages shared between the processes (the
        // zygote's forks share most of theirs) are counted once in the sum.
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process.pid));
        if (rollup.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : rollup.readAll().split('\n')) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                if (fields.size() >= 2 && fields[0] == "Rss:")
                    process.rssMegabytes = fields[1].toDouble() / 1024.0;
                else if (fields.size() >= 2 && fields[0] == "Pss:")
                    process.pssMegabytes = fields[1].toDouble() / 1024.0;
            }
        }
        tree.append(process);
    }
    // A renderer forked by a zygote may still carry the zygote's command
    // line: a zygote's child is a renderer whatever its command line says.
    QHash<qint64, QString> typeOf;
    for (const TreeProcess &process : tree)
        typeOf.insert(process.pid, process.type);
    for (TreeProcess &process : tree) {
        if (typeOf.value(parentOf.value(process.pid)) == QLatin1String("zygote"))
            process.type = QStringLiteral("renderer");
    }
    return tree;
}

double treeMegabytes(const QList<TreeProcess> &tree, bool proportional)
{
    double total = 0;
    for (const TreeProcess &process : tree)
        total += proportional ? process.pssMegabytes : process.rssMegabytes;
    return total;
}

// The web engine's own processes, without the renderers: one set per
// started engine.
QSet<qint64> engineProcesses(const QList<TreeProcess> &tree)
{
    QSet<qint64> pids;
    for (const TreeProcess &process : tree) {
        if (process.type != QLatin1String("browser") && process.type != QLatin1String("renderer"))
            pids.insert(process.pid);
    }
    return pids;
}

int count(const QList<TreeProcess> &tree, const QString &type)
{
    return int(std::count_if(tree.begin(), tree.end(), [&](const TreeProcess &p) { return p.type == type; }));
}

struct FirstPage : tessellor::QNBookReaderDelegate
{
    bool navigated = false;
    void didNavigate(const std::optional<tessellor::BookViewLocation> &) override { navigated = true; }
};

QCoro::Task<> openInto(std::shared_ptr<tessellor::Book> book, QWidget *window,
                       std::unique_ptr<tessellor::ViewerBookViewController> *controller, FirstPage *delegate)
{
    *controller = co_await tessellor::ViewerBookViewController::open(book, window);
    (*controller)->setBookReaderDelegate(delegate);
    window->layout()->addWidget((*controller)->view());
}

double bareBookView(int n)
{
    auto book = freshBook(n);
    QWidget window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    QTest::qWaitForWindowExposed(&window);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<tessellor::ViewerBookViewController> controller;
    FirstPage delegate;
    openInto(book, &window, &controller, &delegate);
    QTest::qWaitFor([&] { return controller && delegate.navigated && !controller->isLoading(); }, 60000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (controller)
        controller->setBookReaderDelegate(nullptr);
    return seconds;
}

// One book in a reader: the whole reader window's content
// (BookViewController: reader coordinator, engine view, reader view model,
// event bridge, set-up pass, panels, book container) as a page of `tabs`.
class Reader
{
public:
    Reader(int n, UserViewModel *user, QTabWidget *tabs, Host *host) : m_model(freshBook(n))
    {
        BookViewControllerDependencies dependencies;
        dependencies.userViewModel = user;
        dependencies.session = &tessellor::TessellorSession::shared();
        dependencies.windowController = host;
        dependencies.bookViewModel = &m_model;
        dependencies.brand = std::make_shared<MockAppConfiguration>();
        dependencies.layout = readerLayoutFactory();
        m_controller = std::make_unique<BookViewController>(dependencies);
        m_page = new QWidget;
        auto *layout = new QVBoxLayout(m_page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller->view());
        tabs->setCurrentIndex(tabs->addTab(m_page, QStringLiteral("voyage %1").arg(n)));
    }

    ~Reader()
    {
        m_controller->tearDown();
        m_controller.reset();
        delete m_page;
    }

    // Book chosen to first page drawn, in seconds; the stages on the way in
    // `opened` (file read, engine view made) and `ready` (set-up pass done).
    double open()
    {
        QElapsedTimer timer;
        timer.start();
        m_controller->start();
        ReaderCoordinator *coordinator = m_controller->readerCoordinator();
        QObject::connect(coordinator, &ReaderCoordinator::opened, coordinator,
                         [this, timer] { opened = timer.nsecsElapsed() / 1e9; });
        QObject::connect(coordinator, &ReaderCoordinator::subCoordinatorsReady, coordinator,
                         [this, timer] { ready = timer.nsecsElapsed() / 1e9; });
        auto shown = [&] {
            auto *engine = coordinator->tessellorBookVC();
            return engine && engine->currentLocation() && !engine->isLoading() && engine->view()->isVisible();
        };
        if (!QTest::qWaitFor(shown, 60000))
            return -1;
        const double seconds = timer.nsecsElapsed() / 1e9;
        QTest::qWaitFor([&] { return ready > 0; }, 30000);
        return seconds;
    }

    double opened = 0;
    double ready = 0;

private:
    BookViewModel m_model;
    std::unique_ptr<BookViewController> m_controller;
    QWidget *m_page = nullptr;
};

// A reader window of its own: tabs in a shown top-level window.
struct ReaderWindow
{
    ReaderWindow()
    {
        host.readerWindow = std::make_unique<QWidget>();
        host.readerWindow->resize(900, 700);
        auto *layout = new QVBoxLayout(host.readerWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        tabs = new QTabWidget;
        tabs->setDocumentMode(true);
        layout->addWidget(tabs);
        host.readerWindow->show();
        QTest::qWaitForWindowExposed(host.readerWindow.get());
    }

    Host host;
    QTabWidget *tabs = nullptr;
};

struct Locations
{
    Locations()
    {
        client.getContactSupportUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://example.org/s"); };
        client.getDrillwiseLearnMoreUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://example.org/d"); };
    }
    LocationsClient client;
};

int bookNumber()
{
    static int n = 0;
    return n++;
}

// Runs first, in a fresh process: the first book starts the web engine;
// its memory is the whole process tree's with that one book open. A second
// book then opens in a tab of the same window while the first stays open:
// the engine's processes (zygote, GPU, utility) must be the same ones.
void BM_OneBookThenASecondInATab(benchmark::State &state)
{
    Locations locations;
    DependencyScope scope([&](DependencyValues &values) { values.set<LocationsClient>(locations.client); });
    UserViewModel user(tessellor::TessellorSession::shared());
    for (auto _ : state) {
        const QList<TreeProcess> before = processTree();
        ReaderWindow window;
        Reader first(bookNumber(), &user, window.tabs, &window.host);
        const double firstSeconds = first.open();
        // Memory once the page settled: the book view's read-ahead and the
        // set-up pass are part of one open book.
        QTest::qWait(2000); // memory after the reader settled, not a wait for a condition
        const QList<TreeProcess> oneBook = processTree();
        Reader second(bookNumber(), &user, window.tabs, &window.host);
        const double secondSeconds = second.open();
        QTest::qWait(2000); // as above
        const QList<TreeProcess> twoBooks = processTree();
        const QSet<qint64> engineBefore = engineProcesses(oneBook);
        const QSet<qint64> engineAfter = engineProcesses(twoBooks);
        state.SetIterationTime(firstSeconds);
        state.counters["processes_before_first_book"] = before.size();
        state.counters["first_book_ms_engine_start_included"] = 1000 * firstSeconds;
        state.counters["first_book_file_and_view_ms"] = 1000 * first.opened;
        state.counters["first_book_setup_done_ms"] = 1000 * first.ready;
        state.counters["one_book_tree_PSS_MB"] = treeMegabytes(oneBook, true);
        state.counters["one_book_tree_RSS_MB"] = treeMegabytes(oneBook, false);
        state.counters["one_book_processes"] = oneBook.size();
        state.counters["one_book_renderers"] = count(oneBook, QStringLiteral("renderer"));
        state.counters["second_book_ms"] = 1000 * secondSeconds;
        state.counters["second_book_file_and_view_ms"] = 1000 * second.opened;
        state.counters["second_book_setup_done_ms"] = 1000 * second.ready;
        state.counters["two_books_tree_PSS_MB"] = treeMegabytes(twoBooks, true);
        state.counters["two_books_processes"] = twoBooks.size();
        state.counters["two_books_renderers"] = count(twoBooks, QStringLiteral("renderer"));
        state.counters["two_books_zygotes"] = count(twoBooks, QStringLiteral("zygote"));
        state.counters["engine_processes_same"] = !engineBefore.isEmpty() && engineBefore == engineAfter ? 1 : 0;
        for (const TreeProcess &process : twoBooks)
            std::fprintf(stderr, "process %lld %s: RSS %.0f MB, PSS %.0f MB\n", process.pid,
                         qPrintable(process.type), process.rssMegabytes, process.pssMegabytes);
    }
}

void BM_FirstPageReaderWindowBesideBareView(benchmark::State &state)
{
    Locations locations;
    DependencyScope scope([&](DependencyValues &values) { values.set<LocationsClient>(locations.client); });
    UserViewModel user(tessellor::TessellorSession::shared());
    // The engine runs already (the benchmark above, or this warm-up).
    bareBookView(bookNumber());
    QList<double> bare;
    QList<double> reader;
    QList<double> opened;
    QList<double> ready;
    for (auto _ : state) {
        // Both orders: a second open profits from what the first left warm.
        const bool bareFirst = bare.size() % 2 == 0;
        if (bareFirst)
            bare << bareBookView(bookNumber());
        double seconds = 0;
        {
            ReaderWindow window;
            Reader one(bookNumber(), &user, window.tabs, &window.host);
            seconds = one.open();
            opened << one.opened;
            ready << one.ready;
        }
        if (!bareFirst)
            bare << bareBookView(bookNumber());
        reader << seconds;
        state.SetIterationTime(seconds);
    }
    // Medians: on a shared machine one open now and then waits on others' work.
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        const qsizetype n = values.size();
        return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
    };
    state.counters["bare_view_median_ms"] = 1000 * median(bare);
    state.counters["reader_window_median_ms"] = 1000 * median(reader);
    state.counters["reader_file_and_view_median_ms"] = 1000 * median(opened);
    state.counters["reader_setup_done_median_ms"] = 1000 * median(ready);
    state.counters["ratio_of_medians"] = median(reader) / median(bare);
}

} // namespace

BENCHMARK(BM_OneBookThenASecondInATab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPageReaderWindowBesideBareView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    base::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tessellor::registerBookScheme();
    QApplication app(argc, argv);
    pagemoor::AppearanceService appearance;
    pagemoor::AccessibilitySettings accessibility;
    ShellScenes::registerScenes();
    tessellor::TessellorSession::setStorageDirectory(storage()->path());
    tessellor::TessellorSession::configure(std::make_shared<MockAppConfiguration>(), true);
    tessellor::TessellorSession::shared().setUser(
        std::make_shared<tessellor::User>(QStringLiteral("bench-anonymous"), QStringLiteral("bench-reader")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tessellor::TessellorSession::shared().setUser(nullptr);
    return 0;
}
