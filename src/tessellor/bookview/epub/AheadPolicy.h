#pragma once

namespace tessellor {

// What the book view makes ahead, in the one page it keeps under the shown
// one: the next section, so that the turn from the shown page's last page
// raises it, or else End's place, so that the jump there raises it. Made
// only between sections that show the same way and turn a page (or a
// screen) at a time: fixed-layout pages load, and scrolling on from section
// to section has the sections before and after in the page.
struct AheadPolicy
{
    // The shown page.
    struct Shown
    {
        int section = -1;
        // Shown as laid out and at rest: the reader wants pages made ahead,
        // no load is under way, the page answers and its newest report is of
        // the newest move, and it shows a reflowable section (no failure).
        bool settled = false;
        bool turnsByPage = false; // in pages, or scrolled a screen a turn
        bool atEnd = false;       // on the section's last page
    };
    // The section after the shown one: none at the book's end; fixed-layout
    // pages count as none.
    struct Next
    {
        int section = -1;
        bool turnsByPage = false;
    };
    // End's place, as the reader reckons it.
    struct End
    {
        int section = -1; // none while unknown
        bool fixedLayout = false;
        // Its package says it holds MathML: only a section of formulas is
        // made ahead for End (its far jump waits for MathJax's start and its
        // first typeset; a section of text shows well within a jump's time).
        bool formulas = false;
        bool showsAsShown = false; // laid out as the shown section is
        bool failed = false;       // could not be made ahead before
    };
    // What the page made ahead holds now.
    struct Held
    {
        int section = -1;
        bool end = false; // End's place, not the next section's start
    };
    struct Want
    {
        int section = -1; // none
        bool end = false;
        bool operator==(const Want &) const = default;
    };

    // The next section, when it is one to make ahead: from the shown page's
    // last page (`atTheEnd`), or from anywhere in the section.
    static int next(const Shown &shown, const Next &next, bool atTheEnd = true);
    // End's section, when its place is one to make ahead from the shown page.
    static int end(const Shown &shown, const End &end);
    // One page is made ahead: the next section from the shown page's last
    // page, as the turn wants it (and it stays made while the reader scrolls
    // about the section's end); else End's place.
    static Want want(const Shown &shown, const Next &next, const End &end, const Held &held);
};

} // namespace tessellor
