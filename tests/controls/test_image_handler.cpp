/*
 * Feeds hand-made records to QNImageHandler and checks which of a record's two data sources is
 * used, what size a drawing gets and what enters the cache. The cache is shared by all handlers,
 * so the tests that count its entries clear it first. Unusable data gives a fixed placeholder
 * image rather than a null one, and the tests recognise it by comparing pixels.
 */
#include "app/controls/images/ImageDataRecord.h"
#include "app/controls/images/QNImageHandler.h"

#include <QBuffer>
#include <QLocale>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The tests set the answers directly. With png left empty and svg true, the handler has to work
// from fallback.
struct Record : ImageDataRecord
{
    QByteArray png;
    bool svg = false;
    QByteArray fallback;
    QByteArray getPNGData() const override { return png; }
    bool isSvg() const override { return svg; }
    QByteArray getFallbackImageData() const override { return fallback; }
};

// The default size is not square, so swapped sides would show.
QByteArray pngOf(QColor color, QSize size = {6, 4})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// viewBox is the whole attribute, name and quotes included. The default rectangle is far larger
// than the view boxes used with it, so the drawing is red all over.
QByteArray svgOf(const char *viewBox, const char *body = R"(<rect width="100000" height="100000" fill="#ff0000"/>)")
{
    return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + viewBox + ">" + body + "</svg>";
}

bool isMissing(const QImage &image)
{
    return image == QNImageHandler::missingImage();
}

TEST(QNImageHandler, RasterPrimaryDataWinsAndIsNotCached)
{
    QNImageHandler::clearCache();
    QNImageHandler handler;
    Record record;
    record.png = pngOf(Qt::blue);
    record.svg = true;
    record.fallback = svgOf(R"(viewBox="0 0 10 10")");
    const QImage image = handler.image(record);
    // 6 x 4 is the size of the PNG; the fallback would have given 10 x 10.
    EXPECT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(QNImageHandler::cachedImageCount(), 0);

    // The fallback still holds a valid drawing, so the missing image shows that it does not stand
    // in for unreadable primary data here.
    record.svg = false;
    record.png = "not an image";
    EXPECT_TRUE(isMissing(handler.image(record)));
}

TEST(QNImageHandler, SvgIsRenderedAtItsViewBoxAndCachedForEveryHandler)
{
    QNImageHandler::clearCache();
    Record record;
    record.svg = true;
    record.fallback = svgOf(R"(viewBox="0 0 320 240")");
    QNImageHandler first;
    const QImage image = first.image(record);
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(image.pixelColor(160, 120), QColor(Qt::red));
    EXPECT_EQ(first.buttonFallbackData(), record.fallback);
    EXPECT_EQ(QNImageHandler::cachedImageCount(), 1);
    QNImageHandler second;
    // Equal cache keys mean that both handlers return the same shared image, not just equal
    // pixels.
    EXPECT_EQ(second.image(record).cacheKey(), first.image(record).cacheKey());
    EXPECT_EQ(QNImageHandler::cachedImageCount(), 1);
}

TEST(QNImageHandler, RasterFallbackIsDecodedAndCached)
{
    QNImageHandler::clearCache();
    Record record;
    record.svg = true;
    // The record calls itself an SVG but the bytes are a PNG, so the handler must go by the
    // content of the fallback.
    record.fallback = pngOf(Qt::green, {3, 3});
    QNImageHandler handler;
    EXPECT_EQ(handler.image(record).pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(QNImageHandler::cachedImageCount(), 1);
}

TEST(QNImageHandler, UnusableFallbacksGiveTheMissingImageAndAreNotCached)
{
    QNImageHandler::clearCache();
    QNImageHandler handler;
    Record record;
    record.svg = true;
    // The length is passed for the first entry because its bytes include a zero, where the
    // constructor would otherwise stop.
    for (const QByteArray &fallback : {QByteArray("\xff\xfe\x00\x81", 4), QByteArray(), QByteArray("<svg not closed"),
                                       QByteArray("plain words")}) {
        record.fallback = fallback;
        EXPECT_TRUE(isMissing(handler.image(record))) << fallback.toStdString();
    }
    EXPECT_EQ(QNImageHandler::cachedImageCount(), 0);
}

TEST(QNImageHandler, ViewBoxRules)
{
    struct Case
    {
        const char *svg;
        QSizeF size;
    };
    // Only a double-quoted viewBox with four numbers separated by spaces counts, and the first one
    // wins; anything else gives 1000 x 1000, as does a zero side. The longer side is capped at
    // 4096 with the proportions kept: 40000 x 20000 is scaled by 0.1024 to 4096 x 2048.
    const Case cases[] = {
        {R"(<svg viewBox="0 0 320 240">)", {320, 240}},
        {R"(<svg viewBox='0 0 320 240'>)", {1000, 1000}},
        {R"(<svg viewBox="0,0,320,240">)", {1000, 1000}},
        {R"(<svg viewBox="0 0 320">)", {1000, 1000}},
        {R"(<svg viewBox="0 0 320 240"><svg viewBox="0 0 10 10">)", {320, 240}},
        {R"(<svg viewBox="0  0   320.5 240">)", {320.5, 240}},
        {R"(<svg viewBox="0 0 40000 20000">)", {4096, 2048}},
        {R"(<svg viewBox="0 0 0 10">)", {1000, 1000}},
        {R"(<svg viewBox="0 0 abc 10">)", {1000, 1000}},
        {R"(<svg width="30">)", {1000, 1000}},
    };
    // Decimal points are read the same whatever the person's locale.
    const QLocale saved;
    // German writes a decimal comma, so the 320.5 case would fail if parsing followed the default
    // locale.
    QLocale::setDefault(QLocale(QLocale::German));
    for (const Case &c : cases)
        EXPECT_EQ(QNImageHandler::svgSizeFrom(c.svg), c.size) << c.svg;
    // EXPECT does not return, so this line restores the locale even after a failed case.
    QLocale::setDefault(saved);
    // An unclosed group is not a valid regular expression; the result is an empty list.
    EXPECT_TRUE(QNImageHandler::matches("(", "text").isEmpty());
}

TEST(QNImageHandler, DrawingsCannotReachFilesOrTheNetwork)
{
    QNImageHandler::clearCache();
    // Two outside references, one per quote style and one per attribute name, stand next to a
    // fragment and an embedded image, which must survive.
    const QString svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 20 20">)"
                        R"(<image xlink:href="file:///etc/hosts" width="20" height="20"/>)"
                        R"(<image href='https://example.invalid/x.png' width="20" height="20"/>)"
                        R"(<use href="#dot"/><image href="data:image/png;base64,AAAA" width="1" height="1"/></svg>)";
    const QString cleaned = QNImageHandler::withoutExternalReferences(svg);
    EXPECT_FALSE(cleaned.contains("/etc/hosts"));
    EXPECT_FALSE(cleaned.contains("example.invalid"));
    EXPECT_TRUE(cleaned.contains("href=\"#dot\""));
    EXPECT_TRUE(cleaned.contains("data:image/png"));
    QNImageHandler handler;
    Record record;
    record.svg = true;
    record.fallback = svg.toUtf8();
    // The handler gets the uncleaned text and still renders it at its view box size.
    EXPECT_EQ(handler.image(record).size(), QSize(20, 20));
    // A raster decoder that would read SVG itself is never asked.
    record.png = svgOf(R"(viewBox="0 0 10 10")");
    record.svg = false;
    EXPECT_TRUE(isMissing(handler.image(record)));
}

} // namespace
