#pragma once

#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QImage>
#include <QSize>

#include <QCoroTask>

#include <memory>

namespace tessellor {
class Book;
class Flashcards;
} // namespace tessellor

namespace pagemoor {

// Something that gives an image of the open book, decoded off the GUI
// thread; a null image when it cannot (no such image, or it is damaged).
class ImageLoadable
{
public:
    virtual ~ImageLoadable() = default;
    virtual QCoro::Task<QImage> image() = 0;
    virtual QCoro::Task<QImage> thumbnail() = 0;

    // The image of `loader`; a null image without a loader or when it throws.
    static QCoro::Task<QImage> imageOf(std::shared_ptr<ImageLoadable> loader);
};

// An image of a book by its data path (its container path), through the
// framework's image loader.
class BookImageModel : public ImageLoadable
{
public:
    static constexpr QSize imageSize{ 1600, 1600 };
    static constexpr QSize thumbnailSize{ 168, 168 };

    BookImageModel(std::shared_ptr<tessellor::Book> book, QString path);

    QCoro::Task<QImage> image() override;
    QCoro::Task<QImage> thumbnail() override;

    const std::shared_ptr<tessellor::Book> book;
    const QString path;
};

// One card of a deck as the card table shows it: the card's record, its two
// sides, and a loader for each side that holds an image. Nothing is kept:
// every read of an image asks the book again. GUI thread only.
class FlashcardCardViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    FlashcardCardViewModel(std::shared_ptr<tessellor::Flashcards> flashcards, tessellor::QNFlashcardCardRecord card,
                           std::shared_ptr<tessellor::Book> book, QString fqid);

    base::Published<tessellor::QNFlashcardContentRecord> frontDisplay;
    base::Published<tessellor::QNFlashcardContentRecord> backDisplay;
    const tessellor::QNFlashcardCardRecord card;
    const std::shared_ptr<tessellor::Flashcards> flashcards;
    const QString fqid;
    const std::shared_ptr<ImageLoadable> frontImageLoader;
    const std::shared_ptr<ImageLoadable> backImageLoader;

    // A side's image; null for a text side (nothing is asked then) or when
    // the image cannot be had.
    QCoro::Task<QImage> frontImage();
    QCoro::Task<QImage> backImage();

    // A loader for a side that holds an image (kind 1), else none.
    static std::shared_ptr<ImageLoadable> loaderFor(const tessellor::QNFlashcardContentRecord &side,
                                                    const std::shared_ptr<tessellor::Book> &book);
};

} // namespace pagemoor
