#pragma once

#include <QString>

#include <optional>

namespace pagemoor {

// One link of the About window: its title and the line that explains it
// (shown as its tooltip and read out by assistive technology).
struct AboutItem
{
    QString title;
    QString detail;
    friend bool operator==(const AboutItem &, const AboutItem &) = default;
};

// The About window's links, by their position in it.
enum class AboutOptions { termsOfUse = 0, privacyPolicy = 1, cookiePolicy = 2, acknowledgements = 3 };

// The option at `raw`; none for any other value.
inline std::optional<AboutOptions> aboutOption(int raw)
{
    if (raw < int(AboutOptions::termsOfUse) || raw > int(AboutOptions::acknowledgements))
        return std::nullopt;
    return AboutOptions(raw);
}

} // namespace pagemoor
