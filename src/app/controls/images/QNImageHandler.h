#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QStringList>

#include <optional>

namespace pagemoor {

class ImageDataRecord;

// Turns flashcard and figure image records into images. Raster data is
// decoded; an SVG drawing is rendered without scripts, network or local
// files, at the size of its viewBox (at most 4096 px on its longer side).
// Decoded fallbacks and rendered drawings are kept in a bounded cache shared
// by all handlers; anything that cannot be decoded gives "missing_image".
// GUI thread only.
class QNImageHandler : public QObject
{
    Q_OBJECT

public:
    explicit QNImageHandler(QObject *parent = nullptr);

    QImage image(const ImageDataRecord &record);

    // The size of the most recent render.
    QSizeF svgSize() const { return m_svgSize; }
    // The fallback data of the most recent SVG request.
    QByteArray buttonFallbackData() const { return m_buttonFallbackData; }

    std::optional<QImage> renderSVG(const QString &svg);

    static QImage missingImage();
    // The width and height of the first viewBox="..." (four numbers split at
    // spaces, read in the C locale); 1000 x 1000 when there is none usable.
    static QSizeF svgSizeFrom(const QString &svg);
    static QStringList matches(const QString &pattern, const QString &text);
    // References to anything outside the document become empty.
    static QString withoutExternalReferences(const QString &svg);

    static constexpr qreal defaultSide = 1000;
    static constexpr qreal maxSide = 4096;
    static int cachedImageCount();
    static void clearCache();

private:
    QSizeF m_svgSize{defaultSide, defaultSide};
    QByteArray m_buttonFallbackData;
};

} // namespace pagemoor
