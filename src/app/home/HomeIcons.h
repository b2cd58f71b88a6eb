#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace pagemoor::homeicons {

// The home screen's pictures by asset name, one-colour shapes of 70 by 70:
// "home_icon", "book_icon_new", "heart_icon" (the onboarding card's),
// "search_icon", "IconsKX Refreshsearch", "Explore", "account",
// "question circle", "chat", "sign_out", "IconsMiscellaneoustag",
// "read aloud", "highlighter", "iconAA", "3-dot_menu"; a null image for any
// other. "AppIcon" is the application's icon in its own colours.
QImage image(const QString &assetName);
// The picture drawn `side` pixels square in `color` (the application's icon untinted).
QImage drawn(const QString &assetName, int side, const QColor &color, qreal devicePixelRatio = 1.0);
// A square of `size` with the picture `iconSize` wide in its middle, on a
// filled circle 2 inside its edges when `drawCircle`: circle
// "PaletteBrandHomeIconBackground" and icon "PaletteBrandHomeIconColor" in
// the light appearance, the two swapped in the dark.
QImage inCircle(const QString &assetName, int size, int iconSize, bool drawCircle, qreal devicePixelRatio = 1.0);
// The pictures behind the banners and the practice-question card, drawn at
// `size`: "homepage-hero-store", "homepage-hero-explore", "drillwise",
// "drillwiseOverlay".
QImage picture(const QString &assetName, QSize size);
// The one-point lines between the sidebar's groups and beside the sidebar:
// a light grey, a dark grey in the dark appearance.
QColor dividerColor();

} // namespace pagemoor::homeicons
