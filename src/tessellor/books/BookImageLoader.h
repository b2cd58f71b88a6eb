// The pictures of a book's own image files, read and decoded away from the
// GUI thread, for whatever shows a figure of the book (a flashcard's side, a
// figure viewer): an image is named by the book and its container path, the
// place figures and the page give for it.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace tessellor {

class Book;

class BookImageLoader
{
public:
    static constexpr QSize defaultMaxSize{ 2048, 2048 };

    // The image at `path` in the book, a raster scaled down to fit `maxSize`
    // and a drawing rendered to fit it (from nothing but itself). A null
    // image when the book is not on the device, has no image file at that
    // path (only the book's own image files are read), or it cannot be read
    // or decoded. Recently decoded images are kept (within a budget) and
    // answered at once. Awaited on the GUI thread.
    static QCoro::Task<QImage> load(std::shared_ptr<Book> book, QString path, QSize maxSize = defaultMaxSize);

    // Forgets the kept images.
    static void clearCache();
};

} // namespace tessellor
