/*
 * Finds an image to show for a record by trying its sources in turn: its own raster bytes, then,
 * for an SVG record, the fallback bytes looked up in the cache, decoded as raster data and at last
 * rendered as SVG text. When these fail, the missing-image picture is returned. Only results made
 * from the fallback are cached, under the full fallback bytes, in one cache shared by all
 * handlers. It is used without a lock, so calls have to stay on one thread.
 */
#include "app/controls/images/QNImageHandler.h"

#include "app/controls/images/ImageDataRecord.h"
#include "app/controls/images/KitImages.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>

namespace pagemoor {

namespace {

// Cost in KiB: 64 MiB of decoded and rendered images.
constexpr int cacheKiB = 64 * 1024;

QCache<QByteArray, QImage> &imageCache()
{
    static QCache<QByteArray, QImage> cache(cacheKiB);
    return cache;
}

void remember(const QByteArray &key, const QImage &image)
{
    // The division gives 0 for images under 1 KiB, which would then not count towards the limit,
    // so the cost is at least 1. A 256 x 256 image at four bytes a pixel costs 256. QCache drops
    // an image that costs more than the whole limit at once; callers return their own copy and do
    // not rely on the entry.
    const int cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    imageCache().insert(key, new QImage(image), cost);
}

// Raster formats only: the SVG image plugin would render drawings with
// their external references.
QImage decodeRaster(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    // The format is empty when no image plugin recognises the bytes.
    if (format.isEmpty() || format.startsWith("svg"))
        return {};
    return reader.read();
}

} // namespace

QNImageHandler::QNImageHandler(QObject *parent) : QObject(parent) {}

QImage QNImageHandler::missingImage()
{
    return KitImages::missingImage();
}

QImage QNImageHandler::image(const ImageDataRecord &record)
{
    const QImage primary = decodeRaster(record.getPNGData());
    if (!primary.isNull())
        return primary;
    if (!record.isSvg())
        return missingImage();

    const QByteArray fallback = record.getFallbackImageData();
    m_buttonFallbackData = fallback;
    if (const QImage *cached = imageCache().object(fallback))
        return *cached;

    const QImage decoded = decodeRaster(fallback);
    if (!decoded.isNull()) {
        remember(fallback, decoded);
        return decoded;
    }

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString svg = utf8(fallback);
    // The decoder does its work while the string above is built, so hasError() has to be asked
    // afterwards. Neither this failure nor a failed rendering is cached, and the same record is
    // tried afresh next time.
    if (utf8.hasError() || svg.isEmpty())
        return missingImage();

    if (const auto rendered = renderSVG(svg)) {
        remember(fallback, *rendered);
        return *rendered;
    }
    return missingImage();
}

std::optional<QImage> QNImageHandler::renderSVG(const QString &svg)
{
    // The size is stored before the drawing is checked, so it is updated even when rendering then
    // fails.
    m_svgSize = svgSizeFrom(svg);
    QSvgRenderer renderer(withoutExternalReferences(svg).toUtf8());
    if (!renderer.isValid())
        return std::nullopt;
    const QSize size = m_svgSize.toSize();
    if (size.isEmpty())
        return std::nullopt;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image leaves the method.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The drawing fills the page, keeping its aspect, as the browser would.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

// Collects the whole text of each match, in order. An invalid pattern is printed and gives an
// empty list, which callers see as no match.
QStringList QNImageHandler::matches(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid()) {
        std::printf("invalid regex: %s\n", qPrintable(expression.errorString()));
        return {};
    }
    QStringList found;
    auto it = expression.globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured(0));
    return found;
}

QSizeF QNImageHandler::svgSizeFrom(const QString &svg)
{
    const QSizeF fallback(defaultSide, defaultSide);
    // The match stops before the closing quote, so splitting it at quotes gives two pieces, the
    // attribute name with its equals sign and the value. An empty value leaves one piece and takes
    // the default size.
    const QStringList found = matches(QStringLiteral("viewBox=\"[^\"]*"), svg);
    if (found.isEmpty())
        return fallback;
    const QStringList pieces = found.first().split(u'"', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return fallback;
    const QStringList numbers = pieces.at(1).split(u' ', Qt::SkipEmptyParts);
    if (numbers.size() != 4)
        return fallback;
    const QLocale c = QLocale::c();
    bool okWidth = false, okHeight = false;
    // The four numbers are the left edge, top edge, width and height, and only the last two matter
    // here. The C locale reads 12.5 with a point whatever the user's language.
    const double width = c.toDouble(numbers.at(2), &okWidth);
    const double height = c.toDouble(numbers.at(3), &okHeight);
    if (!okWidth || !okHeight || !std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return fallback;
    // Large drawings keep their shape at a size that fits in memory.
    const double longer = std::max(width, height);
    const double scale = longer > maxSide ? maxSide / longer : 1.0;
    // One factor for both sides keeps the shape, and the minimum of 1 keeps a very thin drawing
    // from rounding to an empty size.
    return QSizeF(std::max(1.0, width * scale), std::max(1.0, height * scale));
}

QString QNImageHandler::withoutExternalReferences(const QString &svg)
{
    // Group 1 is the attribute name and group 2 its opening quote. The lookahead skips values
    // starting with data: or #, which refer to content within the document itself.
    static const QRegularExpression reference(
        QStringLiteral(R"(((?:xlink:)?href)\s*=\s*("|')(?!\s*(?:data:|#))[^"']*\2)"),
        QRegularExpression::CaseInsensitiveOption);
    QString cleaned = svg;
    // Writes the name and then the quote twice, so the attribute stays in place with an empty
    // value.
    cleaned.replace(reference, QStringLiteral("\\1=\\2\\2"));
    return cleaned;
}

int QNImageHandler::cachedImageCount()
{
    return int(imageCache().count());
}

// Empties the cache for every handler, since they share it.
void QNImageHandler::clearCache()
{
    imageCache().clear();
}

} // namespace pagemoor
