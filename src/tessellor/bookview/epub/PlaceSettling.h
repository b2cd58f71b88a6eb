#pragma once

#include "tessellor/bookview/BookViewLocation.h"

#include <QElapsedTimer>

#include <optional>

namespace tessellor {

// The place a section's load or a jump was asked to show, kept while the
// page settles. Content that comes late (fonts, pictures, formulas, a new
// layout) may move the page off it: while the page settles, it goes back
// there. The page's first report tells where the place lands (a page may
// start before or after a place that is no text: an empty mark, a picture);
// only a later report from somewhere else is a move to take back. The
// reader's own turn or scroll, the settling's time or its corrections end it.
class PlaceSettling
{
public:
    static constexpr int settleMs = 2000;
    static constexpr int maxCorrections = 3;

    // A load opens at `place`, which settles from the page's first report on.
    void begin(const BookViewLocation &place);
    // A page raised at `place` already shows it, at `landing`: it settles from now.
    void beginLanded(const BookViewLocation &place, const std::optional<BookViewLocation> &landing);
    // A place asked for while the page still settles is the one it settles
    // to: the page does not go back to where it opened.
    void moveTo(const BookViewLocation &place);
    void end();
    bool isSettling() const { return m_place.has_value(); }

    // The page reports it shows from `start` to `end` (none: to the
    // section's end), by the reader's own move or not: the place to go back
    // to, when the page moved off it.
    std::optional<BookViewLocation> takeBack(const BookViewLocation &start, const std::optional<BookViewLocation> &end,
                                             bool byTheReader);

private:
    std::optional<BookViewLocation> m_place;
    std::optional<BookViewLocation> m_landing; // where the page first showed it
    QElapsedTimer m_clock;
    int m_corrections = 0;
};

} // namespace tessellor
