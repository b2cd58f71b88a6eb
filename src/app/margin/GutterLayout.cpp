/*
 * Gives the margin's buttons and cards their frames, and works out how much taller than the text
 * the margin must become. Page bands set each entry's page-relative position; layoutButtons then
 * runs each page's keys through placeButtons, which moves clashing ones down, and compactButtons,
 * which pulls them back into free room. What still does not fit pushes the later pages down.
 * Without bands, or with two bottom pages, all keys form one flow. gutterY and contentScroll read
 * the bands the last layout left, so they follow it.
 */
#include "app/margin/GutterLayout.h"

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {

// Halves away from zero, as the layout rounds.
double rounded(double value)
{
    return std::round(value);
}

// One slot of a page's column while it is compacted: a button with its card, or free room between
// them. Only a gap uses `adjust`, for the height taken from it.
struct LayoutItem
{
    double top = 0;
    double height = 0;
    double adjust = 0;
    std::optional<ButtonMapKey> key; // none: a gap
};

} // namespace

// Null for a key without an entry. The pointer leads into the hash, so it holds only until the
// next insert or remove.
GutterLayout::Entry *GutterLayout::entry(const ButtonMapKey &key)
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found.value();
}

void GutterLayout::setNativeContentHeight(double height)
{
    // A height the reader could not measure leaves the last one standing.
    if (std::isfinite(height) && height >= 0)
        m_nativeContentHeight = height;
}

// Right to left, the button is measured from the right edge: with m_maxX at 300 it starts at 300 -
// 22 - 36 = 242. The expanded margin does not add m_minX.
QRectF GutterLayout::buttonOrigin(double y) const
{
    double x = 0;
    if (m_rightToLeft)
        x = rounded(m_maxX - buttonLeading - buttonSize);
    else
        x = m_expanded ? buttonLeading : rounded(m_minX + buttonLeading);
    return QRectF(x, rounded(y), buttonSize, buttonSize);
}

// With two such pages the bands are not used for placing or mapping: anchors stay absolute and
// scroll positions pass through unchanged.
bool GutterLayout::hasTwoBottomPages() const
{
    return m_separators.size() == 2
        && std::all_of(m_separators.cbegin(), m_separators.cend(),
                       [](const auto &page) { return page.second.poi.bottomPage; });
}

// Replaces the whole set, so a page that is no longer reported loses its band. Heights go back to
// the page's own, undoing earlier stretching, and the relative positions are renewed because they
// are measured from the band tops.
void GutterLayout::updatePageSeparators(const QList<GutterPageBoundary> &boundaries)
{
    std::map<qint32, Separator> kept;
    for (const GutterPageBoundary &boundary : boundaries) {
        // A page the reader could not measure takes no band.
        if (!std::isfinite(boundary.yLocation) || !std::isfinite(boundary.height) || boundary.height < 0)
            continue;
        const auto existing = m_separators.find(boundary.pageIndex);
        const double top = existing != m_separators.end() ? existing->second.gutterTop : boundary.yLocation;
        kept[boundary.pageIndex] = Separator { boundary, top, boundary.height };
    }
    m_separators = std::move(kept);
    updatePageRelativePositions();
}

// Must run again whenever anchors or bands change, as placeButtons reads only pageRelativeY.
// Practice questions are measured from page 0; an entry whose page has no band keeps its absolute
// anchor.
void GutterLayout::updatePageRelativePositions()
{
    const bool twoBottomPages = hasTwoBottomPages();
    for (Entry &entry : m_entries) {
        const auto separator = m_separators.find(entry.type == PoiType::drillwise ? 0 : entry.page);
        if (!twoBottomPages && separator != m_separators.end())
            entry.pageRelativeY = entry.anchorY - separator->second.poi.yLocation;
        else
            entry.pageRelativeY = entry.anchorY;
    }
}

// Without boundaries the known bands are used again, but the page-relative positions are not
// renewed.
void GutterLayout::layoutButtons(const std::optional<QList<GutterPageBoundary>> &boundaries)
{
    if (boundaries) {
        updatePageSeparators(*boundaries);
    } else {
        // The stretch of the last layout has to go first, or adding `extra` below would make the
        // page grow with every call.
        for (auto &[page, separator] : m_separators) {
            separator.gutterTop = separator.poi.yLocation;
            separator.gutterHeight = separator.poi.height;
        }
    }
    if (!m_separators.empty() && !hasTwoBottomPages()) {
        // Page by page: the margin grows by every page's overflow, the reader
        // by its bottom pages' only.
        m_adjustedContentHeight = m_nativeContentHeight;
        // The overflow of the pages so far. If page 0 needs 30 more, a page at 1000 in the text
        // starts at 1030 in the margin.
        double offset = 0;
        for (const auto &[page, keys] : m_pageGroups) {
            const auto found = m_separators.find(page);
            if (found == m_separators.end())
                continue;
            Separator &separator = found->second;
            const double top = separator.poi.yLocation + offset;
            const double extra = placeButtons(keys, true, top, separator.gutterHeight);
            separator.gutterTop = top;
            separator.gutterHeight += extra;
            offset += extra;
            if (separator.poi.bottomPage)
                m_adjustedContentHeight += extra;
        }
        m_gutterHeight = rounded(m_nativeContentHeight + offset);
        return;
    }
    // One flow over the whole content.
    std::vector<ButtonMapKey> keys;
    // Pages in ascending order, keys in the order they were added; that order decides which button
    // keeps its place.
    for (const auto &[page, group] : m_pageGroups)
        keys.insert(keys.end(), group.cbegin(), group.cend());
    const double extra = placeButtons(keys, false, 0, m_nativeContentHeight);
    m_adjustedContentHeight = m_nativeContentHeight + extra;
    m_gutterHeight = rounded(m_adjustedContentHeight);
}

// Uses the first page that ends below the position; one ending exactly there is passed over. A
// page at 1000, 800 high, that stands at 1050 and 900 high in the margin turns 1400 into 1050 +
// 900 * 400 / 800 = 1500.
double GutterLayout::gutterY(double contentScroll) const
{
    if (!std::isfinite(contentScroll) || hasTwoBottomPages())
        return contentScroll;
    for (const auto &[page, separator] : m_separators) {
        const GutterPageBoundary &band = separator.poi;
        if (!(band.height > 0) || band.yLocation + band.height <= contentScroll)
            continue;
        if (band.bottomPage)
            return contentScroll;
        return separator.gutterTop + separator.gutterHeight * (contentScroll - band.yLocation) / band.height;
    }
    return contentScroll;
}

// The inverse, choosing the page by its margin band: 1500 in the same example gives 450 / 900 *
// 800 + 1000 = 1400.
double GutterLayout::contentScroll(double gutterY) const
{
    if (!std::isfinite(gutterY) || hasTwoBottomPages())
        return gutterY;
    for (const auto &[page, separator] : m_separators) {
        if (!(separator.gutterHeight > 0) || separator.gutterTop + separator.gutterHeight <= gutterY)
            continue;
        if (separator.poi.bottomPage)
            return gutterY;
        return (gutterY - separator.gutterTop) / separator.gutterHeight * separator.poi.height + separator.poi.yLocation;
    }
    return gutterY;
}

// The area others must stay out of, including the spacing below; it reads the entry's frames, so
// placeButtons stores them before asking.
QRectF GutterLayout::occupied(const Entry &entry) const
{
    QRectF area(entry.buttonFrame.x(), entry.buttonFrame.y(), buttonSize, buttonSize + padding);
    if (m_expanded) {
        area = entry.cardFrame.united(entry.buttonFrame);
        area.setHeight(area.height() + padding);
    }
    return area;
}

double GutterLayout::placeButtons(const std::vector<ButtonMapKey> &keys, bool perPage, double top, double height)
{
    const double limit = top + height;
    double lowest = limit;
    std::vector<QRectF> placed;
    for (const ButtonMapKey &key : keys) {
        Entry *item = entry(key);
        if (!item || !std::isfinite(item->pageRelativeY))
            continue;
        QRectF button = buttonOrigin(std::max(0.0, top + item->pageRelativeY));
        const double cardHeight = std::isfinite(item->cardHeight) ? std::max(0.0, item->cardHeight) : 0.0;
        const double cardX = m_rightToLeft ? button.left() - noteLeading - m_noteWidth : button.right() + noteLeading;
        QRectF card(cardX, button.y(), m_noteWidth, cardHeight);
        item->buttonFrame = button;
        item->cardFrame = card;
        QRectF area = occupied(*item);
        // Buttons only move down: an earlier key keeps its place.
        for (auto other = placed.cbegin(); other != placed.cend();) {
            // Starts again from the first area, since the new place may hit one already checked.
            // It ends because each move goes further down. Two collapsed buttons at 100: the first
            // takes 100 to 141, the second moves to 146.
            if (other->intersects(area)) {
                const double y = other->bottom() + padding;
                button.moveTop(y);
                card.moveTop(y);
                area.moveTop(y);
                other = placed.cbegin();
                continue;
            }
            ++other;
        }
        placed.push_back(area);
        item->buttonFrame = button;
        item->cardFrame = card;
        lowest = std::max(lowest, area.bottom());
    }
    // `lowest` includes the spacing under the last button: at 780 on a page 800 high from 0 it
    // reaches 821, an overflow of 21.
    double overflow = std::max(0.0, lowest - limit);
    if (perPage && overflow > 0)
        overflow = compactButtons(keys, overflow, top);
    return overflow;
}

// Continuing that example, the gap above the button is 775 high and gives up 21, so the button
// rises to 759 and nothing is left over. Without gaps the overflow comes back unchanged.
double GutterLayout::compactButtons(const std::vector<ButtonMapKey> &keys, double overflow, double pageTop)
{
    std::vector<LayoutItem> items;
    for (const ButtonMapKey &key : keys) {
        const Entry *item = entry(key);
        if (!item)
            continue;
        const QRectF frame = m_expanded ? item->buttonFrame.united(item->cardFrame) : item->buttonFrame;
        items.push_back({ frame.top(), frame.height(), 0, key });
    }
    if (items.empty())
        return overflow;
    std::stable_sort(items.begin(), items.end(), [](const LayoutItem &a, const LayoutItem &b) { return a.top < b.top; });

    // The free room above the first button and between neighbours, each
    // keeping the spacing from what is above it.
    bool gaps = false;
    if (const double g = items.front().top - pageTop - padding; g > 0) {
        items.insert(items.begin(), LayoutItem { pageTop + padding, g, 0, std::nullopt });
        gaps = true;
    }
    for (size_t i = gaps ? 1 : 0; i + 1 < items.size(); ++i) {
        const LayoutItem &here = items[i];
        const double g = items[i + 1].top - (here.top + here.height) - padding;
        // Buttons pushed apart stand 10 from each other, so even they leave a gap of 5. The index
        // then steps over the new gap to the next button.
        if (g > 0) {
            items.insert(items.begin() + qsizetype(i) + 1, LayoutItem { here.top + here.height + padding, g, 0, std::nullopt });
            gaps = true;
            ++i;
        }
    }
    if (!gaps)
        return overflow;

    // From the bottom up, so that as few buttons as possible leave their text.
    for (auto it = items.rbegin(); it != items.rend() && overflow > 0; ++it) {
        if (it->key)
            continue;
        const double taken = std::min(overflow, it->height);
        it->height -= taken;
        it->adjust = taken;
        overflow -= taken;
    }
    // Going down, each button rises by everything taken from the gaps above it; those above the
    // first shrunken gap stay.
    double shift = 0;
    for (const LayoutItem &item : items) {
        if (!item.key) {
            shift += item.adjust;
            continue;
        }
        if (shift > 0) {
            Entry *moved = entry(*item.key);
            moved->buttonFrame.translate(0, -shift);
            moved->cardFrame.translate(0, -shift);
        }
    }
    return overflow;
}

} // namespace pagemoor
