/*
 * Turns small SVG fragments into white icons and keeps each finished image by name. A call to
 * named() looks in the cache first, then in the icon table, and only then renders and stores the
 * result. The table and the cache are static, live until the program ends and have no lock, so
 * calls must not overlap between threads.
 */
#include "app/readaloud/ReadAloudImages.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace pagemoor {

namespace {

// `size` is the side in points, and `svg` holds only the shapes; named() adds the root element
// around them.
struct Icon
{
    int size;
    const char *svg;
};

// The shapes in a 24 x 24 box, white.
const QHash<QString, Icon> &icons()
{
    static const QHash<QString, Icon> table {
        { QStringLiteral("circle.fill"),
          { 40, R"(<circle cx="12" cy="12" r="12" fill="#fff"/>)" } },
        { QStringLiteral("tts_play_web"),
          { 25,
            R"(<path d="M7 4.5v15a1 1 0 0 0 1.5.86l12.5-7.5a1 1 0 0 0 0-1.72L8.5 3.64A1 1 0 0 0 7 4.5z" fill="#fff"/>)" } },
        { QStringLiteral("tts_pause"),
          { 20,
            R"(<rect x="5" y="3" width="5" height="18" rx="1.2" fill="#fff"/><rect x="14" y="3" width="5" height="18" rx="1.2" fill="#fff"/>)" } },
        { QStringLiteral("IconsMiscellaneousrefresh Back"),
          { 24,
            R"(<path d="M12 5a7 7 0 1 1-6.6 9.3" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round"/><path d="M12 1.5v7L7 5z" fill="#fff"/><text x="12" y="15.5" font-size="7" font-family="sans-serif" font-weight="bold" text-anchor="middle" fill="#fff">1</text>)" } },
        { QStringLiteral("IconsMiscellaneousrefresh"),
          { 24,
            R"(<path d="M12 5a7 7 0 1 0 6.6 9.3" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round"/><path d="M12 1.5v7L17 5z" fill="#fff"/><text x="12" y="15.5" font-size="7" font-family="sans-serif" font-weight="bold" text-anchor="middle" fill="#fff">1</text>)" } },
        { QStringLiteral("IconsSettingsgear"),
          { 24,
            R"(<path d="M10.3 2h3.4l.5 2.6 1.9.8 2.2-1.5 2.4 2.4-1.5 2.2.8 1.9 2.6.5v3.4l-2.6.5-.8 1.9 1.5 2.2-2.4 2.4-2.2-1.5-1.9.8-.5 2.6h-3.4l-.5-2.6-1.9-.8-2.2 1.5-2.4-2.4 1.5-2.2-.8-1.9L2 13.7v-3.4l2.6-.5.8-1.9-1.5-2.2 2.4-2.4 2.2 1.5 1.9-.8zM12 8.6a3.4 3.4 0 1 0 0 6.8 3.4 3.4 0 1 0 0-6.8z" fill="#fff" fill-rule="evenodd"/>)" } },
        { QStringLiteral("star2"),
          { 18,
            R"(<path d="M12 1.8l3.1 6.6 7.2.9-5.3 5 1.4 7.1L12 17.9l-6.4 3.5L7 14.3l-5.3-5 7.2-.9z" fill="#fff"/>)" } },
        { QStringLiteral("offline-icon"),
          { 20,
            R"(<path d="M6.5 19h11a4.5 4.5 0 0 0 .6-9A6.5 6.5 0 0 0 5.6 9.3 4.9 4.9 0 0 0 6.5 19z" fill="none" stroke="#fff" stroke-width="2"/><path d="M3 3l18 18" stroke="#fff" stroke-width="2" stroke-linecap="round"/>)" } },
        { QStringLiteral("info.circle"),
          { 16,
            R"(<circle cx="12" cy="12" r="10" fill="none" stroke="#fff" stroke-width="2"/><rect x="11" y="10.5" width="2" height="7" rx="1" fill="#fff"/><circle cx="12" cy="7.2" r="1.3" fill="#fff"/>)" } },
        { QStringLiteral("study_tip"),
          { 28,
            R"(<path d="M12 2a7 7 0 0 0-4 12.7V17h8v-2.3A7 7 0 0 0 12 2z" fill="#fff"/><rect x="8.5" y="18.5" width="7" height="2" rx="1" fill="#fff"/><rect x="10" y="21.5" width="4" height="1.5" rx=".75" fill="#fff"/>)" } },
    };
    return table;
}

} // namespace

QImage ReadAloudImages::named(const QString &assetName)
{
    static QHash<QString, QImage> made;
    if (const auto it = made.constFind(assetName); it != made.constEnd())
        return *it;
    const auto icon = icons().constFind(assetName);
    // An unknown name is not cached, so it is looked up in the table again on each call.
    if (icon == icons().constEnd())
        return {};
    // The viewBox lets every fragment use the same 24-unit box whatever its size: at 20 points the
    // image is 40 pixels wide, and one unit covers 40 / 24, about 1.67 pixels.
    const QByteArray svg
        = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)")
        + QByteArray(icon->svg) + QByteArrayLiteral("</svg>");
    QSvgRenderer renderer(svg);
    QImage image(icon->size * 2, icon->size * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before the shapes are blended
    // onto it.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed, stored and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    // Set after drawing, so it changes how the image is measured and not how it is drawn: 50 x 50
    // pixels for "tts_play_web" now count as 25 x 25 points.
    image.setDevicePixelRatio(2);
    // QImage shares its data until written to, so a caller that tints its copy leaves the cached
    // one white.
    made.insert(assetName, image);
    return image;
}

} // namespace pagemoor
