/*
 * Publishes a figure's image bytes while its model is active and empties them when it goes
 * inactive. Image and thumbnail requests both pass through loadLogged(), so an exception during
 * the awaited load reaches the caller as a null image. A null collection is accepted throughout:
 * the texts are then empty, the location is built from a default Cfi, and both loads give null.
 */
#include "app/figures/FigureViewModel.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/Log.h"

#include <QPointer>

#include <spdlog/spdlog.h>

namespace pagemoor {

namespace {

// Takes the task by value so that the coroutine owns it until it finishes. The await stays inside
// the try block because a failed task throws its exception there.
QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadLogged(QCoro::Task<std::shared_ptr<tessellor::QNImageData>> load)
{
    try {
        co_return co_await std::move(load);
    } catch (...) {
        Log::error().error("Load figure failed");
        co_return std::shared_ptr<tessellor::QNImageData>();
    }
}

std::shared_ptr<const tessellor::QNBookLocation> placeOf(const std::shared_ptr<FigureCollection> &collection,
                                                         tessellor::QNFigureToken token)
{
    if (collection) {
        if (auto location = collection->bookLocation(token))
            return location;
    }
    return std::make_shared<tessellor::QNBookLocation>(tessellor::Cfi());
}

} // namespace

FigureThumbnailViewModel::FigureThumbnailViewModel(std::shared_ptr<FigureCollection> collection,
                                                   tessellor::QNFigureToken token)
    : collection(std::move(collection)), token(token)
{
}

QCoro::Task<std::shared_ptr<tessellor::QNImageData>> FigureThumbnailViewModel::loadThumbnail()
{
    if (!collection)
        co_return std::shared_ptr<tessellor::QNImageData>();
    co_return co_await loadLogged(collection->loadThumbnail(token));
}

// The collection is moved in the last initializer, and members are initialized in declaration
// order. It must therefore stay declared after the texts and the location, which still read the
// parameter.
FigureViewModel::FigureViewModel(std::shared_ptr<FigureCollection> figureCollection, tessellor::QNFigureToken figureToken)
    : captionTitle(figureCollection ? figureCollection->captionTitle(figureToken) : QString())
    , captionBody(figureCollection ? figureCollection->captionBody(figureToken) : QString())
    , altText(figureCollection ? figureCollection->altText(figureToken) : QString())
    , location(placeOf(figureCollection, figureToken))
    , token(figureToken)
    , collection(std::move(figureCollection))
{
    registerPublished(figureImageData);
    registerPublished(figureSvgData);
    QPointer<FigureViewModel> self(this);
    didBecomeActive()
        .sink([self](const base::Unit &) {
            if (self)
                self->startImageLoad();
        })
        .store(m_subscriptions);
    didBecomeInactive()
        .sink([self](const base::Unit &) {
            if (self)
                self->clearImageData();
        })
        .store(m_subscriptions);
}

FigureViewModel::~FigureViewModel() = default;

FigureThumbnailViewModel &FigureViewModel::thumbnailViewModel()
{
    if (!m_thumbnailViewModel)
        m_thumbnailViewModel = std::make_unique<FigureThumbnailViewModel>(collection, token);
    return *m_thumbnailViewModel;
}

QCoro::Task<std::shared_ptr<tessellor::QNImageData>> FigureViewModel::loadImage()
{
    if (!collection)
        co_return std::shared_ptr<tessellor::QNImageData>();
    co_return co_await loadLogged(collection->loadImage(token));
}

void FigureViewModel::startImageLoad()
{
    assertMainThread("FigureViewModel::startImageLoad");
    loadImageIfNeeded();
}

QCoro::Task<> FigureViewModel::loadImageIfNeeded()
{
    // Either kind of bytes counts as loaded, so becoming active again without a clear in between
    // does not ask the book twice.
    if (figureImageData.value() || figureSvgData.value())
        co_return;
    QPointer<FigureViewModel> self(this);
    std::shared_ptr<tessellor::QNImageData> image = co_await loadImage();
    // The model may be destroyed while the load is awaited, so no member may be touched before
    // this check.
    if (!self)
        co_return;
    // Null also stands for a load that threw, so such a failure logs two errors: the one from
    // loadLogged() and this one.
    if (!image) {
        Log::error().error("No figure image found");
        co_return;
    }
    if (image->isSvg())
        figureSvgData = std::optional<QByteArray>(image->getSvgData());
    else
        figureImageData = std::optional<QByteArray>(image->getPNGData());
}

void FigureViewModel::clearImageData()
{
    assertMainThread("FigureViewModel::clearImageData");
    figureImageData = std::optional<QByteArray>();
    figureSvgData = std::optional<QByteArray>();
}

} // namespace pagemoor
