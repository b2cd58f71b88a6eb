#pragma once

#include <QColor>

#include <cstdint>

namespace pagemoor {

// A ramp of ten colours of the colour system, lightest (hex1) to darkest
// (hex10), each 0xRRGGBB.
struct Palette
{
    std::uint32_t hex1 = 0, hex2 = 0, hex3 = 0, hex4 = 0, hex5 = 0;
    std::uint32_t hex6 = 0, hex7 = 0, hex8 = 0, hex9 = 0, hex10 = 0;

    // Step 1..10 of the ramp; 0 outside that range.
    constexpr std::uint32_t step(int k) const
    {
        switch (k) {
        case 1: return hex1;
        case 2: return hex2;
        case 3: return hex3;
        case 4: return hex4;
        case 5: return hex5;
        case 6: return hex6;
        case 7: return hex7;
        case 8: return hex8;
        case 9: return hex9;
        case 10: return hex10;
        default: return 0;
        }
    }
    QColor color(int k) const { return QColor::fromRgb(QRgb(step(k))); }

    friend constexpr bool operator==(const Palette &, const Palette &) = default;

    static const Palette cobalt, red, sky, gold, amber, green, purple, violet, orange, ocean, magic,
        pink, mint, olive, teal, lilac, coral, cloud, frost, slate, crimson, alert, gray;
};

} // namespace pagemoor
