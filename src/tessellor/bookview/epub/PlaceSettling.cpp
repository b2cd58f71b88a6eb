#include "tessellor/bookview/epub/PlaceSettling.h"

namespace tessellor {

using Comparison = BookViewLocation::Comparison;

void PlaceSettling::begin(const BookViewLocation &place)
{
    m_place = place;
    m_landing.reset();
    m_clock.invalidate();
    m_corrections = 0;
}

void PlaceSettling::beginLanded(const BookViewLocation &place, const std::optional<BookViewLocation> &landing)
{
    m_place = place;
    m_landing = landing;
    m_clock.start();
    m_corrections = 0;
}

void PlaceSettling::moveTo(const BookViewLocation &place)
{
    if (!m_place)
        return;
    m_place = place;
    m_landing.reset();
}

void PlaceSettling::end()
{
    m_place.reset();
    m_landing.reset();
}

std::optional<BookViewLocation> PlaceSettling::takeBack(const BookViewLocation &start,
                                                        const std::optional<BookViewLocation> &end, bool byTheReader)
{
    if (!m_place)
        return std::nullopt;
    const BookViewLocation place = *m_place;
    // The page settles from its first report on, however long its load took.
    if (!m_clock.isValid())
        m_clock.start();
    const bool settling = !byTheReader && m_clock.elapsed() < settleMs && m_corrections < maxCorrections;
    if (!settling) {
        this->end();
        return std::nullopt;
    }
    if (!m_landing) {
        m_landing = start;
        return std::nullopt;
    }
    if (start.compare(*m_landing) == Comparison::same)
        return std::nullopt;
    const bool pastIt = place.compare(start) == Comparison::before;
    const bool shortOfIt = end && place.compare(*end) == Comparison::after;
    if (pastIt || shortOfIt) {
        ++m_corrections;
        // The page's report of going back tells where the place lands now.
        m_landing.reset();
        return place;
    }
    // Moved, yet still showing the place: where it shows now counts.
    m_landing = start;
    return std::nullopt;
}

} // namespace tessellor
