/*
 * Shows one raster or SVG item in a graphics scene, scaled by the fit scale times a clamped
 * magnification. Scene coordinates are the image's own, so the visible part and scroll targets
 * mean the same at any zoom. Showing a new image resets the magnification to 1. Later changes by
 * setMagnification(), the wheel or a pinch go through applyTransform(), which also runs on resize
 * because the fit scale depends on the viewport.
 */
#include "app/figures/viewer/FigureScrollView.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {

// A raster figure of `size`, drawn from the exposed part of its pixels (no
// copy of them is made for the screen): its own, or a smaller copy's.
class RasterItem : public QGraphicsItem
{
public:
    RasterItem(QImage image, QSizeF size) : m_image(std::move(image)), m_size(size)
    {
        // Without this flag Qt passes the whole bounding rectangle as exposedRect, and paint()
        // would draw the full image each time.
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_size); }

    void setImage(QImage image)
    {
        m_image = std::move(image);
        update();
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF whole = boundingRect();
        const QRectF exposed = option->exposedRect.intersected(whole).toAlignedRect();
        // Converts item units to pixels of the image held. A copy 1000 wide standing for 4000
        // gives 0.25, so an exposed strip at 800 of width 400 is read from pixel 200, 100 wide.
        const double across = m_image.width() / m_size.width();
        const double down = m_image.height() / m_size.height();
        painter->drawImage(exposed, m_image,
                           QRectF(exposed.x() * across, exposed.y() * down, exposed.width() * across,
                                  exposed.height() * down));
    }

private:
    QImage m_image;
    QSizeF m_size;
};

} // namespace

FigureScrollView::FigureScrollView(QWidget *parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // applyTransform() does its own anchoring; an anchor kept by Qt as well would move the view a
    // second time.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
}

FigureScrollView::~FigureScrollView()
{
    // Removes the items while m_svg is still alive, since members are destroyed before the base
    // class deletes the scene.
    clearImage();
}

void FigureScrollView::clearImage()
{
    // The order matters: an SVG item only borrows its renderer, so the items are deleted before
    // m_svg is reset. m_item would dangle after this call and is nulled at once.
    scene()->clear();
    m_item = nullptr;
    m_svg.reset();
    m_raster = QImage();
    scene()->setSceneRect(QRectF());
}

void FigureScrollView::showRaster(const QImage &image, QSize wholeSize)
{
    clearImage();
    m_raster = image;
    // The item takes the whole size even when the pixels are fewer, so fitting and scrolling need
    // no change when showWhole() replaces them.
    auto *item = new RasterItem(image, QSizeF(wholeSize.isValid() ? wholeSize : image.size()));
    scene()->addItem(item);
    m_item = item;
    scene()->setSceneRect(item->boundingRect());
    m_magnification = 1.0;
    applyTransform(std::nullopt);
}

void FigureScrollView::showWhole(const QImage &image)
{
    // An item without a renderer in m_svg is a RasterItem, which makes the cast below valid. The
    // equal size means that the transform and scroll position can stay as they are.
    if (!m_item || m_svg || image.isNull() || QSizeF(image.size()) != imageSize())
        return;
    m_raster = image;
    static_cast<RasterItem *>(m_item)->setImage(image);
}

void FigureScrollView::showSvg(const QByteArray &svg)
{
    clearImage();
    auto renderer = std::make_unique<QSvgRenderer>(svg);
    // An unreadable drawing leaves the view empty, with hasImage() false.
    if (!renderer->isValid())
        return;
    renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    auto *item = new QGraphicsSvgItem;
    item->setSharedRenderer(renderer.get());
    // Drawn afresh at each scale: a drawing is never a scaled bitmap.
    item->setCacheMode(QGraphicsItem::NoCache);
    scene()->addItem(item);
    m_svg = std::move(renderer);
    m_item = item;
    scene()->setSceneRect(item->boundingRect());
    m_magnification = 1.0;
    applyTransform(std::nullopt);
}

QSizeF FigureScrollView::imageSize() const
{
    return m_item ? m_item->boundingRect().size() : QSizeF();
}

double FigureScrollView::fitScale() const
{
    const QSizeF size = imageSize();
    const QSize visible = viewport()->size();
    // Avoids dividing by zero when there is no image or the viewport has no area yet.
    if (size.isEmpty() || visible.isEmpty())
        return 1.0;
    // The tighter direction decides. An image of 4000 x 2000 in a viewport of 800 x 600 gives
    // min(0.2, 0.3) = 0.2.
    return std::min(visible.width() / size.width(), visible.height() / size.height());
}

void FigureScrollView::setMagnification(double magnification, std::optional<QPoint> anchor)
{
    m_magnification = std::clamp(magnification, minimumMagnification, maximumMagnification);
    applyTransform(anchor);
}

void FigureScrollView::applyTransform(std::optional<QPoint> anchor)
{
    const QPoint at = anchor.value_or(viewport()->rect().center());
    // Has to be read before the transform changes, as it records which image point lies under the
    // anchor.
    const QPointF before = mapToScene(at);
    const double scale = fitScale() * m_magnification;
    setTransform(QTransform::fromScale(scale, scale));
    // The point under the anchor stays there.
    const QPointF after = mapToScene(at);
    // Scroll bars count view pixels, hence the factor. If the anchor was over x = 2000 and is over
    // 1000 after scaling to 0.4, the bar moves by 400. The bars stop at their range, so near an
    // edge the point can still drift.
    const QPointF shift = (before - after) * scale;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(shift.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(shift.y())));
}

QRectF FigureScrollView::visibleDocumentRect() const
{
    // An image smaller than the viewport leaves empty space around it, which the intersection cuts
    // off.
    return mapToScene(viewport()->rect()).boundingRect().intersected(sceneRect());
}

void FigureScrollView::scrollToDocumentPoint(QPointF topLeft)
{
    // The transform is a uniform scale without rotation, so this one factor serves both
    // directions.
    const double scale = transform().m11();
    const QPointF shown = visibleDocumentRect().topLeft();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround((topLeft.x() - shown.x()) * scale)));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround((topLeft.y() - shown.y()) * scale)));
}

void FigureScrollView::flashScrollers()
{
    // The scroll bars are always shown while there is anything to scroll.
    horizontalScrollBar()->update();
    verticalScrollBar()->update();
}

void FigureScrollView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    applyTransform(std::nullopt);
}

void FigureScrollView::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    if (!m_item || std::abs(angle.x()) > std::abs(angle.y()) || angle.y() == 0) {
        // Sideways: the parent steps between figures.
        event->ignore();
        return;
    }
    // One notch (120) is one step of 25 %.
    m_wheelRemainder += angle.y();
    // Fine-grained wheels send parts of a notch, which add up here. Three events of 50 make 150:
    // one step, with 30 kept. Division truncates towards zero, so -150 gives one step back and
    // keeps -30.
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    if (steps != 0) {
        setMagnification(m_magnification + steps * wheelStep, event->position().toPoint());
        emit wheelMagnified();
    }
    event->accept();
}

bool FigureScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::ZoomNativeGesture:
            // A pinch multiplies where the wheel adds: a value of 0.1 at magnification 2 gives
            // 2.2, while a notch gives 2.25.
            setMagnification(m_magnification * (1.0 + gesture->value()), gesture->position().toPoint());
            return true;
        case Qt::EndNativeGesture:
            emit didEndLiveMagnify();
            return true;
        default:
            break;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

} // namespace pagemoor
