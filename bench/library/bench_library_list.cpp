// Listing a large library: from activating the library model to its first
// publication of the account's books, with a catalogue of 1,000 to 10,000
// licensed books, and the memory the listed library holds per book.
#include "app/library/LibraryViewModel_V2.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/LocalPlatform.h"
#include "tessellor/platform/local/LocalUserService.h"
#include "tessellor/platform/local/PasswordHasher.h"
#include "tessellor/platform/local/PlatformBackend.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/platform/local/TessellorNetworkMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "LibraryBenchMain.h"

#include <malloc.h>

using namespace tessellor;

namespace {

// Runs a coroutine to its end from ordinary code by turning the event loop on this thread. The
// set-up and the destructor of LargeLibrary use it, as neither can co_await.
template<typename T>
T await(QCoro::Task<T> task)
{
    // std::optional cannot hold void, so a task without a result stores a bool in its place.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    bool done = false;
    // The lambda needs a name that lives until the loop below ends: the coroutine reaches its
    // captures through the lambda object, and a temporary would be gone at the first suspension.
    auto runner = [&]() -> QCoro::Task<> {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result.emplace(true);
        } else {
            result.emplace(co_await task);
        }
        done = true;
    };
    // A QCoro task starts running when called. If it never has to suspend, `done` is already true
    // here and the loop is skipped, which matters because the loop would otherwise block waiting
    // for an event.
    auto running = runner();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Heap bytes in use now.
long heapBytesInUse()
{
    return long(mallinfo2().uordblks);
}

// A signed-in account that holds `count` books of the catalogue.
struct LargeLibrary
{
    // Comes before `platform` so that it is destroyed after it: the databases and folders set up
    // below lie inside this directory.
    QTemporaryDir dir;
    std::shared_ptr<LocalPlatform> platform;

    explicit LargeLibrary(int count)
    {
        auto network = std::make_shared<TessellorNetworkMonitor>();
        network->setForcedOnline(true);
        TessellorSession::shared().setNetworkMonitor(network);
        LocalPlatform::Options options;
        options.backend.dataDir = dir.filePath(QStringLiteral("platform"));
        options.backend.deviceBooksDir = dir.filePath(QStringLiteral("device"));
        options.backend.secretBackend = SecretStore::Backend::file;
        options.backend.audience = QStringLiteral("pagemoorapp://pagemoor");
        options.sideLoadedFolder = dir.filePath(QStringLiteral("sideloaded"));
        options.seedWhenEmpty = false;
        platform = LocalPlatform::install(TessellorSession::shared(), options);
        // The backend is used only after the platform reports that it is ready.
        await(platform->whenReady());
        PlatformBackend &backend = platform->backend();
        const PlatformAccount account =
            backend.accounts().createAccount(QStringLiteral("bench@example.org"),
                                             PasswordHasher::hash(QStringLiteral("correct horse battery")));
        // One transaction holds all the writes; 10,000 books make 20,000 calls, which would
        // otherwise each stand alone.
        backend.database().transaction([&] {
            for (int i = 0; i < count; ++i) {
                CatalogueEntry entry;
                // Padded to five digits, so that ids sort as text in the order of their numbers:
                // 42 becomes book-00042, ahead of book-00100.
                entry.id = QStringLiteral("book-%1").arg(i, 5, 10, QLatin1Char('0'));
                entry.title = QStringLiteral("Book number %1 of the large library").arg(i);
                entry.titleNoEdition = entry.title;
                entry.author = QStringLiteral("Author %1").arg(i % 97);
                entry.publisher = QStringLiteral("Pagemoor Samples");
                entry.fileName = entry.id + QStringLiteral(".epub");
                entry.size = 1000;
                entry.sha256 = QStringLiteral("00");
                // Each book is dated a second earlier than the one before, so the dates differ and
                // book 3600 is about an hour older than book 0.
                entry.addedAt = QDateTime::currentDateTimeUtc().addSecs(-i);
                backend.catalogue().upsert(entry);
                backend.accounts().grantLicence(account.id, entry.id);
            }
        });
        // The inner await fetches the token first, then the outer one signs in. The licences are
        // already written, so the account is complete before a model asks for its books.
        await(platform->userService()->signInWithJwt(await(backend.issueAccessToken(account))));
    }
    ~LargeLibrary()
    {
        // Runs while `platform` and `dir` still exist. The session is shared by the whole process,
        // and the next library size signs in to it again.
        await(platform->userService()->signOut());
    }
};

void listLibrary(benchmark::State &state)
{
    const int count = int(state.range(0));
    // Built once, outside the loop, so that filling the catalogue is not in the measured time.
    LargeLibrary library(count);
    long bytesPerBook = 0;
    for (auto _ : state) {
        // The subjects and the model are new in each iteration, so each one waits for a first
        // publication. The subjects are declared ahead of the model and outlive it.
        base::CurrentValueSubject<bool> hasExplore(false);
        base::PassthroughSubject<std::shared_ptr<QNLink>> links;
        const long before = heapBytesInUse();
        QElapsedTimer timer;
        timer.start();
        pagemoor::LibraryViewModel_V2 model(hasExplore.publisher(), links.publisher());
        model.onLicenseUpdated = [] {};
        model.onDidHandleLink = [] {};
        model.setActive(true);
        // The value stays empty until the first publication. Waiting for events keeps the thread
        // asleep between them instead of spinning.
        while (!model.booksInLicenseSubject.value())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Read before the check and the heap count, so neither adds to the time. Building the
        // model is included.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // A short list would look fast, so 9,999 books out of 10,000 mark the run as an error.
        if (int(model.booksInLicenseSubject.value()->size()) != count)
            state.SkipWithError("not every book was listed");
        // Taken while the model is alive and holds its list. The division is in whole bytes: a
        // growth of 5,000,500 over 1,000 books gives 5000.
        bytesPerBook = (heapBytesInUse() - before) / count;
        // Let the update the activation started end before the model goes.
        while (model.isUpdating.value())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    state.counters["books"] = count;
    state.counters["bytesPerBook"] = double(bytesPerBook);
}
// Each size calls listLibrary with a library of its own, and the fixed number of iterations spares
// repeated set-up to estimate one. The reported time is the one given to SetIterationTime.
BENCHMARK(listLibrary)->Arg(1000)->Arg(5000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runLibraryBenchmarks(argc, argv);
}
