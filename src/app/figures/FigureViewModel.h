#pragma once

#include "app/controls/images/ImageDataRecord.h"
#include "app/figures/FigureCollection.h"
#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace pagemoor {

// A loaded figure image as the image handler reads it: raster bytes, or an
// SVG drawing whose document is its fallback.
class FigureImageRecord : public ImageDataRecord
{
public:
    explicit FigureImageRecord(std::shared_ptr<const tessellor::QNImageData> data) : m_data(std::move(data)) {}
    QByteArray getPNGData() const override { return m_data ? m_data->getPNGData() : QByteArray(); }
    bool isSvg() const override { return m_data && m_data->isSvg(); }
    QByteArray getFallbackImageData() const override { return m_data ? m_data->getSvgData() : QByteArray(); }

private:
    std::shared_ptr<const tessellor::QNImageData> m_data;
};

// Loads one figure's thumbnail; keeps nothing, every call asks the book again.
class FigureThumbnailViewModel
{
public:
    FigureThumbnailViewModel(std::shared_ptr<FigureCollection> collection, tessellor::QNFigureToken token);
    virtual ~FigureThumbnailViewModel() = default;

    // Null when loading fails ("Load figure failed" is logged) or there is no image.
    virtual QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadThumbnail();

    const std::shared_ptr<FigureCollection> collection;
    const tessellor::QNFigureToken token;
};

// One figure of a book: its caption title and body, alternative text and
// place, read once from the collection, and its image, loaded on request
// (loadImage) or, while the model is active, published as PNG or SVG bytes
// and dropped again when it becomes inactive. GUI thread only.
class FigureViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    FigureViewModel(std::shared_ptr<FigureCollection> collection, tessellor::QNFigureToken token);
    ~FigureViewModel() override;

    const QString captionTitle;
    const QString captionBody;
    const QString altText;
    // An empty place when the book gives none.
    const std::shared_ptr<const tessellor::QNBookLocation> location;
    const tessellor::QNFigureToken token;
    const std::shared_ptr<FigureCollection> collection;

    base::Published<std::optional<QByteArray>> figureImageData;
    base::Published<std::optional<QByteArray>> figureSvgData;

    // Made on first use, then kept.
    FigureThumbnailViewModel &thumbnailViewModel();

    // The figure's image; null when loading fails ("Load figure failed" is logged).
    QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadImage();

private:
    void startImageLoad();
    QCoro::Task<> loadImageIfNeeded();
    void clearImageData();

    std::unique_ptr<FigureThumbnailViewModel> m_thumbnailViewModel;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
