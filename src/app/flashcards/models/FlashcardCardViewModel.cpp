/*
 * Holds one flashcard's two sides and loads the pictures of those that are images. Each image side
 * gets a loader when the card model is built, and requests for a picture go through imageOf, which
 * turns a missing loader or a failed load into a null image.
 */
#include "app/flashcards/models/FlashcardCardViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookImageLoader.h"

namespace pagemoor {

// Taking the loader by value keeps it, and the book and path it holds, alive until the load ends,
// even if the card model goes first.
QCoro::Task<QImage> ImageLoadable::imageOf(std::shared_ptr<ImageLoadable> loader)
{
    if (!loader)
        co_return QImage();
    try {
        QCoro::Task<QImage> loading = loader->image();
        QImage image = co_await loading;
        co_return image;
    } catch (const std::exception &) {
        co_return QImage();
    }
}

BookImageModel::BookImageModel(std::shared_ptr<tessellor::Book> book, QString path)
    : book(std::move(book)), path(std::move(path))
{
}

QCoro::Task<QImage> BookImageModel::image()
{
    return tessellor::BookImageLoader::load(book, path, imageSize);
}

QCoro::Task<QImage> BookImageModel::thumbnail()
{
    return tessellor::BookImageLoader::load(book, path, thumbnailSize);
}

// Only for an image side is the record's value used as a path in the book; other sides get no
// loader.
std::shared_ptr<ImageLoadable> FlashcardCardViewModel::loaderFor(const tessellor::QNFlashcardContentRecord &side,
                                                                 const std::shared_ptr<tessellor::Book> &book)
{
    if (!side.isImage())
        return nullptr;
    return std::make_shared<BookImageModel>(book, side.value);
}

// The parameter card has been moved from, so the loaders read this->card. That needs card to be
// declared before them in the class, as members are initialised in declaration order.
FlashcardCardViewModel::FlashcardCardViewModel(std::shared_ptr<tessellor::Flashcards> flashcards,
                                               tessellor::QNFlashcardCardRecord card,
                                               std::shared_ptr<tessellor::Book> book, QString fqid)
    : frontDisplay(tessellor::QNFlashcardContentRecord())
    , backDisplay(tessellor::QNFlashcardContentRecord())
    , card(std::move(card))
    , flashcards(std::move(flashcards))
    , fqid(std::move(fqid))
    , frontImageLoader(loaderFor(this->card.front, book))
    , backImageLoader(loaderFor(this->card.back, book))
{
    frontDisplay = this->card.front;
    backDisplay = this->card.back;
}

QCoro::Task<QImage> FlashcardCardViewModel::frontImage()
{
    return ImageLoadable::imageOf(frontImageLoader);
}

QCoro::Task<QImage> FlashcardCardViewModel::backImage()
{
    return ImageLoadable::imageOf(backImageLoader);
}

} // namespace pagemoor
