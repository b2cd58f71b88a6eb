/*
 * Tells which page label and chapter title apply at a place in the book, and where a page label
 * lies. A background run turns the book's page list and contents into locations sorted in reading
 * order, and settle() takes the result over into the object. Lookups are binary searches in those
 * lists; until the result is taken over, pageLabel() and chapterTitle() find nothing, while
 * locationOfPageLabel() waits for it. Both targets and queries are moved to the first spine item
 * that shows their document, so that they can be compared.
 */
#include "tessellor/bookview/BookLocator.h"

#include "tessellor/books/EpubContentScanner.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tessellor {

namespace {

// Every outcome of the comparison other than "before" counts as not before, so entries at one
// place are equivalent to the sort and the searches below.
bool before(const BookViewLocation &a, const BookViewLocation &b)
{
    return a.compare(b) == BookViewLocation::Comparison::before;
}

// The CFI steps of an element path of the books layer (positions count from 0).
QList<EpubCfi::Step> stepsOf(const EpubContentScan::DomPath &path)
{
    QList<EpubCfi::Step> steps;
    steps.reserve(path.size());
    // CFIs number child elements with even steps and leave the odd ones to text: position 0
    // becomes step 2, position 2 becomes step 6.
    for (const auto &[position, id] : path)
        steps.append({ (position + 1) * 2, id });
    return steps;
}

} // namespace

BookLocator::BookLocator(std::shared_ptr<const BookViewSource> book, QObject *parent)
    : QObject(parent), m_stop(std::make_shared<std::atomic<bool>>(false))
{
    const auto spine = book->spine();
    m_spine = spine;
    for (int i = 0; i < spine.size(); ++i) {
        // A document may stand in the spine more than once; only its first index is kept, the same
        // rule locateTargets() follows.
        if (!m_spineIndex.contains(spine[i].path))
            m_spineIndex.insert(spine[i].path, i);
        m_fixedLayout.append(spine[i].fixedLayout);
    }
    // Connected before the future is set, so that a run that ends quickly cannot finish unnoticed.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        settle();
        emit located();
    });
    // The run holds its own references to the book and the stop flag and does not touch this
    // object, which may be destroyed before the run ends.
    m_watcher.setFuture(QtConcurrent::run([book = std::move(book), stop = m_stop] {
        return locateTargets(*book, *stop);
    }));
}

// Does not wait: the run sees the flag before its next document and ends early, with a result
// nobody takes.
BookLocator::~BookLocator()
{
    m_stop->store(true);
}

// Reached from the finished signal and from locationOfPageLabel(), whichever comes first; the
// second call does nothing. A run that ended without a result leaves the lists empty.
void BookLocator::settle() const
{
    if (m_located)
        return;
    if (m_watcher.future().resultCount() > 0)
        m_targets = m_watcher.result();
    m_located = true;
}

BookLocator::Targets BookLocator::locateTargets(const BookViewSource &book, const std::atomic<bool> &stop)
{
    const QList<BookSpineItem> spine = book.spine();
    QHash<QString, int> spineIndex;
    for (int i = 0; i < spine.size(); ++i) {
        if (!spineIndex.contains(spine[i].path))
            spineIndex.insert(spine[i].path, i);
    }

    // The targets by document, so that each document is read and scanned once.
    const QList<BookTarget> lists[2] = { book.pageList(), book.contents() };
    QHash<QString, QList<QPair<int, int>>> byPath; // path -> (list, index)
    // Keeps the documents in the order they are first named, since a QHash has no dependable
    // order.
    QStringList paths;
    // One slot for each target, at its index in its list; a slot left empty drops the target from
    // the result.
    QList<std::optional<BookViewLocation>> placed[2];
    for (int list = 0; list < 2; ++list) {
        placed[list].resize(lists[list].size());
        for (int i = 0; i < lists[list].size(); ++i) {
            const BookTarget &target = lists[list][i];
            // A target given as a CFI names its place in the publication itself.
            if (target.path.isEmpty() && target.fragment.startsWith(QLatin1String("epubcfi("))) {
                auto location = BookViewLocation::fromCfi(target.fragment);
                if (location && location->cfi() && location->cfi()->spineIndex() >= 0
                    && location->cfi()->spineIndex() < spine.size())
                    placed[list][i] = atFirstReference(spine, spineIndex, *location);
                continue;
            }
            if (!spineIndex.contains(target.path))
                continue;
            if (!byPath.contains(target.path))
                paths.append(target.path);
            byPath[target.path].append({ list, i });
        }
    }
    for (const QString &path : std::as_const(paths)) {
        if (stop.load())
            break;
        const int index = spineIndex.value(path);
        const EpubCfi start = EpubCfi::forSpineItem(index, spine[index].itemrefId);
        const auto &targets = byPath[path];
        const bool anyFragment = std::any_of(targets.cbegin(), targets.cend(), [&](const QPair<int, int> &t) {
            return !lists[t.first][t.second].fragment.isEmpty();
        });
        // A document too large to scan, or damaged, places its targets at its start.
        std::optional<EpubContentScan> scan;
        // Opening and scanning is spared for a document whose targets all point to its start.
        if (anyFragment && book.fileSize(path) <= EpubContentScan::maxScannedSize) {
            try {
                // Its places are those of the page, also where that reads it as HTML.
                if (const auto device = book.openFile(path))
                    scan = EpubContentScan::scanAsShown(device.get(), false, [&] { return book.readFile(path); });
            } catch (const std::exception &) {
            }
        }
        for (const auto &[list, i] : targets) {
            const QString &fragment = lists[list][i].fragment;
            EpubCfi cfi = start;
            if (scan && !fragment.isEmpty()) {
                // An id the document does not have leaves the target at the document's start
                // instead of losing it.
                if (const auto found = scan->idPath(fragment))
                    cfi = cfi.inDocument(stepsOf(*found));
            }
            placed[list][i] = BookViewLocation::fromEpubCfi(cfi);
        }
    }

    Targets out;
    QList<Entry> *entries[2] = { &out.pages, &out.chapters };
    for (int list = 0; list < 2; ++list) {
        for (int i = 0; i < lists[list].size(); ++i) {
            if (placed[list][i])
                entries[list]->append({ *placed[list][i], lists[list][i].text });
        }
        // Stable, so targets at one place keep their list order, and lookup() returns the last of
        // them: with "Part I" and then "Chapter 1" at the same start, it gives "Chapter 1".
        std::stable_sort(entries[list]->begin(), entries[list]->end(),
                         [](const Entry &a, const Entry &b) { return before(a.location, b.location); });
    }
    return out;
}

// With one document at spine items 2 and 7, a location in item 7 becomes the same steps and offset
// in item 2, where the document's targets were placed. Locations without a CFI or with an index
// outside the spine come back unchanged.
BookViewLocation BookLocator::atFirstReference(const QList<BookSpineItem> &spine, const QHash<QString, int> &firstIndex,
                                               const BookViewLocation &location)
{
    const auto &cfi = location.cfi();
    if (!cfi || cfi->spineIndex() < 0 || cfi->spineIndex() >= spine.size())
        return location;
    const int first = firstIndex.value(spine[cfi->spineIndex()].path, cfi->spineIndex());
    if (first == cfi->spineIndex())
        return location;
    return BookViewLocation::fromEpubCfi(
        EpubCfi::forSpineItem(first, spine[first].itemrefId).inDocument(cfi->steps(), cfi->offset()));
}

BookViewLocation BookLocator::atFirstReference(const BookViewLocation &location) const
{
    return atFirstReference(m_spine, m_spineIndex, location);
}

QString BookLocator::lookup(const QList<Entry> &entries, const BookViewLocation &given) const
{
    const BookViewLocation location = atFirstReference(given);
    // A fixed-layout page is read whole: what begins anywhere on it counts,
    // so its place is the start of the next spine item, not included.
    const auto &cfi = location.cfi();
    // For a location at the start of item 4, the search ends before the start of item 5, so a
    // label halfway down page 4 is found and one that begins with item 5 is not. A location with
    // steps inside the page takes the ordinary search below.
    if (cfi && cfi->steps().isEmpty() && m_fixedLayout.value(cfi->spineIndex(), false)) {
        const BookViewLocation next
            = BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(cfi->spineIndex() + 1, {}));
        auto it = std::lower_bound(entries.begin(), entries.end(), next,
                                   [](const Entry &e, const BookViewLocation &l) { return before(e.location, l); });
        return it == entries.begin() ? QString() : std::prev(it)->text;
    }
    // The last entry that does not lie after the location.
    auto it = std::upper_bound(entries.begin(), entries.end(), location,
                               [](const BookViewLocation &l, const Entry &e) { return before(l, e.location); });
    // Before the first entry no label or title applies, and the text is empty.
    if (it == entries.begin())
        return {};
    return std::prev(it)->text;
}

QString BookLocator::pageLabel(const BookViewLocation &location) const
{
    return lookup(m_targets.pages, location);
}

QString BookLocator::chapterTitle(const BookViewLocation &location) const
{
    return lookup(m_targets.chapters, location);
}

// Blocks until the background run is over if its result is not yet taken over. The label must
// match exactly; where several pages bear it, the first in reading order is returned.
std::optional<BookViewLocation> BookLocator::locationOfPageLabel(const QString &label) const
{
    if (!m_located) {
        m_watcher.waitForFinished();
        settle();
    }
    for (const Entry &entry : m_targets.pages) {
        if (entry.text == label)
            return entry.location;
    }
    return std::nullopt;
}

} // namespace tessellor
