#pragma once

#include <QQuickImageProvider>

namespace pagemoor {

// Serves the kit's icons as template images for QML: "image://tinted/<hex
// colour>/<resource path>" is the image at ":/<resource path>" in that
// colour. Only the application's own resources can be named.
class TintedImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "tinted";

    TintedImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The URL of `resourcePath` (":/..." or "qrc:/...") in `color`.
    static QString urlFor(const QString &resourcePath, const QColor &color);
};

} // namespace pagemoor
