#pragma once

#include "tessellor/bookview/BookViewSource.h"

#include <QList>

namespace tessellor {

// The units a reader turns through: each reflowable section is one (its pages
// are the page script's), each fixed-layout page one, or two fixed-layout
// pages side by side as a spread. A file the spine names again (a later
// reference to it, through a fragment) is no unit of its own: it shows as
// the unit of its first reference, which a turn passes once. Spreads follow the package: a page that
// asks for a side starts or ends a spread, a page that asks for the centre or
// allows no spread stands alone; the first page of a spread stands on the
// left, or on the right in a book that reads from right to left.
class BookSpreads
{
public:
    struct Unit
    {
        QList<int> sections; // spine indices in reading order, one or two
        int left = -1; // the page on the left half, -1 for none
        int right = -1; // the page on the right half, -1 for none
        bool fixed = false; // fixed-layout pages; else one reflowable section
        bool linear = true; // part of the reading order a page turn follows

        bool isSpread() const { return left >= 0 || right >= 0; } // else one page, centred
        int first() const { return sections.first(); }
    };

    BookSpreads() = default;
    // `readerWantsSpreads`: the reader's choice, for pages that leave it to
    // the reader; `landscape`: the view is wider than tall.
    BookSpreads(const QList<BookSpineItem> &spine, bool rightToLeft, bool readerWantsSpreads,
                bool landscape);

    const QList<Unit> &units() const { return m_units; }
    const Unit &unit(int index) const { return m_units.at(index); }
    int size() const { return int(m_units.size()); }
    // The unit that shows a spine item; -1 for none.
    int unitOf(int section) const { return m_unitOf.value(section, -1); }
    // The next linear unit from `from` in `direction` (+1, -1); -1 for none.
    int nextReadable(int from, int direction) const;

private:
    QList<Unit> m_units;
    QList<int> m_unitOf;
};

} // namespace tessellor
