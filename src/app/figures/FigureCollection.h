#pragma once

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/books/QNFigureToken.h"
#include "tessellor/books/QNImageData.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tessellor {
class Book;
class QNFigureCollection;
} // namespace tessellor

namespace pagemoor {

// The figures of one book as the figure models ask about them: texts and
// place by token, and the image and thumbnail loaded on request.
class FigureCollection
{
public:
    virtual ~FigureCollection() = default;

    virtual QList<tessellor::QNFigureToken> tokens() const = 0;
    virtual QString captionTitle(tessellor::QNFigureToken token) const = 0;
    virtual QString captionBody(tessellor::QNFigureToken token) const = 0;
    virtual QString altText(tessellor::QNFigureToken token) const = 0;
    // Null when the book gives no place for the figure.
    virtual std::shared_ptr<tessellor::QNBookLocation> bookLocation(tessellor::QNFigureToken token) const = 0;
    // The container path of the figure's image (what the page reports for
    // it and the book's image loader takes); empty when it has none.
    virtual QString imagePath(tessellor::QNFigureToken token) const
    {
        Q_UNUSED(token);
        return {};
    }
    // May throw; null when the figure has no image.
    virtual QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadImage(tessellor::QNFigureToken token) = 0;
    virtual QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadThumbnail(tessellor::QNFigureToken token) = 0;
};

// A book's figure collection over the book's own files.
class BookFigureCollection : public FigureCollection
{
public:
    // The longer side of a raster thumbnail, in pixels (twice the chooser's 84).
    static constexpr int thumbnailSide = 168;

    BookFigureCollection(std::shared_ptr<tessellor::Book> book,
                         std::shared_ptr<const tessellor::QNFigureCollection> figures);

    QList<tessellor::QNFigureToken> tokens() const override;
    QString captionTitle(tessellor::QNFigureToken token) const override;
    QString captionBody(tessellor::QNFigureToken token) const override;
    QString altText(tessellor::QNFigureToken token) const override;
    std::shared_ptr<tessellor::QNBookLocation> bookLocation(tessellor::QNFigureToken token) const override;
    QString imagePath(tessellor::QNFigureToken token) const override;
    QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadImage(tessellor::QNFigureToken token) override;
    // The image, a raster one scaled down to thumbnailSide; a drawing as it is.
    QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadThumbnail(tessellor::QNFigureToken token) override;

private:
    std::shared_ptr<tessellor::Book> m_book;
    std::shared_ptr<const tessellor::QNFigureCollection> m_figures;
};

} // namespace pagemoor
