/*
 * Turns the image bytes of a book into pictures under fixed limits, by separate routes for rasters
 * and drawings. The raster functions check the format and the declared size first and refuse
 * before pixels are decoded. A drawing is first rewritten by selfContainedSvg, which passes its
 * pictures through decodeRaster and embeds them as PNG data, and is then painted by renderSvg. The
 * calls share no state, and input that cannot be decoded gives a null image or empty bytes.
 */
#include "tessellor/books/BookImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tessellor::bookimages {

namespace {

const QString xlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");

QByteArray pngData(const QImage &image)
{
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

} // namespace

bool isSvg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Judged by content, as there is no file name here; the prefix test also takes "svgz".
    return QImageReader::imageFormat(&buffer).startsWith("svg");
}

QImage decodeRaster(const QByteArray &bytes, QSize maxSize)
{
    if (bytes.isEmpty() || maxSize.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(allocationLimitMiB);
    // Drawings go through selfContainedSvg: the image plugin would read the
    // files they point at.
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format.startsWith("svg"))
        return {};
    // A format that cannot tell its size beforehand is refused, since the budget could not be
    // checked.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return {};
    // Widened before multiplying: 100000 x 100000 would overflow an int.
    const qint64 pixels = qint64(declared.width()) * declared.height();
    const bool scalesWhileDecoding = reader.supportsOption(QImageIOHandler::ScaledSize);
    // An image of 8000 x 6000 is 48 million pixels: it passes where the reader can scale while
    // decoding and is refused where it cannot.
    if (pixels > (scalesWhileDecoding ? maxScaledPixels : maxPixels))
        return {};
    // Only shrinks; a smaller image keeps its size. 4000 x 1000 into 1024 x 1024 becomes 1024 x
    // 256. A very flat 10000 x 2 into 100 x 100 would get height 0, which expandedTo raises to 1.
    if (declared.width() > maxSize.width() || declared.height() > maxSize.height())
        reader.setScaledSize(declared.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image))
        return {};
    // Covers a reader whose result is still larger than the size asked of it.
    if (image.width() > maxSize.width() || image.height() > maxSize.height())
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

namespace {

// The image's declared size when it is a raster image within the budget.
std::optional<QSize> wholeSize(QImageReader &reader)
{
    // The three whole-size functions below share this check, so they agree on what is within the
    // budget. It must run before a scaled size is set or anything is read.
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(allocationLimitMiB);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format.startsWith("svg"))
        return std::nullopt;
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return std::nullopt;
    const qint64 pixels = qint64(declared.width()) * declared.height();
    // Four bytes a pixel are assumed. 192 MiB hold about 50.3 million such pixels, so with the
    // present constants the pixel limit is met first; raising it past that makes the second test
    // count.
    if (pixels > maxPixels || pixels * 4 > qint64(allocationLimitMiB) * 1024 * 1024)
        return std::nullopt;
    return declared;
}

} // namespace

bool decodesWhole(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Only the declared format and size are looked at, so this is cheap, but an image with damaged
    // pixel data can pass here and still come back null from decodeWhole.
    return wholeSize(reader).has_value();
}

QImage decodeWhole(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!wholeSize(reader))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

ScreenImage decodeForScreen(const QByteArray &bytes, QSize shown)
{
    if (bytes.isEmpty() || shown.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const std::optional<QSize> whole = wholeSize(reader);
    // Other decoders read the whole and scale it after: no quicker.
    const QByteArray format = reader.format().toLower();
    if (!whole || (format != "jpeg" && format != "jpg"))
        return {};
    // 4000 x 3000 shown within 1000 x 1000 goes on and is decoded at 1000 x 750, with 4000 x 3000
    // returned beside it. An image that already fits gains nothing from a first picture.
    if (whole->width() <= shown.width() && whole->height() <= shown.height())
        return {};
    reader.setScaledSize(whole->scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image))
        return {};
    return { image, *whole };
}

// Copies the drawing token by token from reader to writer, changing only href attributes on the
// way.
QByteArray selfContainedSvg(const QByteArray &svg, const ImageLookup &readImage, QSize maxSize)
{
    QXmlStreamReader reader(svg);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    int images = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
                writer.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
            const bool isImage = reader.name() == u"image";
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                const bool isHref = attribute.name() == u"href"
                    && (attribute.namespaceUri().isEmpty() || attribute.namespaceUri() == xlinkNamespace);
                if (!isHref) {
                    writer.writeAttribute(attribute);
                    continue;
                }
                const QString value = attribute.value().toString().trimmed();
                // A place in the drawing itself ("#gradient") is kept on every element.
                // "other.svg#gradient" does not start with "#" and is dropped.
                if (value.startsWith(u'#')) {
                    writer.writeAttribute(attribute);
                } else if (isImage && readImage && images < 64) {
                    // The picture is decoded here, within bounds, and travels as data.
                    ++images;
                    const std::optional<QByteArray> bytes = readImage(value);
                    // decodeRaster refuses drawings, so an SVG inside an SVG is left out and
                    // nothing recurses. Without a picture the element stays, but has no href.
                    const QImage picture = bytes ? decodeRaster(*bytes, maxSize) : QImage();
                    if (!picture.isNull())
                        writer.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                                              QStringLiteral("data:image/png;base64,")
                                                  + QString::fromLatin1(pngData(picture).toBase64()));
                }
                // Anything else (a file, another scheme) is left out.
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            // Undeclared entities (the drawing has no DTD we read) are left out.
            break;
        default:
            // The DTD, comments and processing instructions are not needed to draw.
            break;
        }
    }
    // A parse error also ends the loop; what was written until then is discarded, so no half
    // drawing gets out.
    if (reader.hasError())
        return {};
    writer.writeEndDocument();
    return out;
}

QImage renderSvg(const QByteArray &svg, QSize maxSize)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid() || maxSize.isEmpty())
        return {};
    // The view box gives the proportions; the default size stands in only when the view box is
    // empty.
    QSizeF natural = renderer.viewBoxF().size();
    if (natural.isEmpty())
        natural = renderer.defaultSize();
    if (natural.isEmpty())
        return {};
    // Unlike rasters, a drawing is also scaled up: a view box of 100 x 50 within 2048 x 2048 is
    // rendered at 2048 x 1024.
    const QSize size = natural.scaled(QSizeF(maxSize), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and whatever the drawing does not paint shows this
    // white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

} // namespace tessellor::bookimages
