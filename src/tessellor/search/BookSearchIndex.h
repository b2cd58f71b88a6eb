// The full-text index of one book: an SQLite file with the book's text in
// blocks (paragraphs, headings, list items; a PDF page each), a long block
// in pieces of bounded length that keep their places, and an FTS5 trigram
// index over their folded text (see SearchText), so that words are found
// regardless of case and marks, and text without spaces (Chinese, Japanese,
// Korean) is found inside its runs. The text is kept compressed, and only so
// much of it per book (see maxIndexedText): an index stays within a small
// multiple of its book's file, however far a book's text expands.
//
// The index is built once, off the GUI thread, and kept in the cache folder;
// it is built anew when the book file changes or the index's layout does. A search gives
// every occurrence in book order, each with its location (a CFI to the
// character for EPUB, page and character for PDF) and a snippet around it.
//
// The searched text is only ever a bound parameter, quoted as one FTS5
// phrase: never SQL, never query syntax. Any thread; one index file may be
// searched by several threads at once while one builds it.
#pragma once

#include "tessellor/books/QNBookLocation.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>
#include <stdexcept>

namespace tessellor {

class BookContent;

// An index that could not be read or written, or a book that could not be read.
class BookSearchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct BookTextHit
{
    QNBookLocation location { Cfi() };
    // The hit's end, for marking the words found.
    QNBookLocation end { Cfi() };
    int spineIndex = 0;   // the EPUB spine item or the PDF page
    // Text around the hit on one line; the hit is snippet.mid(matchStart, matchLength).
    QString snippet;
    qsizetype matchStart = 0;
    qsizetype matchLength = 0;
};

class BookSearchIndex
{
public:
    // The layout of the index file; a file of another version is built anew
    // (2: a file the spine names several times is indexed once; 3: the text
    // in bounded pieces, compressed, beside an index of their trigrams alone).
    static constexpr int version = 3;
    // Characters of context either side of a hit in its snippet.
    static constexpr int snippetContext = 60;
    // The hits one search gives at most.
    static constexpr qsizetype maxHits = 10000;
    // Characters of text an index keeps of a book of `bookSize` bytes: eight
    // for each byte of the book's file (far more than any real book's text
    // takes), at least 16 million (a book that small is indexed whole), at
    // most 256 million. The text beyond is not found.
    static constexpr qint64 maxTextPerBookByte = 8;
    static constexpr qint64 minTextCap = 16LL * 1000 * 1000;
    static constexpr qint64 maxTextCap = 256LL * 1000 * 1000;
    static qint64 maxIndexedText(qint64 bookSize);
    // Whether the index holds all of its book's text; none when it cannot be read.
    static std::optional<bool> isComplete(const QString &indexPath);

    // Where the index of the book file at `bookPath` is kept: in `cacheFolder`,
    // named after the book's path, never in the book's own folder (the
    // person's folder of imported books holds their books only).
    static QString indexPathFor(const QString &bookPath, const QString &cacheFolder);
    // Whether the index at `indexPath` is there and made from the book file as it is now.
    static bool isCurrent(const QString &indexPath, const QString &bookPath);
    // A file as it is on disk (size, change time, inode), told without opening it; none when it is missing.
    struct FileStamp
    {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp &) const = default;
    };
    static std::optional<FileStamp> fileStamp(const QString &path);
    // Builds the index unless it is current. False when `cancel` was set
    // before it was done (nothing is left behind then). Throws BookSearchError.
    // `textCap`, when positive, keeps that many characters in place of
    // maxIndexedText of the book's size.
    static bool ensure(const BookContent &content, const QString &indexPath, const std::atomic_bool *cancel = nullptr,
                       qint64 textCap = 0);
    // Every occurrence of `terms` in book order, the first maxHits of them
    // (`cut`, when given, tells whether there were more); an empty list for
    // terms that fold to nothing; nullopt when `cancel` was set. Throws
    // BookSearchError when the index is missing or unreadable.
    static std::optional<QList<BookTextHit>> search(const QString &indexPath, const QString &terms,
                                                    const std::atomic_bool *cancel = nullptr, bool *cut = nullptr);
};

} // namespace tessellor

Q_DECLARE_TYPEINFO(tessellor::BookTextHit, Q_RELOCATABLE_TYPE);
