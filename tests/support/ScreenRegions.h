// Where something is on a picture of the screen, as a person points at "the
// red cover" or "the blue covers": the regions whose pixels pass a test.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace testsupport {

// How many pixels of `image`, sampled every second pixel of every second
// line, are within `tolerance` of `colour` in each channel: a mark of one
// colour on a page, counted to tell that page is on the screen.
inline int pixelsOfColour(const QImage &image, const QColor &colour, int tolerance = 8)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += 2) {
            const QRgb pixel = line[x];
            if (std::abs(qRed(pixel) - colour.red()) < tolerance && std::abs(qGreen(pixel) - colour.green()) < tolerance
                && std::abs(qBlue(pixel) - colour.blue()) < tolerance)
                ++count;
        }
    }
    return count;
}

// The share of the pixels of `rect` (those inside `image`) within 12 of
// `colour` in each channel: how much of a rectangle shows a colour.
inline double colourShare(const QImage &image, const QRect &rect, const QColor &colour)
{
    int hits = 0;
    int all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12
                && std::abs(c.blue() - colour.blue()) < 12)
                ++hits;
        }
    }
    return all ? double(hits) / all : 0.0;
}

// The regions of `image` within `within` whose pixels pass `match`, found on
// a grid of sample points `step` pixels apart (neighbouring points belong to
// one region), each at least `minimum` large; in reading order: rows from the
// top (regions whose tops lie within `rowSlack` pixels share a row), each row
// from the left.
inline QList<QRect> regionsOf(const QImage &image, const QRect &within,
                              const std::function<bool(const QColor &)> &match, const QSize &minimum,
                              int step = 4, int rowSlack = 40)
{
    const QRect area = within.intersected(image.rect());
    const int columns = area.width() / step;
    const int rows = area.height() / step;
    if (columns <= 0 || rows <= 0)
        return {};
    std::vector<char> hit(size_t(columns) * size_t(rows), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            hit[size_t(r) * size_t(columns) + size_t(c)]
                = match(image.pixelColor(area.x() + c * step, area.y() + r * step)) ? 1 : 0;
    std::vector<char> seen(hit.size(), 0);
    QList<QRect> found;
    std::vector<std::pair<int, int>> stack;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t start = size_t(r) * size_t(columns) + size_t(c);
            if (!hit[start] || seen[start])
                continue;
            int left = c, right = c, top = r, bottom = r;
            seen[start] = 1;
            stack.assign(1, {r, c});
            while (!stack.empty()) {
                const auto [y, x] = stack.back();
                stack.pop_back();
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                const std::pair<int, int> around[] = {{y - 1, x}, {y + 1, x}, {y, x - 1}, {y, x + 1}};
                for (const auto &[ny, nx] : around) {
                    if (ny < 0 || nx < 0 || ny >= rows || nx >= columns)
                        continue;
                    const size_t next = size_t(ny) * size_t(columns) + size_t(nx);
                    if (hit[next] && !seen[next]) {
                        seen[next] = 1;
                        stack.push_back({ny, nx});
                    }
                }
            }
            const QRect region(area.x() + left * step, area.y() + top * step, (right - left + 1) * step,
                               (bottom - top + 1) * step);
            if (region.width() >= minimum.width() && region.height() >= minimum.height())
                found << region;
        }
    }
    std::sort(found.begin(), found.end(), [rowSlack](const QRect &a, const QRect &b) {
        if (std::abs(a.top() - b.top()) > rowSlack)
            return a.top() < b.top();
        return a.left() < b.left();
    });
    return found;
}

} // namespace testsupport
