/*
 * Picks the section to make ahead: the next one first, then the book's end, with -1 or an empty
 * Want for none.
 */
#include "tessellor/bookview/epub/AheadPolicy.h"

namespace tessellor {

int AheadPolicy::next(const Shown &shown, const Next &next, bool atTheEnd)
{
    if (!shown.settled || !shown.turnsByPage || (atTheEnd && !shown.atEnd) || next.section < 0)
        return -1;
    return next.turnsByPage ? next.section : -1;
}

int AheadPolicy::end(const Shown &shown, const End &end)
{
    // An end inside the shown section needs no making ahead.
    if (!shown.settled || end.failed || end.section < 0 || end.section == shown.section || end.fixedLayout
        || !end.formulas)
        return -1;
    return shown.turnsByPage && end.showsAsShown ? end.section : -1;
}

AheadPolicy::Want AheadPolicy::want(const Shown &shown, const Next &nextSection, const End &endPlace,
                                    const Held &held)
{
    if (const int section = next(shown, nextSection); section >= 0)
        return { section, false };
    // Waiving the at-end condition keeps a next section already held ahead of the end place: held
    // 5 and next 5 give { 5, false } although the shown section is not at its end.
    if (held.section >= 0 && !held.end && held.section == next(shown, nextSection, false))
        return { held.section, false };
    if (const int section = end(shown, endPlace); section >= 0)
        return { section, true };
    return {};
}

} // namespace tessellor
