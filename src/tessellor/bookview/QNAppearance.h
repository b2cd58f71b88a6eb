#pragma once

#include <QColor>
#include <QMap>

#include <functional>

namespace tessellor {

// Colours of the book view by key. Key 8 colours search matches; keys 4 and
// 5 are the page chrome's foreground colours.
class QNAppearance
{
public:
    enum Key { chromeForeground = 4, chromeAccent = 5, searchMatch = 8 };

    QNAppearance();

    void setColor(int key, const QColor &color);
    QColor color(int key) const { return m_colors.value(key); }
    bool hasColor(int key) const { return m_colors.contains(key); }
    const QMap<int, QColor> &colors() const { return m_colors; }

    // Called after each change, so the view can lay itself out again.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    QMap<int, QColor> m_colors;
    std::function<void()> m_changed;
};

} // namespace tessellor
