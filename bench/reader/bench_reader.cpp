// A book of a huge flat contents (100,000 entries, each leading to a
// paragraph of its own) opened in the reader window until the contents
// panel lists every entry and the navigation bar names the entry of the
// place shown: the longest time the GUI thread stayed away from its event
// loop (stall_ms), the most processor time it used within one such absence
// (busy_ms), and the process's peak memory above the moment before the open
// (rss_mb, and per entry).
// A book chosen to its first page drawn, through the whole reader window
// (reader coordinator, engine view, set-up pass, panels, book container) in a
// tab, beside the bare book view in the same run, on a book of 144 sections;
// the memory of the process tree (the web engine's processes included) with
// one book open in a fresh process; a second book opened in a tab of the
// same window, which must find the web engine running: right after the
// engine's start, and once the engine has shown books, beside a book opened
// alone in the same round; and a page turn in the paginated layout, from the
// key press in the reader window to the next frame of the page shown, beside
// the bare book view's own turn in the same run.
#include "app/config/dependencies/DependencyValues.h"
#include "app/contents/TOCCoordinator.h"
#include "app/contents/TOCViewController.h"
#include "app/reader/ReaderViewModel.h"
#include "support/ProcessMemory.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/shell/storyboards/ShellScenes.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/account/UserViewModel.h"
#include "BenchSupport.h"
#include "base/WebEngineEnvironment.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"
#include "support/WindowWaits.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineView>
#include <QFile>
#include <QTemporaryDir>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <time.h>
#include <unistd.h>

using namespace pagemoor;

namespace {

QTemporaryDir *storage()
{
    static QTemporaryDir dir;
    return &dir;
}

// A library book on this computer, of a file written once per run.
std::shared_ptr<tessellor::Book> writtenBook(const QString &id, const QString &file)
{
    tessellor::BookRecord record;
    record.id = id;
    record.contentKind = tessellor::QNContentKind::epub;
    record.contentPath = file;
    record.isDownloaded = true;
    return tessellor::Book::get(record);
}

QString writeBook(const QString &name, const QString &title, int sections, int paragraphs, int pages)
{
    testsupport::EpubWriter writer;
    writer.setTitle(title).addSections(sections, paragraphs).setPageCount(pages);
    const QString file = storage()->filePath(name + QStringLiteral(".epub"));
    writer.write(file);
    return file;
}

// A published-sized book: 144 sections of 40 paragraphs, with page numbers.
std::shared_ptr<tessellor::Book> freshBook(int n)
{
    static const QString file = writeBook(QStringLiteral("voyage"), QStringLiteral("A Long Voyage"), 144, 40, 700);
    return writtenBook(QStringLiteral("voyage-%1").arg(n), file);
}

// Sections long enough for a dozen pages or more each in the paginated layout.
std::shared_ptr<tessellor::Book> longSectionsBook(int n)
{
    static const QString file = writeBook(QStringLiteral("tide"), QStringLiteral("A Slow Tide"), 4, 400, 120);
    return writtenBook(QStringLiteral("tide-%1").arg(n), file);
}

// Medians: on a shared machine one measure now and then waits on others' work.
template<class List> double median(List values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// A window that tells when a new picture of the book's page reached the
// screen: the web engine's widget rendered a new frame of the page, and a
// pass of the window's backing store then painted that widget, which ends
// with the flush to the display. (A repaint of the window for another
// widget repaints the page's old picture: not a new frame.)
class FrameWindow : public QWidget
{
public:
    void watchPage(QWidget *page)
    {
        if (m_page)
            m_page->removeEventFilter(this);
        QObject::disconnect(m_rendered);
        m_page = page;
        if (!page)
            return;
        page->installEventFilter(this);
        if (auto *quick = qobject_cast<QQuickWidget *>(page))
            m_rendered = QObject::connect(quick->quickWindow(), &QQuickWindow::afterRendering, this,
                                          [this] { m_pageRendered = true; }, Qt::DirectConnection);
    }
    // From now on, the next new frame of the page calls `shown`.
    void awaitFrame(std::function<void()> shown)
    {
        m_pageRendered = false;
        frameShown = std::move(shown);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QWidget::event(event);
        m_pagePainted = false;
        const bool handled = QWidget::event(event);
        if (m_pagePainted && m_pageRendered && frameShown) {
            const auto shown = std::move(frameShown);
            frameShown = nullptr;
            shown();
        }
        return handled;
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_page && event->type() == QEvent::Paint)
            m_pagePainted = true;
        return false;
    }

private:
    QPointer<QWidget> m_page;
    QMetaObject::Connection m_rendered;
    std::function<void()> frameShown;
    bool m_pagePainted = false;
    bool m_pageRendered = false;
};

class Host : public ReaderWindowControlling
{
public:
    QWidget *window() const override { return readerWindow.get(); }
    void close(BookViewModel *) override { }
    QCoro::Task<> openBook(BookViewModel *) override { co_return; }
    std::unique_ptr<QWidget> readerWindow = std::make_unique<FrameWindow>();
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

// The processor time the tree's processes have used so far, in seconds
// (user and system; a process that ended is no longer counted).
double treeCpuSeconds(const QList<TreeProcess> &tree)
{
    double ticks = 0;
    for (const TreeProcess &process : tree) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The fields after the command's name: utime and stime are the 12th and 13th.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        ticks += fields.value(11).toDouble() + fields.value(12).toDouble();
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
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
    if (!testsupport::waitExposed(&window))
        std::fprintf(stderr, "the book view's window did not show\n");
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<tessellor::ViewerBookViewController> controller;
    FirstPage delegate;
    openInto(book, &window, &controller, &delegate);
    if (!testsupport::waitFor([&] { return controller && delegate.navigated && !controller->isLoading(); }, 60000))
        std::fprintf(stderr, "the book view did not show the book\n");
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
    Reader(int n, UserViewModel *user, QTabWidget *tabs, Host *host) : Reader(freshBook(n), user, tabs, host) { }
    Reader(std::shared_ptr<tessellor::Book> book, UserViewModel *user, QTabWidget *tabs, Host *host)
        : m_model(std::move(book))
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
        tabs->setCurrentIndex(tabs->addTab(m_page, m_model.id()));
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
        if (!testsupport::waitFor(shown, 60000))
            return -1;
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!testsupport::waitFor([&] { return ready > 0; }, 30000))
            std::fprintf(stderr, "the reader's set-up pass did not end\n");
        return seconds;
    }

    double opened = 0;
    double ready = 0;
    BookViewController *controller() const { return m_controller.get(); }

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
        host.readerWindow->resize(900, 700);
        auto *layout = new QVBoxLayout(host.readerWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        tabs = new QTabWidget;
        tabs->setDocumentMode(true);
        layout->addWidget(tabs);
        host.readerWindow->show();
        if (!testsupport::waitExposed(host.readerWindow.get()))
            std::fprintf(stderr, "the reader window did not show\n");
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

// What every reader of a benchmark is made with: the support addresses and
// the signed-in user.
struct ReaderContext
{
    Locations locations;
    DependencyScope scope { [this](DependencyValues &values) { values.set<LocationsClient>(locations.client); } };
    UserViewModel user { tessellor::TessellorSession::shared() };

    // The engine runs already (a benchmark before), or starts with a bare book view.
    void startEngine() { bareBookView(bookNumber()); }
};

// Runs first, in a fresh process: the first book starts the web engine;
// its memory is the whole process tree's with that one book open. A second
// book then opens in a tab of the same window while the first stays open:
// the engine's processes (zygote, GPU, utility) must be the same ones.
void BM_OneBookThenASecondInATab(benchmark::State &state)
{
    ReaderContext context;
    UserViewModel &user = context.user;
    for (auto _ : state) {
        const QList<TreeProcess> before = processTree();
        ReaderWindow window;
        Reader first(bookNumber(), &user, window.tabs, &window.host);
        const double firstSeconds = first.open();
        // Memory once the page settled: the book view's read-ahead and the
        // set-up pass are part of one open book.
        testsupport::wait(2000); // memory after the reader settled, not a wait for a condition
        const QList<TreeProcess> oneBook = processTree();
        const double cpuBefore = treeCpuSeconds(oneBook);
        Reader second(bookNumber(), &user, window.tabs, &window.host);
        const double secondSeconds = second.open();
        const double secondCpu = treeCpuSeconds(processTree()) - cpuBefore;
        testsupport::wait(2000); // as above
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
        // Processor time of the whole tree while the second book opened: what
        // the open costs in work, apart from waiting.
        state.counters["second_book_tree_cpu_ms"] = 1000 * secondCpu;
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
    ReaderContext context;
    UserViewModel &user = context.user;
    context.startEngine();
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
    state.counters["bare_view_median_ms"] = 1000 * median(bare);
    state.counters["reader_window_median_ms"] = 1000 * median(reader);
    state.counters["reader_file_and_view_median_ms"] = 1000 * median(opened);
    state.counters["reader_setup_done_median_ms"] = 1000 * median(ready);
    state.counters["ratio_of_medians"] = median(reader) / median(bare);
}

// The widget the web engine draws the page into.
QWidget *pageWidget(tessellor::EpubBookViewController *epub)
{
    QWebEngineView *view = epub->webView();
    return view->focusProxy() ? view->focusProxy() : view;
}

// One timed turn: from `start` (a key press, or the book view's own call) to
// the view's report and to the first frame of the page shown after it.
struct Turn
{
    double reportMs = -1;
    double frameMs = -1;
};

Turn timedTurn(tessellor::EpubBookViewController *epub, FrameWindow *window, const std::function<void()> &start)
{
    Turn turn;
    QElapsedTimer timer;
    QEventLoop loop;
    const auto done = [&] {
        if (turn.reportMs >= 0 && turn.frameMs >= 0)
            loop.quit();
    };
    const auto connection = QObject::connect(epub, &tessellor::ViewerBookViewController::navigated, &loop, [&] {
        if (turn.reportMs < 0)
            turn.reportMs = timer.nsecsElapsed() / 1e6;
        done();
    });
    window->awaitFrame([&] {
        turn.frameMs = timer.nsecsElapsed() / 1e6;
        done();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    timer.start();
    start();
    if (turn.reportMs < 0 || turn.frameMs < 0)
        loop.exec();
    window->awaitFrame(nullptr);
    QObject::disconnect(connection);
    return turn;
}

// Lets what a turn left behind (the reader's throttled saves, late frames) run out.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Back to the section's start when one of the next two turns would cross into
// the next section (a section load, measured elsewhere); not measured.
bool rewindBeforeSectionEnd(tessellor::EpubBookViewController *epub)
{
    if (epub->pageInSection() < epub->pagesInSection() - 2)
        return true;
    const auto start = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/4!/4/2/1:0)"));
    bool reported = false;
    const auto connection = QObject::connect(epub, &tessellor::ViewerBookViewController::navigated, epub,
                                             [&] { reported = true; });
    epub->navigate(*start);
    const bool shown = testsupport::waitFor([&] { return reported && !epub->isLoading(); }, 30000);
    QObject::disconnect(connection);
    settle(300);
    return shown;
}

// A page turn in the paginated layout: the key press in the whole reader
// window (book container, navigation bar's page-turn queue, reader core) to
// the next frame of the page on the screen, against the bare book view's own
// turn (its call to the same frame) in a window beside it, alternating.
void BM_PageTurnReaderWindowBesideBookView(benchmark::State &state)
{
    Locations locations;
    DependencyScope scope([&](DependencyValues &values) { values.set<LocationsClient>(locations.client); });
    UserViewModel user(tessellor::TessellorSession::shared());

    ReaderWindow window;
    window.host.readerWindow->move(0, 0);
    Reader one(longSectionsBook(bookNumber()), &user, window.tabs, &window.host);
    if (one.open() < 0) {
        state.SkipWithError("the reader did not open the book");
        return;
    }
    ReaderCoordinator *coordinator = one.controller()->readerCoordinator();
    auto *reader = static_cast<tessellor::EpubBookViewController *>(coordinator->tessellorBookVC());
    // The paginated layout, as the reader's display settings set it.
    auto *preferences = coordinator->preferencesCoordinator();
    if (preferences && preferences->isDoublePageOn() == std::optional<bool>(false))
        preferences->toggleDoublePage();
    if (!testsupport::waitFor([&] { return reader->contentControls()->isViewPaginated() && !reader->isLoading(); }, 30000)) {
        state.SkipWithError("the reader did not change to the paginated layout");
        return;
    }
    settle(1500);

    // The bare book view: the same book, layout and page size, in its own window.
    FrameWindow bareWindow;
    bareWindow.setGeometry(920, 0, reader->view()->width(), reader->view()->height());
    auto *bareLayout = new QVBoxLayout(&bareWindow);
    bareLayout->setContentsMargins(0, 0, 0, 0);
    bareWindow.show();
    if (!testsupport::waitExposed(&bareWindow)) {
        state.SkipWithError("the book view's window did not show");
        return;
    }
    std::unique_ptr<tessellor::ViewerBookViewController> bare;
    FirstPage bareDelegate;
    openInto(longSectionsBook(bookNumber()), &bareWindow, &bare, &bareDelegate);
    if (!testsupport::waitFor([&] { return bare && bareDelegate.navigated && !bare->isLoading(); }, 60000)) {
        state.SkipWithError("the book view did not open the book");
        return;
    }
    auto *epub = static_cast<tessellor::EpubBookViewController *>(bare.get());
    auto *controls = epub->contentControls();
    controls->setPaginatedView(true);
    controls->setVerticalPageMargins(0, 0);
    controls->setDisablePaginatedScroll(true);
    controls->setPaginationColumnsMode(2);
    if (!testsupport::waitFor([&] { return controls->isViewPaginated() && !epub->isLoading(); }, 30000)) {
        state.SkipWithError("the book view did not change to the paginated layout");
        return;
    }
    settle(1500);

    auto *readerWindow = static_cast<FrameWindow *>(window.host.readerWindow.get());
    readerWindow->watchPage(pageWidget(reader));
    bareWindow.watchPage(pageWidget(epub));
    window.host.readerWindow->activateWindow();
    if (!testsupport::waitActive(window.host.readerWindow.get())) {
        state.SkipWithError("the reader window did not take the keyboard");
        return;
    }
    pageWidget(reader)->setFocus(Qt::OtherFocusReason);

    std::vector<double> bareFrame, readerFrame, bareReport, readerReport, differences, windowTurnFrame,
        keyOverWindowTurn;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!rewindBeforeSectionEnd(epub) || !rewindBeforeSectionEnd(reader)) {
            state.SkipWithError("the book went back to its section's start");
            return;
        }
        if (!pageWidget(reader)->hasFocus())
            pageWidget(reader)->setFocus(Qt::OtherFocusReason);
        state.ResumeTiming();
        // Each window turns its page while it is the active one.
        bareWindow.activateWindow();
        if (!testsupport::waitActive(&bareWindow))
            ++failed;
        settle(100);
        const Turn own = timedTurn(epub, &bareWindow, [&] { epub->nextPage(); });
        settle(250);
        readerWindow->activateWindow();
        if (!testsupport::waitActive(readerWindow))
            ++failed;
        settle(100);
        const Turn key = timedTurn(reader, readerWindow, [&] {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : pageWidget(reader);
            QTest::keyClick(target, Qt::Key_Right);
        });
        settle(250);
        // The reader window's book view turning by itself: what the window
        // costs the frame, apart from the key's way through the reader.
        const Turn inWindow = timedTurn(reader, readerWindow, [&] { reader->nextPage(); });
        settle(250);
        if (own.frameMs < 0 || key.frameMs < 0 || inWindow.frameMs < 0) {
            ++failed;
            continue;
        }
        bareFrame.push_back(own.frameMs);
        readerFrame.push_back(key.frameMs);
        bareReport.push_back(own.reportMs);
        readerReport.push_back(key.reportMs);
        differences.push_back(key.frameMs - own.frameMs);
        windowTurnFrame.push_back(inWindow.frameMs);
        keyOverWindowTurn.push_back(key.frameMs - inWindow.frameMs);
        state.SetIterationTime(key.frameMs / 1000);
    }
    state.counters["book_view_turn_to_frame_median_ms"] = median(bareFrame);
    state.counters["reader_key_to_frame_median_ms"] = median(readerFrame);
    state.counters["book_view_turn_to_report_median_ms"] = median(bareReport);
    state.counters["reader_key_to_report_median_ms"] = median(readerReport);
    state.counters["reader_minus_book_view_median_ms"] = median(differences);
    state.counters["reader_window_own_turn_to_frame_median_ms"] = median(windowTurnFrame);
    state.counters["key_minus_own_turn_in_window_median_ms"] = median(keyOverWindowTurn);
    state.counters["turns_not_measured"] = failed;
    bare->setBookReaderDelegate(nullptr);
}

} // namespace

// The engine runs and has shown books already. Each round opens one book in
// a window of its own, then a second book in a second tab of that window
// while the first stays open; both close before the next round. Medians of
// the book alone and of the second book beside it.
void BM_SecondBookInATabBesideTheFirst(benchmark::State &state)
{
    ReaderContext context;
    context.startEngine();
    QList<double> alone, beside, besideCpu;
    for (auto _ : state) {
        ReaderWindow window;
        Reader first(bookNumber(), &context.user, window.tabs, &window.host);
        alone << first.open();
        const double cpuBefore = treeCpuSeconds(processTree());
        Reader second(bookNumber(), &context.user, window.tabs, &window.host);
        const double seconds = second.open();
        besideCpu << treeCpuSeconds(processTree()) - cpuBefore;
        beside << seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["one_book_median_ms"] = 1000 * median(alone);
    state.counters["second_book_beside_median_ms"] = 1000 * median(beside);
    state.counters["second_book_tree_cpu_median_ms"] = 1000 * median(besideCpu);
    state.counters["ratio_of_medians"] = median(beside) / median(alone);
}

// Ten sections of 10,000 one-line paragraphs, and a flat contents of
// `entries` entries spread evenly over them (100,000: one per paragraph);
// with `pages`, a page list spread over them too.
QString writeHugeContentsBook(int entries, int pages)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("An Index Made Contents"));
    constexpr int paragraphs = 100000;
    const int everyEntry = std::max(1, paragraphs / std::max(1, entries));
    const int everyPage = std::max(1, paragraphs / std::max(1, pages));
    QString list;
    QString pageList;
    for (int s = 0; s < 10; ++s) {
        QString body;
        for (int e = s * paragraphs / 10; e < (s + 1) * paragraphs / 10; ++e) {
            body += QStringLiteral("<p id=\"e%1\">Entry %1 of the long index.</p>").arg(e);
            if (e % everyEntry == 0)
                list += QStringLiteral("<li><a href=\"text/s%1.xhtml#e%2\">Entry %2</a></li>\n").arg(s).arg(e);
            if (pages > 0 && e % everyPage == 0)
                pageList += QStringLiteral("<li><a href=\"text/s%1.xhtml#e%2\">%3</a></li>\n")
                                .arg(s).arg(e).arg(e / everyPage + 1);
        }
        testsupport::EpubSection section(QStringLiteral("s%1").arg(s), QString());
        section.body = body;
        writer.addSection(section);
    }
    writer.setNavDocument(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                       "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>"
                       "<nav epub:type=\"toc\" id=\"toc\"><ol>\n")
        + list + QStringLiteral("</ol></nav>")
        + (pageList.isEmpty() ? QString()
                              : QStringLiteral("<nav epub:type=\"page-list\" hidden=\"\"><ol>") + pageList
                                    + QStringLiteral("</ol></nav>"))
        + QStringLiteral("</body></html>"));
    const QString file = storage()->filePath(QStringLiteral("index-%1-%2.epub").arg(entries).arg(pages));
    writer.write(file);
    return file;
}

// Arguments: entries, page labels. The book of 1,000 entries is the twin:
// what the open costs without a large contents.
void BM_HugeContentsOpens(benchmark::State &state)
{
    ReaderContext context;
    UserViewModel &user = context.user;
    context.startEngine();
    const int entries = int(state.range(0));
    const int pages = int(state.range(1));
    const QString file = writeHugeContentsBook(entries, pages);
    QList<double> stalls;
    QList<double> busy;
    QList<double> memory;
    for (auto _ : state) {
        ReaderWindow window;
        const qint64 baseline = testsupport::residentBytesOf();
        qint64 peak = baseline;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, testsupport::residentBytesOf()); });
        sampler.start(20);
        benchsupport::Stalls watch(5);
        QElapsedTimer timer;
        timer.start();
        Reader one(writtenBook(QStringLiteral("index-%1").arg(bookNumber()), file), &user, window.tabs, &window.host);
        if (one.open() < 0)
            std::fprintf(stderr, "the book did not show\n");
        ReaderCoordinator *coordinator = one.controller()->readerCoordinator();
        auto *panels = qobject_cast<BookPanelsCoordinator *>(coordinator->bookPanelsCoordinator());
        const auto whole = [&] {
            TOCCoordinator *contents = panels ? panels->tocCoordinator() : nullptr;
            const ReaderViewModel *reader = coordinator->readerViewModel();
            // The bar goes by the page labels, or without them by the contents.
            const bool bar = pages > 0 ? reader->_pageLabelsSubject.value() && !reader->_pageLabelsSubject.value()->isEmpty()
                                       : !reader->_sliderPlaceTitle.value().isEmpty();
            return contents && contents->tocViewController()->outlineModel()->rowCount() == entries && bar;
        };
        if (!testsupport::waitFor(whole, 300000))
            std::fprintf(stderr, "the contents did not arrive whole\n");
        const double seconds = timer.nsecsElapsed() / 1e9;
        peak = std::max(peak, testsupport::residentBytesOf());
        state.SetIterationTime(seconds);
        stalls << double(watch.stallMs());
        busy << watch.busyMs();
        memory << double(peak - baseline) / (1024 * 1024);
    }
    state.counters["stall_ms"] = median(stalls);
    state.counters["worst_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["busy_ms"] = median(busy);
    state.counters["rss_mb"] = median(memory);
    state.counters["bytes_per_entry"] = median(memory) * 1024 * 1024 / entries;
}

BENCHMARK(BM_OneBookThenASecondInATab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPageReaderWindowBesideBareView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SecondBookInATabBesideTheFirst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_PageTurnReaderWindowBesideBookView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HugeContentsOpens)->Args({1000, 0})->Args({100000, 0})->Args({100000, 500})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
