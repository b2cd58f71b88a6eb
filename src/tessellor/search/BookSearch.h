// The search of one book, off the GUI thread: its text through the book's
// full-text index (built first when it is missing or out of date), and its
// figures by caption and alternative text. A search is cancelled through its
// flag; the caller that started a newer one sets it and ignores the answer.
//
//   auto cancel = std::make_shared<std::atomic_bool>(false);
//   auto results = co_await BookSearch::search(book, u"word"_s, cancel);   // nullopt: cancelled
#pragma once

#include "tessellor/books/Figure.h"
#include "tessellor/search/BookSearchIndex.h"

#include <QCoroTask>

#include <atomic>
#include <memory>
#include <optional>

class QThreadPool;

namespace tessellor {

class Book;

struct BookSearchResults
{
    QString terms;
    QList<BookTextHit> textHits;
    QList<Figure> figures;
    // The text hits are the first BookSearchIndex::maxHits of more.
    bool hitsCut = false;
    // The book's text goes beyond what its index keeps: the rest was not searched.
    bool partlyIndexed = false;
};

class BookSearch
{
public:
    // Where indexes go whose book's folder cannot be written; the user's cache folder by default.
    static QString cacheFolder();
    static void setCacheFolder(const QString &folder);

    // The threads in-book searches run on, apart from the application's
    // other work: a search never waits behind it. What is made of a search's
    // hits may run there too.
    static QThreadPool *threadPool();

    // Builds the book's index in the background unless it is current. Throws
    // BookSearchError or BookOpenError.
    static QCoro::Task<> prepare(std::shared_ptr<Book> book);
    // Throws BookSearchError or BookOpenError (the book cannot be read).
    static QCoro::Task<std::optional<BookSearchResults>> search(std::shared_ptr<Book> book, QString terms,
                                                                std::shared_ptr<std::atomic_bool> cancel);
};

} // namespace tessellor
