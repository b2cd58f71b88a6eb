/*
 * Builds and answers the image URLs through which QML gets a resource icon in a given colour.
 * urlFor writes the "<hex>/<path>" id that requestImage takes apart again, so the two must change
 * together.
 */
#include "app/controls/images/TintedImageProvider.h"

#include "app/controls/images/ImageTint.h"
#include "app/style/ColorHex.h"

#include <QUrl>

namespace pagemoor {

TintedImageProvider::TintedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QString TintedImageProvider::urlFor(const QString &resourcePath, const QColor &color)
{
    QString path = resourcePath;
    if (path.startsWith(QLatin1String("qrc:")))
        path = path.mid(4);
    // Leaves no leading slash: "qrc:/icons/a.svg" becomes "icons/a.svg", and requestImage puts
    // ":/" back in front.
    while (path.startsWith(u':') || path.startsWith(u'/'))
        path = path.mid(1);
    const QString hex = hexString(color).mid(1);
    return QStringLiteral("image://%1/%2/%3").arg(QLatin1String(providerId), hex, path);
}

QImage TintedImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(u'/');
    if (slash <= 0)
        return {};
    const QColor color = colorFromHex(id.left(slash));
    // Decoded before the ".." test, so an encoded "%2e%2e" is caught as well.
    const QString path = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    // Resource paths only: no "..", no file system.
    if (path.isEmpty() || path.contains(QLatin1String("..")))
        return {};
    QImage image(QStringLiteral(":/") + path);
    if (image.isNull())
        return {};
    // Both sides must be above zero to scale; a 32 x 16 icon asked for at 24 x 24 comes out 24 x
    // 12.
    if (requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return tinted(image, color);
}

} // namespace pagemoor
