#include "tessellor/bookview/epub/SectionPlaces.h"

#include <algorithm>

namespace tessellor::sectionplaces {

BookViewLocation start(const QList<BookSpineItem> &spine, int section)
{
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
        if (index <= 0)
            return std::nullopt;
        steps.append({ index, step.value("id").toString() });
    }
    const bool inText = !steps.isEmpty() && steps.last().index % 2 == 1;
    const int offset = inText ? std::max(map.value("offset").toInt(), 0) : -1;
    return BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(section, spine[section].itemrefId).inDocument(steps, offset));
}

} // namespace tessellor::sectionplaces
