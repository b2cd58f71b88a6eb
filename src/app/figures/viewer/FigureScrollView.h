#pragma once

#include <QByteArray>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>

class QGraphicsItem;
class QSvgRenderer;

namespace pagemoor {

// The magnifiable view of a figure. At magnification 1 the whole image fits
// the visible area (scaled up or down, centred); the magnification runs from
// `minimumMagnification` to `maximumMagnification`. A raster image is shown
// from its full-size pixels, a drawing stays a drawing at every
// magnification; a large photograph may show from a smaller copy until its
// own pixels come. The vertical wheel zooms about the pointer and a pinch
// zooms with the fingers; a wheel that goes sideways is left to the parent.
class FigureScrollView : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr double maximumMagnification = 8.0;
    static constexpr double minimumMagnification = 0.25;
    static constexpr double wheelStep = 0.25;
    // One line of scrolling by the keys, in points of the view.
    static constexpr int lineScroll = 24;

    explicit FigureScrollView(QWidget *parent = nullptr);
    ~FigureScrollView() override;

    // `image` may be a smaller copy of an image of `wholeSize`: it shows at
    // that size until showWhole() brings the image's own pixels.
    void showRaster(const QImage &image, QSize wholeSize = QSize());
    // The image's own pixels in place of the copy shown, the magnification
    // and the part in sight kept; nothing when `image` is not of the size shown.
    void showWhole(const QImage &image);
    // `svg` refers to nothing outside itself.
    void showSvg(const QByteArray &svg);
    void clearImage();

    bool hasImage() const { return m_item != nullptr; }
    bool showsSvg() const { return m_svg != nullptr; }
    // The image's own size (pixels, or the drawing's size).
    QSizeF imageSize() const;
    // The raster image shown (the copy until the whole comes), null for a drawing.
    QImage rasterImage() const { return m_raster; }
    // Its pixels are the image's own, or it is a drawing.
    bool showsWhole() const { return m_item && (m_svg || QSizeF(m_raster.size()) == imageSize()); }

    double magnification() const { return m_magnification; }
    // Clamped to the limits; about the view's centre, or the point of the
    // viewport given.
    void setMagnification(double magnification, std::optional<QPoint> anchor = std::nullopt);

    // The part of the image in sight, in the image's own coordinates.
    QRectF visibleDocumentRect() const;
    // Scrolls so that the image's point `topLeft` is at the top left corner.
    void scrollToDocumentPoint(QPointF topLeft);
    void flashScrollers();

signals:
    // A pinch ended (the magnification may have changed).
    void didEndLiveMagnify();
    // The wheel changed the magnification.
    void wheelMagnified();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void applyTransform(std::optional<QPoint> anchor);
    double fitScale() const;

    QGraphicsItem *m_item = nullptr;
    std::unique_ptr<QSvgRenderer> m_svg;
    QImage m_raster;
    double m_magnification = 1.0;
    int m_wheelRemainder = 0;
};

} // namespace pagemoor
