// A book chosen to its first page drawn, through the whole reader window
// (window content, reader coordinator, panels, book container) beside the
// bare book view in the same run, on a book of 144 sections; and the memory
// of the process tree (the web engine's processes included) with one book open.
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/reader/BookViewController.h"
#include "app/reader/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/shell/storyboards/ShellScenes.h"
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
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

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

// Resident memory of this process and its descendants, in MB.
double processTreeMegabytes()
{
    QHash<qint64, qint64> parentOf;
    QHash<qint64, double> rss;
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
            else if (line.startsWith("VmRSS:"))
                rss[pid] = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    const qint64 self = QCoreApplication::applicationPid();
    double total = 0;
    for (auto it = rss.begin(); it != rss.end(); ++it) {
        for (qint64 p = it.key(); p > 1; p = parentOf.value(p, 0)) {
            if (p == self) {
                total += it.value();
                break;
            }
        }
    }
    return total;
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

double readerWindow(int n, UserViewModel *user, double *megabytes)
{
    BookViewModel model(freshBook(n));
    Host host;
    host.readerWindow = std::make_unique<QWidget>();
    host.readerWindow->resize(900, 700);
    auto *layout = new QVBoxLayout(host.readerWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    BookViewControllerDependencies dependencies;
    dependencies.userViewModel = user;
    dependencies.session = &tessellor::TessellorSession::shared();
    dependencies.windowController = &host;
    dependencies.bookViewModel = &model;
    dependencies.brand = std::make_shared<MockAppConfiguration>();
    dependencies.layout = readerLayoutFactory();
    auto controller = std::make_unique<BookViewController>(dependencies);
    layout->addWidget(controller->view());
    host.readerWindow->show();
    QTest::qWaitForWindowExposed(host.readerWindow.get());
    QElapsedTimer timer;
    timer.start();
    controller->start();
    auto shown = [&] {
        auto *coordinator = controller->readerCoordinator();
        auto *engine = coordinator ? coordinator->tessellorBookVC() : nullptr;
        return engine && engine->currentLocation() && !engine->isLoading() && engine->view()->isVisible();
    };
    QTest::qWaitFor(shown, 60000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (megabytes)
        *megabytes = processTreeMegabytes();
    controller->tearDown();
    return seconds;
}

void BM_FirstPageReaderWindowBesideBareView(benchmark::State &state)
{
    LocationsClient locations;
    locations.getContactSupportUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://example.org/s"); };
    locations.getDrillwiseLearnMoreUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://example.org/d"); };
    DependencyScope scope([&](DependencyValues &values) { values.set<LocationsClient>(locations); });
    UserViewModel user(tessellor::TessellorSession::shared());
    static int n = 0;
    // Warm the engine once (its process starts with the first view).
    bareBookView(n++);
    double bare = 0;
    double reader = 0;
    double megabytes = 0;
    int iterations = 0;
    for (auto _ : state) {
        bare += bareBookView(n++);
        const double seconds = readerWindow(n++, &user, &megabytes);
        reader += seconds;
        ++iterations;
        state.SetIterationTime(seconds);
    }
    state.counters["bare_view_ms"] = 1000 * bare / iterations;
    state.counters["reader_window_ms"] = 1000 * reader / iterations;
    state.counters["ratio_to_bare_view"] = reader / bare;
    state.counters["process_tree_MB"] = megabytes;
}

} // namespace

BENCHMARK(BM_FirstPageReaderWindowBesideBareView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    base::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tessellor::registerBookScheme();
    QApplication app(argc, argv);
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
