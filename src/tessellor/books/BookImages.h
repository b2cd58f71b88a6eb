// Decoding the pictures a book brings (its cover, its figures) with bounds:
// raster images within a pixel budget, scaled while they are decoded where
// the format allows it; drawings only with what they hold themselves.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace tessellor::bookimages {

// Images whose format cannot be decoded at a smaller size are decoded whole
// only up to this many pixels; those that can, up to `maxScaledPixels`.
constexpr qint64 maxPixels = 40'000'000;
constexpr qint64 maxScaledPixels = 400'000'000;
// No single decode allocates more than this (MiB).
constexpr int allocationLimitMiB = 192;
// An image file larger than this is not read at all.
constexpr qint64 maxFileBytes = 32LL * 1024 * 1024;

// A raster image scaled down to fit `maxSize`; null for a drawing, a damaged
// image or one over the budget.
QImage decodeRaster(const QByteArray &bytes, QSize maxSize);

bool isSvg(const QByteArray &bytes);

// Whether a raster image can be decoded whole, at its own size, within the
// budget (`maxPixels` and the allocation limit): then it is shown as the
// book holds it.
bool decodesWhole(const QByteArray &bytes);
// The raster image at its own size; null when it does not decode within the budget.
QImage decodeWhole(const QByteArray &bytes);

// A first picture of a large photograph, quick to make: the image at about
// the size it is shown (within `shown`, its proportions kept), decoded at
// that size by a decoder that scales as it reads (JPEG's, to a half, a
// quarter or an eighth of its pixels), with the size of the whole. Null when
// the image decodes whole within `shown` already, is not such a photograph
// or is over the budget: then the whole is decoded at once.
struct ScreenImage
{
    QImage image;
    QSize wholeSize;
};
ScreenImage decodeForScreen(const QByteArray &bytes, QSize shown);

// The drawing rewritten so that it refers to nothing outside itself: an
// image element's reference is replaced by the picture `readImage` gives for
// it (as PNG data, within `maxSize`), and every other reference that is not
// to a place in the drawing itself is dropped. Empty when it does not parse.
using ImageLookup = std::function<std::optional<QByteArray>(const QString &href)>;
QByteArray selfContainedSvg(const QByteArray &svg, const ImageLookup &readImage, QSize maxSize = QSize(2048, 2048));

// The drawing rendered to fit `maxSize` (it must already be self-contained).
QImage renderSvg(const QByteArray &svg, QSize maxSize);

} // namespace tessellor::bookimages
