// How well a person can tell what is on the screen from what is behind it,
// measured on a picture of it (a widget's grab, or the X screen of an
// end-to-end test) as contrast ratios of relative luminance (WCAG 2): 1 for
// the same colour, 21 for black on white. Text wants at least 4.5:1 against
// its background, a control (its edge, track, glyph or focus indicator) 3:1
// against what surrounds it.
//
//   const QImage shot = panel->grab().toImage();
//   EXPECT_GE(testsupport::textContrast(shot, label->geometry()).ratio, testsupport::textMinimum);
//   EXPECT_GE(testsupport::controlContrast(shot, track).ratio, testsupport::controlMinimum);
//
// Each measure gives the two colours it compared, so a failure names them.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace testsupport {

constexpr double textMinimum = 4.5;
constexpr double controlMinimum = 3.0;
// What cannot act now may stand out less (the standard leaves it out), but
// it still shows: a dimmed title or picture, never one lost in its ground.
constexpr double inactiveMinimum = 1.5;

// The relative luminance of an opaque colour, 0 (black) to 1 (white).
inline double relativeLuminance(const QColor &colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Two colours seen side by side and their contrast ratio.
struct Contrast
{
    QColor foreground;
    QColor background;
    double ratio = 1.0;
    // The pixels the foreground was read from.
    int pixels = 0;
};

inline std::ostream &operator<<(std::ostream &out, const Contrast &c)
{
    return out << c.foreground.name().toStdString() << " on " << c.background.name().toStdString() << " "
               << std::round(c.ratio * 100) / 100 << ":1 (" << c.pixels << " px)";
}

namespace detail {

// The colour most pixels of `image` within `rect` show, those `skip` passes
// left out: what lies behind.
inline QColor commonColour(const QImage &image, const QRect &rect,
                           const std::function<bool(int, int)> &skip = {})
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!skip || !skip(x, y))
                ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0xff000000u;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

// Of the pixels of `rect`, the one that stands out most against `behind`
// while `least` pixels at least stand out as much: a stroke's core rather
// than one stray pixel.
inline Contrast strongestAgainst(const QImage &image, const QRect &rect, const QColor &behind, int least)
{
    std::vector<std::pair<double, QRgb>> seen;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000u;
            seen.emplace_back(contrastRatio(QColor::fromRgb(pixel), behind), pixel);
        }
    Contrast result;
    result.background = behind;
    result.foreground = behind;
    if (seen.empty())
        return result;
    const size_t at = std::min(seen.size(), size_t(std::max(1, least))) - 1;
    std::nth_element(seen.begin(), seen.begin() + long(at), seen.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    result.ratio = seen[at].first;
    result.foreground = QColor::fromRgb(seen[at].second);
    result.pixels = int(at) + 1;
    return result;
}

} // namespace detail

// A text within `area` against its background: the colour most of the area
// shows is the background; the text's colour is that of its strokes' cores,
// the `least` pixels that stand out most (anti-aliased edges stand out less).
// Give the area of the one text, without other texts or pictures.
inline Contrast textContrast(const QImage &image, const QRect &area, int least = 2)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    return detail::strongestAgainst(rgb, area, detail::commonColour(rgb, area), least);
}

// A control (or its part: a track, a chevron, an outline) drawn within
// `control` against what surrounds it: the colour most pixels of a band
// `band` pixels wide around it show. The control's colour is that of the
// `least` pixels that stand out most against it, by default a tenth of the
// control's edge (the length of a 1-pixel outline around it): enough to be
// the control rather than a speck. Give the rectangle the control draws in,
// without other controls near its edge.
inline Contrast controlContrast(const QImage &image, const QRect &control, int band = 3, int least = 0)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect outer = control.adjusted(-band, -band, band, band);
    const QColor around
        = detail::commonColour(rgb, outer, [&control](int x, int y) { return control.contains(x, y); });
    if (least <= 0)
        least = std::max(4, (control.width() + control.height()) / 5);
    return detail::strongestAgainst(rgb, control, around, least);
}

// What keyboard focus changes about a control, from a picture without it
// (`unfocused`) to one with it (`focused`), both of the same place: every
// pixel of `control` and of a band `band` pixels wide around it (a ring may
// be drawn outside) compared with itself. The ratio is the change that
// `least` pixels reach, by default as many as half the control's edge (a
// 1-pixel outline around half of it, or a 2-pixel one along a quarter); a
// visible focus changes them by 3:1.
inline Contrast focusChange(const QImage &unfocused, const QImage &focused, const QRect &control, int band = 4,
                            int least = 0)
{
    const QImage before = unfocused.convertToFormat(QImage::Format_RGB32);
    const QImage after = focused.convertToFormat(QImage::Format_RGB32);
    const QRect area = control.adjusted(-band, -band, band, band).intersected(before.rect()).intersected(after.rect());
    if (least <= 0)
        least = std::max(4, control.width() + control.height());
    std::vector<std::pair<double, QPoint>> changes;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changes.emplace_back(contrastRatio(before.pixelColor(x, y), after.pixelColor(x, y)), QPoint(x, y));
    Contrast result;
    if (changes.empty())
        return result;
    const size_t at = std::min(changes.size(), size_t(least)) - 1;
    std::nth_element(changes.begin(), changes.begin() + long(at), changes.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    const QPoint where = changes[at].second;
    result.ratio = changes[at].first;
    result.foreground = after.pixelColor(where);
    result.background = before.pixelColor(where);
    result.pixels = int(at) + 1;
    return result;
}

} // namespace testsupport
