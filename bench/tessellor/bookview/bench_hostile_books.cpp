// Memory and responsiveness with hostile books, from a baseline of the
// process with its web engine started and one book view shown:
//
//   nested ids   a 50 KB book whose second section nests 20,000 elements,
//                each with an id, its page list pointing deep into it:
//                opened in the book view at that section until its pages
//                are placed and their labels answer. Goals: under 300 MB
//                above the baseline, no stall of the GUI thread over 100 ms.
//                The same book without the nesting (argument 0) gives what
//                any book costs here: a new view's first paint included.
//   large entries  a book of 8 entries of 255 MB each (its cover, four
//                sections the contents point into, three files nothing
//                uses), written to a file: read as the library reads an
//                imported book (its facts and its hash off the GUI thread,
//                its content, cover, contents and page labels), then opened
//                in the book view.
//                Goal: under 500 MB above the baseline.
//   huge paragraphs  a book of 8 one-paragraph sections of 255 MB each
//                (deflated into about 50 MB), read as the library reads an
//                imported book, opened, turned to its first large section
//                (which says it is too large to show) and searched (its index
//                built on a worker, a word of it found). Goals: under 500 MB
//                above the baseline, no stall of the GUI thread over 100 ms,
//                an index under 3 times the book's file (index_mb, file_mb).
//
// Figures are counters: peak resident memory above the baseline of this
// process (rss_mb) and of it with its web engine processes (rss_all_mb), the
// longest time the GUI thread did not come back to its event loop
// (stall_ms), and the most processor time the GUI thread used within one
// such absence (busy_ms). On a loaded machine the thread waits for a
// processor too: stall_ms then holds the machine's share, busy_ms only the
// thread's own work. Memory is sampled every 2 ms on a thread of its own.
// PAGEMOOR_BENCH_DIR names the folder the large book is written to (the
// system's temporary folder by default); it needs about 2 GB.
#include "BookViewBench.h"
#include "support/EpubWriter.h"
#include "support/GeneratedZipEntry.h"
#include "support/LargeEpub.h"
#include "support/ProcessMemory.h"

#include "base/WebEngineEnvironment.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/platform/local/BookFileInfo.h"
#include "tessellor/search/BookSearchIndex.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <time.h>

using namespace tessellor;

namespace {

constexpr int wait = 300000;


// This process's children (the web engine's processes) and theirs.
QStringList descendants(const QString &pid)
{
    QStringList found;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray &child : children.readAll().split(' ')) {
        if (child.trimmed().isEmpty())
            continue;
        found << QString::fromLatin1(child.trimmed());
        found << descendants(QString::fromLatin1(child.trimmed()));
    }
    return found;
}

// Samples the memory of this process, and of it with its web engine, from a
// thread of its own, and how long the GUI thread stays away from its loop.
class Watch
{
public:
    Watch()
    {
        m_baseline = testsupport::residentBytesOf(self());
        m_baselineAll = allResident();
        m_sampler = std::thread([this] {
            while (!m_stop.load()) {
                m_peak = std::max<qint64>(m_peak, testsupport::residentBytesOf(self()));
                m_peakAll = std::max<qint64>(m_peakAll, allResident());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        m_sinceTick.start();
        m_busyAtTick = threadTime();
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_stall = std::max(m_stall, m_sinceTick.restart());
            const qint64 busy = threadTime();
            m_busy = std::max(m_busy, busy - m_busyAtTick);
            m_busyAtTick = busy;
        });
        m_tick.start(5);
    }
    ~Watch() { stop(); }

    void stop()
    {
        m_tick.stop();
        m_stop = true;
        if (m_sampler.joinable())
            m_sampler.join();
    }

    void report(benchmark::State &state)
    {
        stop();
        state.counters["rss_mb"] = double(m_peak - m_baseline) / (1024 * 1024);
        state.counters["rss_all_mb"] = double(m_peakAll - m_baselineAll) / (1024 * 1024);
        state.counters["stall_ms"] = double(m_stall);
        state.counters["busy_ms"] = double(m_busy) / 1e6;
    }

private:
    static QString self() { return QString::number(QCoreApplication::applicationPid()); }
    // Processor time of the calling thread, in nanoseconds.
    static qint64 threadTime()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    static qint64 allResident()
    {
        qint64 total = testsupport::residentBytesOf(self());
        for (const QString &pid : descendants(self()))
            total += testsupport::residentBytesOf(pid);
        return total;
    }

    qint64 m_baseline = 0;
    qint64 m_baselineAll = 0;
    std::atomic<qint64> m_peak { 0 };
    std::atomic<qint64> m_peakAll { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_sampler;
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_stall = 0;
    qint64 m_busyAtTick = 0;
    qint64 m_busy = 0;
};

bool spinUntil(const std::function<bool()> &done)
{
    return benchsupport::spinUntil(done, wait);
}

// The window book views show in, as a reader window holds its book: made
// and shown once.
QWidget &readerWindow()
{
    static QWidget *window = [] {
        auto *made = new QWidget;
        made->resize(800, 600);
        made->show();
        return made;
    }();
    return *window;
}

// Shows a book view in the reader window, at `at` (else at the start).
std::unique_ptr<ViewerBookViewController> showBookView(const std::shared_ptr<const BookContent> &content,
                                                       const QString &at = QString())
{
    auto controller = ViewerBookViewController::create(std::make_shared<BookContentSource>(content->metadata().getTitle(), content));
    controller->view()->setParent(&readerWindow());
    controller->view()->setGeometry(readerWindow().rect());
    controller->view()->show();
    controller->start(BookViewLocation::fromCfi(at));
    return controller;
}

// The process's baseline: the web engine started, its reader window shown,
// a book view shown there and gone.
void warmUp()
{
    static bool warm = false;
    if (warm)
        return;
    warm = true;
    testsupport::EpubWriter writer;
    writer.addSections(2);
    auto view = showBookView(BookContent::openEpubData(writer.toByteArray()));
    spinUntil([&] { return !view->isLoading(); });
    // What the first view leaves behind settles before the baseline is taken.
    QElapsedTimer settling;
    settling.start();
    spinUntil([&] { return settling.elapsed() > 2000; });
}

// Opens `content` in a shown book view at `at` and waits for its first
// report and for its chapters to be placed; asks a chapter title as the
// reader's navigation bar does.
void openInView(const std::shared_ptr<const BookContent> &content, const QString &at = QString())
{
    auto controller = showBookView(content, at);
    auto *epub = static_cast<EpubBookViewController *>(controller.get());
    spinUntil([&] { return !epub->isLoading() && epub->locator().isLocated(); });
    if (const auto place = epub->currentLocation()) {
        QString title = epub->chapterTitle(*place);
        benchmark::DoNotOptimize(title);
    }
}

// A book of two sections, the second of which nests `depth` elements with
// ids, its pages pointing deep into it (none when `depth` is 0).
QByteArray nestedBook(int depth)
{
    QString body;
    for (int i = 0; i < depth; ++i)
        body += QStringLiteral("<div id=\"d%1\">").arg(i);
    body += QStringLiteral("<p id=\"d%1\">deep</p>").arg(depth);
    for (int i = 0; i < depth; ++i)
        body += QStringLiteral("</div>");
    testsupport::EpubWriter writer;
    testsupport::EpubSection first(QStringLiteral("first"), QStringLiteral("First"));
    writer.addSection(first);
    testsupport::EpubSection deep(QStringLiteral("deep"), QStringLiteral("Deep"));
    deep.body = body;
    writer.addSection(deep);
    for (int i = 0; i < 50; ++i)
        writer.addPageListEntry(QString::number(i + 1), QStringLiteral("text/deep.xhtml#d%1").arg(depth - i * depth / 50));
    return writer.toByteArray();
}

// A side-loaded book of the file at `path`.
std::shared_ptr<Book> sideLoadedBook(const QString &id, const QString &path)
{
    BookRecord record;
    record.id = id;
    record.contentKind = QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    record.isSideLoaded = true;
    return Book::get(record);
}

// The book's content as the application reads it: parsed off the GUI thread.
std::shared_ptr<const BookContent> loadContent(const QString &id, const QString &path)
{
    auto book = sideLoadedBook(id, path);
    std::shared_ptr<const BookContent> content;
    bool done = false;
    // The coroutine's lambda outlives the coroutine: its captures stay valid.
    auto read = [&]() -> QCoro::Task<> {
        content = co_await book->loadContent();
        done = true;
    };
    auto reading = read();
    spinUntil([&] { return done; });
    return content;
}

// Opens a book of two sections at its second, which nests `state.range(0)`
// elements with ids: 20,000 is the hostile book, 0 the same book made plain,
// what any book costs in this harness.
void BM_NestedIds(benchmark::State &state)
{
    warmUp();
    const QByteArray bytes = nestedBook(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested.epub"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        Watch watch;
        openInView(loadContent(QStringLiteral("nested-%1").arg(state.range(0)), path), QStringLiteral("epubcfi(/6/4)"));
        watch.report(state);
        state.counters["book_kb"] = double(bytes.size()) / 1024;
    }
}

// Writes an entry of `size` bytes made of `head`, then letters a zip cannot
// squeeze much (in paragraphs with ids when `paragraphs`), then `tail`,
// generated as libzip asks for them: never held whole.
struct Generated : testsupport::GeneratedZipEntry
{
    QByteArray head;
    QByteArray tail;
    qint64 entrySize = 0;
    bool paragraphs = false;
    qint64 done = 0;
    quint32 seed = 2463534242u;
    qint64 paragraph = 0;

    qint64 size() const override { return entrySize; }
    void restart() override { done = 0; }
    QByteArray next() override
    {
        if (done >= entrySize)
            return {};
        QByteArray out;
        if (done == 0 && !head.isEmpty()) {
            out = head;
        } else if (entrySize - done <= tail.size()) {
            out = tail.right(entrySize - done);
        } else {
            QByteArray text(4096, Qt::Uninitialized);
            for (char &c : text) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                c = char('a' + seed % 26);
            }
            out = paragraphs ? "<p id=\"p" + QByteArray::number(paragraph++) + "\">" + text + "</p>\n" : text;
            // The last bit before the tail: blanks, so that the markup stays whole.
            if (out.size() > entrySize - done - tail.size())
                out = QByteArray(entrySize - done - tail.size(), ' ');
        }
        out.truncate(entrySize - done);
        done += out.size();
        return out;
    }
};

// As the library takes an imported file: its facts and its hash, then its
// content, cover, contents and page labels off the GUI thread.
std::shared_ptr<const BookContent> imported(const QString &id, const QString &path)
{
    QFuture<std::optional<QString>> inspecting = QtConcurrent::run([path] {
        const auto facts = BookFileInfo::read(path);
        return facts ? sha256OfFile(path) : std::nullopt;
    });
    spinUntil([&] { return inspecting.isFinished(); });
    auto book = sideLoadedBook(id, path);
    bool done = false;
    std::shared_ptr<const BookContent> content;
    auto read = [&]() -> QCoro::Task<> {
        content = co_await book->loadContent();
        auto cover = co_await book->loadCover();
        auto contents = co_await book->loadTableOfContents();
        auto labels = co_await book->getPageLabels();
        benchmark::DoNotOptimize(cover);
        benchmark::DoNotOptimize(contents);
        benchmark::DoNotOptimize(labels);
        done = true;
    };
    auto reading = read();
    spinUntil([&] { return done; });
    return content;
}

// The book of eight large entries, written to `path` entry by entry.
bool writeLargeBook(const QString &path)
{
    constexpr qint64 entry = 255LL * 1024 * 1024;
    const QByteArray xhtmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                                 "<head><title>Large</title></head><body>\n";
    const QByteArray xhtmlTail = "</body></html>\n";
    QByteArray opf = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\">"
                     "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">large-entries</dc:identifier>"
                     "<dc:title>Large Entries</dc:title><dc:language>en</dc:language>"
                     "<meta property=\"dcterms:modified\">2026-12-17T00:00:00Z</meta></metadata><manifest>"
                     "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
                     "<item id=\"first\" href=\"first.xhtml\" media-type=\"application/xhtml+xml\"/>"
                     "<item id=\"cover\" href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>";
    QByteArray spine = "<spine><itemref idref=\"first\"/>";
    QByteArray nav = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                     "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>"
                     "<nav epub:type=\"toc\"><ol><li><a href=\"first.xhtml\">First</a></li>";
    for (int i = 1; i <= 4; ++i) {
        opf += "<item id=\"s" + QByteArray::number(i) + "\" href=\"s" + QByteArray::number(i)
            + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"s" + QByteArray::number(i) + "\"/>";
        nav += "<li><a href=\"s" + QByteArray::number(i) + ".xhtml#p40000\">Part " + QByteArray::number(i) + "</a></li>";
    }
    for (int i = 1; i <= 3; ++i)
        opf += "<item id=\"x" + QByteArray::number(i) + "\" href=\"extra" + QByteArray::number(i)
            + ".bin\" media-type=\"application/octet-stream\"/>";
    opf += "</manifest>" + spine + "</spine></package>";
    nav += "</ol></nav></body></html>";
    const QByteArray first = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                             "<head><title>First</title></head><body><p>The first page.</p></body></html>";

    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixels.save(&buffer, "PNG");
    }

    std::vector<std::unique_ptr<Generated>> generated;
    int error = 0;
    QFile::remove(path);
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const auto addBytes = [&](const char *name, const QByteArray &data, bool store) {
        void *copy = std::malloc(size_t(data.size()));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, index, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    };
    const auto addGenerated = [&](const char *name, QByteArray head, QByteArray tail, bool paragraphs) {
        auto entryData = std::make_unique<Generated>();
        entryData->head = std::move(head);
        entryData->tail = std::move(tail);
        entryData->entrySize = entry;
        entryData->paragraphs = paragraphs;
        // Stored: deflating two gigabytes would make the writing the benchmark.
        entryData->addTo(archive, name, false);
        generated.push_back(std::move(entryData));
    };
    addBytes("mimetype", "application/epub+zip", true);
    addBytes("META-INF/container.xml",
             "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
             "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
             "</rootfiles></container>",
             false);
    addBytes("OEBPS/content.opf", opf, false);
    addBytes("OEBPS/nav.xhtml", nav, false);
    addBytes("OEBPS/first.xhtml", first, false);
    addGenerated("OEBPS/cover.png", png, {}, false);
    for (int i = 1; i <= 4; ++i)
        addGenerated(QByteArray("OEBPS/s" + QByteArray::number(i) + ".xhtml").constData(), xhtmlHead, xhtmlTail, true);
    for (int i = 1; i <= 3; ++i)
        addGenerated(QByteArray("OEBPS/extra" + QByteArray::number(i) + ".bin").constData(), {}, {}, false);
    return zip_close(archive) == 0;
}

void BM_LargeEntries(benchmark::State &state)
{
    warmUp();
    const QString base = qEnvironmentVariable("PAGEMOOR_BENCH_DIR", QDir::tempPath());
    QTemporaryDir dir(QDir(base).filePath(QStringLiteral("large-entries-XXXXXX")));
    const QString path = dir.filePath(QStringLiteral("large-entries.epub"));
    if (!dir.isValid() || !writeLargeBook(path)) {
        state.SkipWithError("the large book could not be written");
        return;
    }
    for (auto _ : state) {
        Watch watch;
        const auto content = imported(QStringLiteral("large-entries"), path);
        // Then opened to its first page.
        openInView(content);
        watch.report(state);
        state.counters["file_mb"] = double(QFileInfo(path).size()) / (1024 * 1024);
    }
}

// A book of eight one-paragraph sections of 255 MB each (their text
// deflated into a book of about 50 MB), taken as the library takes an
// imported book, opened, turned to its first large section (too large to
// show: it says so), and searched as the reader searches it: its index
// built on a worker, then a word found in it.
void BM_HugeParagraphs(benchmark::State &state)
{
    warmUp();
    const QString base = qEnvironmentVariable("PAGEMOOR_BENCH_DIR", QDir::tempPath());
    QTemporaryDir dir(QDir(base).filePath(QStringLiteral("huge-paragraphs-XXXXXX")));
    const QString path = dir.filePath(QStringLiteral("huge-paragraphs.epub"));
    testsupport::LargeEpub large;
    large.sections = 8;
    large.sectionBytes = 255LL * 1024 * 1024;
    if (!dir.isValid() || !large.write(path)) {
        state.SkipWithError("the book could not be written");
        return;
    }
    const QString index = BookSearchIndex::indexPathFor(path, dir.filePath(QStringLiteral("cache")));
    for (auto _ : state) {
        QFile::remove(index);
        Watch watch;
        const auto content = imported(QStringLiteral("huge-paragraphs"), path);
        auto controller = showBookView(content);
        auto *epub = static_cast<EpubBookViewController *>(controller.get());
        spinUntil([&] { return !epub->isLoading() && epub->locator().isLocated(); });
        epub->nextPage();
        const bool told = spinUntil([&] { return !epub->isLoading() && !epub->failureShown().isEmpty(); });
        QFuture<qsizetype> searching = QtConcurrent::run([content, index, marker = large.marker] {
            BookSearchIndex::ensure(*content, index);
            return BookSearchIndex::search(index, QString::fromLatin1(marker))->size();
        });
        spinUntil([&] { return searching.isFinished(); });
        watch.report(state);
        if (!told)
            state.SkipWithError("the large section did not say it is too large to show");
        state.counters["file_mb"] = double(QFileInfo(path).size()) / (1024 * 1024);
        state.counters["index_mb"] = double(QFileInfo(index).size()) / (1024 * 1024);
        state.counters["hits"] = double(searching.result());
    }
}

} // namespace

BENCHMARK(BM_NestedIds)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LargeEntries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HugeParagraphs)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return benchsupport::runWithWebEngine(argc, argv);
}
