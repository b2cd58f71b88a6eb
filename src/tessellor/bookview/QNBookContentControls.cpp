/*
 * Holds the reader's layout choices and reports changes through one handler. Setters check or
 * clamp their input, edit a copy of the current values and pass it to apply, which stores it and
 * notifies only on a difference. Whether the reader chose pagination is kept apart from the
 * values, so a change in that alone must be reported separately.
 */
#include "tessellor/bookview/QNBookContentControls.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessellor {

QNBookContentControls::PageColors QNBookContentControls::pageColors(int mode)
{
    switch (mode) {
    case 1: return { "#2f2f38", "#e6e6ea", "#9ec3ff", true };
    case 2: return { "#e7dcd1", "#3b2f24", nullptr, false };
    case 3: return { "#d8e8f0", "#15262f", nullptr, false };
    default: return { "#ffffff", nullptr, nullptr, false };
    }
}

void QNBookContentControls::apply(const Values &values)
{
    if (values == m_values)
        return;
    m_values = values;
    // The values are stored first, so a handler that reads them back sees the new ones.
    if (m_changed)
        m_changed();
}

void QNBookContentControls::setFont(int font)
{
    if (font < 0 || font > 6)
        return;
    Values v = m_values;
    v.font = font;
    apply(v);
}

void QNBookContentControls::setMode(int mode)
{
    if (mode < 0 || mode > 3)
        return;
    Values v = m_values;
    v.mode = mode;
    apply(v);
}

void QNBookContentControls::setPageMargin(float margin)
{
    // NaN would pass both range comparisons, hence the finite test.
    if (!std::isfinite(margin) || margin < 0.0f || margin > 20.0f)
        return;
    Values v = m_values;
    v.pageMargin = margin;
    apply(v);
}

void QNBookContentControls::setLineHeight(float lineHeight)
{
    if (!std::isfinite(lineHeight) || lineHeight < 0.5f || lineHeight > 4.0f)
        return;
    Values v = m_values;
    v.lineHeight = lineHeight;
    apply(v);
}

void QNBookContentControls::setPaginatedView(bool paginated)
{
    Values v = m_values;
    v.paginated = paginated;
    // On a fresh object, setting false leaves the values equal but still notifies once; a second
    // false does nothing.
    const bool wasChosen = std::exchange(m_paginationChosen, true);
    if (!wasChosen && v == m_values && m_changed)
        m_changed(); // the same value, now the reader's, may override the book's flow
    else
        apply(v);
}

void QNBookContentControls::setAll(int font, float lineHeight, float pageMargin, int mode, bool paginated)
{
    // One layout pass for all five, instead of five.
    auto handler = std::exchange(m_changed, nullptr);
    const Values old = m_values;
    // Each setter rejects its own argument alone: font 9 with mode 1 changes just the mode.
    setFont(font);
    setLineHeight(lineHeight);
    setPageMargin(pageMargin);
    setMode(mode);
    setPaginatedView(paginated);
    // Must come before the test below, which would otherwise find no handler.
    m_changed = std::move(handler);
    if (!(m_values == old) && m_changed)
        m_changed();
}

void QNBookContentControls::setVerticalPageMargins(int top, int bottom)
{
    Values v = m_values;
    // Negative margins become 0 instead of being ignored.
    v.verticalMarginTop = std::max(top, 0);
    v.verticalMarginBottom = std::max(bottom, 0);
    apply(v);
}

void QNBookContentControls::setDisablePaginatedScroll(bool disabled)
{
    Values v = m_values;
    v.paginatedScrollDisabled = disabled;
    apply(v);
}

void QNBookContentControls::setPaginationColumnsMode(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    Values v = m_values;
    v.columnsMode = mode;
    apply(v);
}

void QNBookContentControls::resetAllToDefault()
{
    Values v;
    // The column mode survives a reset; the other values return to their defaults.
    v.columnsMode = m_values.columnsMode;
    const bool wasChosen = std::exchange(m_paginationChosen, false);
    if (wasChosen && v == m_values && m_changed)
        m_changed();
    else
        apply(v);
}

} // namespace tessellor
