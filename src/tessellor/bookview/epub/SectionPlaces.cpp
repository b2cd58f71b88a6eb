/*
 * Converts between a place in the book and the plain map of CFI steps and offset exchanged with
 * the page, and works out how far through the book a place lies. The functions keep no state, so
 * each result depends on the arguments alone.
 */
#include "tessellor/bookview/epub/SectionPlaces.h"

#include <algorithm>
#include <cmath>

namespace tessellor::sectionplaces {

BookViewLocation start(const QList<BookSpineItem> &spine, int section)
{
    // An index past either end takes the nearest section, which needs a spine of at least one
    // item.
    section = std::clamp(section, 0, int(spine.size()) - 1);
    return BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(section, spine[section].itemrefId));
}

QVariantMap target(const BookViewLocation &location)
{
    const auto &cfi = location.cfi();
    if (!cfi || cfi->steps().isEmpty())
        return { { "position", "start" } };
    QVariantList steps;
    for (const EpubCfi::Step &step : cfi->steps())
        steps.append(QVariantMap { { "index", step.index }, { "id", step.id } });
    return { { "steps", steps }, { "offset", cfi->offset() } };
}

std::optional<BookViewLocation> location(const QList<BookSpineItem> &spine, int section, const QVariantMap &map)
{
    if (map.isEmpty() || section < 0 || section >= spine.size())
        return std::nullopt;
    QList<EpubCfi::Step> steps;
    for (const QVariant &s : map.value("steps").toList()) {
        const QVariantMap step = s.toMap();
        const int index = step.value("index").toInt();
        // A missing or unreadable index reads as 0 and so refuses the whole place.
        if (index <= 0)
            return std::nullopt;
        steps.append({ index, step.value("id").toString() });
    }
    // Odd CFI steps name text, even ones elements: steps 4, 2, 1 keep an offset, steps 4, 2 get -1
    // instead.
    const bool inText = !steps.isEmpty() && steps.last().index % 2 == 1;
    const int offset = inText ? std::max(map.value("offset").toInt(), 0) : -1;
    return BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(section, spine[section].itemrefId).inDocument(steps, offset));
}

double shareOfBook(const QList<qint64> &sizes, int section, double along)
{
    if (sizes.isEmpty())
        return 0;
    section = std::clamp(section, 0, int(sizes.size()) - 1);
    along = std::isfinite(along) ? std::clamp(along, 0.0, 1.0) : 0.0;
    double before = 0;
    double total = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const double size = double(std::max<qint64>(sizes[i], 0));
        if (i < section)
            before += size;
        total += size;
    }
    if (total <= 0)
        return (section + along) / double(sizes.size());
    // With sizes 100 and 300, halfway through section 1 is (100 + 150) / 400 = 0.625.
    return std::clamp((before + along * double(std::max<qint64>(sizes[section], 0))) / total, 0.0, 1.0);
}

} // namespace tessellor::sectionplaces
