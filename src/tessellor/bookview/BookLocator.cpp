#include "tessellor/bookview/BookLocator.h"

#include <QXmlStreamReader>

namespace tessellor {

BookLocator::BookLocator(std::shared_ptr<const BookViewSource> book) : m_book(std::move(book))
{
    const auto spine = m_book->spine();
    for (int i = 0; i < spine.size(); ++i) {
        m_spineIndex.insert(spine[i].path, i);
        m_fixedLayout.append(spine[i].fixedLayout);
    }
}

std::optional<QHash<QString, QList<EpubCfi::Step>>>
BookLocator::elementPaths(const QByteArray &document)
{
    QHash<QString, QList<EpubCfi::Step>> paths;
    QXmlStreamReader xml(document);
    // Element counts per open element; the root element itself is no step.
    QList<int> childCounts;
    QList<EpubCfi::Step> path;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!childCounts.isEmpty()) {
                const int index = ++childCounts.last();
                const QString id = xml.attributes().value(QLatin1String("id")).toString();
                path.append({ index * 2, id });
                if (!id.isEmpty() && !paths.contains(id))
                    paths.insert(id, path);
            }
            childCounts.append(0);
        } else if (token == QXmlStreamReader::EndElement) {
            childCounts.removeLast();
            if (!path.isEmpty() && !childCounts.isEmpty())
                path.removeLast();
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return paths;
}

std::optional<BookViewLocation> BookLocator::locate(const QString &path,
                                                    const QString &fragment) const
{
    // A target given as a CFI names its place in the publication itself.
    if (path.isEmpty() && fragment.startsWith(QLatin1String("epubcfi("))) {
        auto location = BookViewLocation::fromCfi(fragment);
        if (!location || !location->cfi() || location->cfi()->spineIndex() < 0
            || location->cfi()->spineIndex() >= m_fixedLayout.size())
            return std::nullopt;
        return location;
    }
    const int index = spineIndexOf(path);
    if (index < 0)
        return std::nullopt;
    const auto spine = m_book->spine();
    EpubCfi cfi = EpubCfi::forSpineItem(index, spine[index].itemrefId);
    if (!fragment.isEmpty()) {
        auto it = m_paths.find(path);
        if (it == m_paths.end()) {
            const auto data = m_book->readFile(path);
            auto parsed = data ? elementPaths(*data) : std::nullopt;
            it = m_paths.insert(path, parsed.value_or(QHash<QString, QList<EpubCfi::Step>>()));
        }
        const auto steps = it->constFind(fragment);
        if (steps != it->constEnd())
            cfi = cfi.inDocument(*steps);
    }
    return BookViewLocation::fromEpubCfi(cfi);
}

const QList<BookLocator::Entry> &BookLocator::entries(QList<Entry> &cache, bool &built,
                                                      const QList<BookTarget> &targets) const
{
    if (!built) {
        built = true;
        for (const BookTarget &target : targets) {
            if (auto location = locate(target.path, target.fragment))
                cache.append({ *location, target.text });
        }
        std::stable_sort(cache.begin(), cache.end(), [](const Entry &a, const Entry &b) {
            return a.location.compare(b.location) == BookViewLocation::Comparison::before;
        });
    }
    return cache;
}

QString BookLocator::lookup(const QList<Entry> &entries, const BookViewLocation &location) const
{
    // A fixed-layout page is read whole: what begins anywhere on it counts,
    // so its place is the start of the next spine item, not included.
    const auto &cfi = location.cfi();
    if (cfi && cfi->steps().isEmpty() && m_fixedLayout.value(cfi->spineIndex(), false)) {
        const BookViewLocation next
            = BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(cfi->spineIndex() + 1, {}));
        auto it = std::lower_bound(
            entries.begin(), entries.end(), next, [](const Entry &e, const BookViewLocation &l) {
                return e.location.compare(l) == BookViewLocation::Comparison::before;
            });
        return it == entries.begin() ? QString() : std::prev(it)->text;
    }
    // The last entry that does not lie after the location.
    auto it = std::upper_bound(
        entries.begin(), entries.end(), location, [](const BookViewLocation &l, const Entry &e) {
            return l.compare(e.location) == BookViewLocation::Comparison::before;
        });
    if (it == entries.begin())
        return {};
    return std::prev(it)->text;
}

QString BookLocator::pageLabel(const BookViewLocation &location) const
{
    return lookup(entries(m_pages, m_pagesBuilt, m_book->pageList()), location);
}

QString BookLocator::chapterTitle(const BookViewLocation &location) const
{
    return lookup(entries(m_chapters, m_chaptersBuilt, m_book->contents()), location);
}

std::optional<BookViewLocation> BookLocator::locationOfPageLabel(const QString &label) const
{
    for (const Entry &entry : entries(m_pages, m_pagesBuilt, m_book->pageList())) {
        if (entry.text == label)
            return entry.location;
    }
    return std::nullopt;
}

} // namespace tessellor
