/*
 * Works out which fixed-layout pages are shown together and writes the commands that open and lay
 * them out. The spreads are built once from the spine and replaced only when rebuild() finds other
 * units. A fit or a zoom goes out in layoutCommand(), on which openCommand() builds; the scales
 * really shown come back through takeScale().
 */
#include "tessellor/bookview/epub/FixedLayoutPages.h"

#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/PageState.h"

#include <QUrl>

#include <algorithm>

namespace tessellor {

FixedLayoutPages::FixedLayoutPages(const QList<BookSpineItem> &spine, bool rightToLeft)
    : m_spine(spine), m_rightToLeft(rightToLeft)
{
    for (const BookSpineItem &item : m_spine) {
        m_any = m_any || item.fixedLayout;
        m_readerChoosesSpreads = m_readerChoosesSpreads || (item.fixedLayout && item.spread == BookSpread::automatic);
    }
    // The test of m_any is needed for an empty spine, where std::all_of alone would give true.
    m_all = m_any
        && std::all_of(m_spine.cbegin(), m_spine.cend(), [](const BookSpineItem &item) { return item.fixedLayout; });
    m_spreads = BookSpreads(m_spine, m_rightToLeft, false, false);
}

bool FixedLayoutPages::rebuild(bool facing, bool landscape)
{
    BookSpreads spreads(m_spine, m_rightToLeft, facing, landscape);
    // Equal counts are checked first so that one index fits both lists. When each unit has the
    // same sections the old spreads stay and the caller hears false.
    if (spreads.units().size() == m_spreads.units().size()) {
        bool same = true;
        for (int i = 0; same && i < spreads.size(); ++i)
            same = spreads.unit(i).sections == m_spreads.unit(i).sections;
        if (same)
            return false;
    }
    m_spreads = std::move(spreads);
    return true;
}

void FixedLayoutPages::zoom(double scale)
{
    m_fit = Fit::none;
    // Kept within the limits: 6.0 becomes 4.0 and 0.1 becomes 0.25.
    m_zoom = std::clamp(scale, minScale, maxScale);
}

bool FixedLayoutPages::takeScale(const PageState &state)
{
    // Compared before the new values are stored, or no change would ever be seen.
    const bool changed = !qFuzzyCompare(state.scale, m_scale) || !qFuzzyCompare(state.fitScale, m_fitScale);
    m_scale = state.scale;
    m_fitScale = state.fitScale;
    return changed;
}

QList<int> FixedLayoutPages::pagesOf(int unitIndex) const
{
    const BookSpreads::Unit &unit = m_spreads.unit(unitIndex);
    if (!unit.isSpread())
        return unit.sections;
    QList<int> pages;
    // A side without a page is negative and left out: left -1 and right 0 give { 0 }.
    for (int page : { unit.left, unit.right }) {
        if (page >= 0)
            pages.append(page);
    }
    return pages;
}

QVariantMap FixedLayoutPages::layoutCommand(const Look &look) const
{
    // Indexed by the value of Fit, so the names must keep the order of that enum.
    static const char *const fits[] = { "page", "width", "height", "none" };
    // The reader's zoom is sent only with Fit::none; under a fit the scale is 0.0, whatever m_zoom
    // still holds.
    return { { "type", pagecommand::pagesLayout },
             { "fit", fits[int(m_fit)] },
             { "scale", m_fit == Fit::none ? m_zoom : 0.0 },
             { "background", look.background.name() },
             { "hideScrollers",
               QVariantMap { { "vertical", look.hideVertical }, { "horizontal", look.hideHorizontal } } } };
}

QVariantMap FixedLayoutPages::openCommand(int unitIndex, const Look &look, const QString &search,
                                          const QColor &markColour, bool trace) const
{
    const BookSpreads::Unit &unit = m_spreads.unit(unitIndex);
    QVariantList pages;
    for (int section : unit.sections) {
        // A section on neither side of the unit is centred.
        const QString side = section == unit.left ? QStringLiteral("left")
            : section == unit.right               ? QStringLiteral("right")
                                                  : QStringLiteral("center");
        pages.append(QVariantMap { { "index", section },
                                   { "url", BookScheme::bookUrl(m_spine[section].path).toString(QUrl::FullyEncoded) },
                                   { "side", side } });
    }
    QVariantMap command = layoutCommand(look);
    // Replaces the type layoutCommand() put in; the fit, scale, background and scrollers stay.
    command.insert("type", pagecommand::openPages);
    command.insert("serial", m_serial);
    command.insert("spread", unit.isSpread());
    command.insert("pages", pages);
    command.insert("search", search);
    command.insert("trace", trace);
    command.insert("markColour", markColour.name());
    return command;
}

} // namespace tessellor
