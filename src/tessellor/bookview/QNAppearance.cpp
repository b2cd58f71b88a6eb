/*
 * Keeps colours by key and calls the handler only when a valid colour differs from the one stored.
 */
#include "tessellor/bookview/QNAppearance.h"

namespace tessellor {

QNAppearance::QNAppearance()
{
    m_colors.insert(searchMatch, QColor(QStringLiteral("#f4ed75")));
}

void QNAppearance::setColor(int key, const QColor &color)
{
    if (!color.isValid() || m_colors.value(key) == color)
        return;
    m_colors.insert(key, color);
    if (m_changed)
        m_changed();
}

} // namespace tessellor
