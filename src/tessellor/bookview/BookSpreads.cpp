/*
 * Groups the spine into units in one pass, then steps between the linear ones. The constructor
 * fills two lists together: the units, and for every spine index the unit that shows it. Pairing
 * depends on the view's shape and the reader's choice as passed in, so a change in either takes a
 * new object.
 */
#include "tessellor/bookview/BookSpreads.h"

#include <QHash>

namespace tessellor {

namespace {

bool spreadAllowed(BookSpread spread, bool readerWantsSpreads, bool landscape)
{
    switch (spread) {
    case BookSpread::none:
        return false;
    case BookSpread::landscape:
        return landscape;
    case BookSpread::both:
        return true;
    case BookSpread::automatic:
        return readerWantsSpreads;
    }
    return false;
}

} // namespace

BookSpreads::BookSpreads(const QList<BookSpineItem> &spine, bool rightToLeft,
                         bool readerWantsSpreads, bool landscape)
{
    // The side the first page of a spread takes, and the side of the second.
    const BookPageSide firstSide = rightToLeft ? BookPageSide::right : BookPageSide::left;
    const BookPageSide secondSide = rightToLeft ? BookPageSide::left : BookPageSide::right;
    auto place = [](Unit &unit, int section, BookPageSide side) {
        (side == BookPageSide::left ? unit.left : unit.right) = section;
        unit.sections.append(section);
    };
    int open = -1; // a spread with only its first page so far
    m_unitOf.resize(spine.size());
    QHash<QString, int> first; // the first spine index naming each file
    for (int i = 0; i < spine.size(); ++i) {
        const BookSpineItem &item = spine[i];
        // The open spread stays open across a repeated file: in a spine of A, A, B, page B can
        // still join A.
        if (const auto named = first.constFind(item.path); named != first.cend()) {
            m_unitOf[i] = m_unitOf[*named];
            continue;
        }
        first.insert(item.path, i);
        const bool paired = item.fixedLayout && item.linear && item.pageSide != BookPageSide::center
            && spreadAllowed(item.spread, readerWantsSpreads, landscape);
        if (!paired) {
            // A later page must not join a spread across this unit.
            open = -1;
            m_units.append(Unit { { i }, -1, -1, item.fixedLayout, item.linear });
            m_unitOf[i] = int(m_units.size()) - 1;
            continue;
        }
        // A page that asks for the first side starts a new spread even while one is open: read
        // left to right, pages asking for left, left, right give units {0} and {1, 2}.
        if (open >= 0 && item.pageSide != firstSide) {
            place(m_units[open], i, secondSide);
            m_unitOf[i] = open;
            open = -1;
            continue;
        }
        Unit unit;
        unit.fixed = true;
        place(unit, i, item.pageSide == secondSide ? secondSide : firstSide);
        m_units.append(unit);
        m_unitOf[i] = int(m_units.size()) - 1;
        // A page on the second side completes its spread by itself.
        open = item.pageSide == secondSide ? -1 : int(m_units.size()) - 1;
    }
}

// `from` itself is not tested, so -1 with +1 finds the first linear unit. `direction` must not be
// 0, or the index would never move.
int BookSpreads::nextReadable(int from, int direction) const
{
    for (int i = from + direction; i >= 0 && i < m_units.size(); i += direction) {
        if (m_units[i].linear)
            return i;
    }
    return -1;
}

} // namespace tessellor
