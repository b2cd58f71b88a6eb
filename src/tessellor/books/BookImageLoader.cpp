/*
 * Answers a picture request from a cache shared by the whole process, or else awaits the book's
 * content, decodes on a pool thread and keeps the result. The cache has no lock: it is read before
 * the first suspension and written after the last, so load() and clearCache() belong on one
 * thread. Failures are logged and end as a null image.
 */
#include "tessellor/books/BookImageLoader.h"

#include "tessellor/books/Book.h"

#include <QCache>
#include <QLoggingCategory>
#include <QtConcurrent>

#include <QCoroFuture>

namespace tessellor {

Q_LOGGING_CATEGORY(lcBookImages, "tessellor.books.images")

namespace {

// About 64 MB of decoded pixels.
constexpr int cacheBudgetKiB = 64 * 1024;

QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> images(cacheBudgetKiB);
    return images;
}

QString cacheKey(const Book &book, const QString &path, QSize maxSize)
{
    // The size is part of the key, so one picture asked for at two sizes is kept twice.
    return book.id() + QLatin1Char('\n') + path + QLatin1Char('\n') + QString::number(maxSize.width())
         + QLatin1Char('x') + QString::number(maxSize.height());
}

} // namespace

QCoro::Task<QImage> BookImageLoader::load(std::shared_ptr<Book> book, QString path, QSize maxSize)
{
    if (!book || path.isEmpty() || !book->isDownloaded())
        co_return QImage();
    const QString key = cacheKey(*book, path, maxSize);
    if (const QImage *kept = cache().object(key))
        co_return *kept;
    std::shared_ptr<const BookContent> content;
    try {
        QCoro::Task<std::shared_ptr<const BookContent>> loading = book->loadContent();
        content = co_await loading;
    } catch (const std::exception &error) {
        qCInfo(lcBookImages) << "no content for an image:" << error.what();
        co_return QImage();
    }
    if (!content)
        co_return QImage();
    // GCC 12 mishandles temporaries inside co_await full-expressions: await named values.
    QFuture<QImage> decoding = QtConcurrent::run([content, path, maxSize]() -> QImage {
        try {
            return content->decodedImage(path, maxSize);
        } catch (const std::exception &error) {
            qCInfo(lcBookImages) << "an image could not be read:" << error.what();
            return QImage();
        }
    });
    QImage image = co_await decoding;
    // Null results are not kept, so a failed picture is tried again next time. The cost is in KiB,
    // at least 1: a 2048x2048 image of four bytes a pixel costs 16384, and four of them fill the
    // budget.
    if (!image.isNull())
        cache().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    co_return image;
}

void BookImageLoader::clearCache()
{
    cache().clear();
}

} // namespace tessellor
