/*
 * Answers questions about one book's figures by passing them to the book's figure collection, and
 * loads the pictures through the book. Without a figure collection the lookups give empty values.
 * loadThumbnail builds on loadImage and re-encodes only a raster picture that is too large.
 */
#include "app/figures/FigureCollection.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookOpenError.h"
#include "tessellor/books/QNFigureCollection.h"

#include <QBuffer>
#include <QImage>

namespace pagemoor {

BookFigureCollection::BookFigureCollection(std::shared_ptr<tessellor::Book> book,
                                           std::shared_ptr<const tessellor::QNFigureCollection> figures)
    : m_book(std::move(book)), m_figures(std::move(figures))
{
}

QList<tessellor::QNFigureToken> BookFigureCollection::tokens() const
{
    return m_figures ? m_figures->tokens() : QList<tessellor::QNFigureToken>{};
}

QString BookFigureCollection::captionTitle(tessellor::QNFigureToken token) const
{
    return m_figures ? m_figures->getCaptionTitle(token) : QString();
}

QString BookFigureCollection::captionBody(tessellor::QNFigureToken token) const
{
    return m_figures ? m_figures->getCaptionBody(token) : QString();
}

QString BookFigureCollection::altText(tessellor::QNFigureToken token) const
{
    return m_figures ? m_figures->getAltText(token) : QString();
}

std::shared_ptr<tessellor::QNBookLocation> BookFigureCollection::bookLocation(tessellor::QNFigureToken token) const
{
    return m_figures ? m_figures->getBookLocation(token) : nullptr;
}

QString BookFigureCollection::imagePath(tessellor::QNFigureToken token) const
{
    return m_figures ? m_figures->getImagePath(token) : QString();
}

QCoro::Task<std::shared_ptr<tessellor::QNImageData>> BookFigureCollection::loadImage(tessellor::QNFigureToken token)
{
    // A token the collection does not know gives null before the book is asked for anything.
    if (!m_book || !m_figures || !m_figures->figure(token))
        co_return std::shared_ptr<tessellor::QNImageData>();
    const QString path = m_figures->getImagePath(token);
    if (path.isEmpty())
        co_return std::shared_ptr<tessellor::QNImageData>();
    // An exception from the book passes through to whoever awaits this task.
    co_return co_await m_book->getImage(path);
}

QCoro::Task<std::shared_ptr<tessellor::QNImageData>> BookFigureCollection::loadThumbnail(tessellor::QNFigureToken token)
{
    std::shared_ptr<tessellor::QNImageData> image = co_await loadImage(token);
    // A missing image stays null, and a drawing is handed on without being decoded.
    if (!image || image->isSvg())
        co_return image;
    QImage decoded;
    // Data that Qt cannot decode is returned unchanged rather than reported as a failure.
    if (!decoded.loadFromData(image->getPNGData()))
        co_return image;
    // Both sides must fit. Without this test a 100 by 60 picture would be enlarged, as scaled()
    // also scales up.
    if (decoded.width() <= thumbnailSide && decoded.height() <= thumbnailSide)
        co_return image;
    // The longer side becomes 168 and the other follows: 1000 by 500 turns into 168 by 84.
    const QImage small = decoded.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    co_return std::make_shared<tessellor::QNImageData>(png, false);
}

} // namespace pagemoor
