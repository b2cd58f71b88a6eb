#pragma once

#include "tessellor/books/BookRecord.h"
#include "tessellor/search/BookSearchIndex.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tessellor {

// Kinds of book collections; 2 are the account's own collections (Favorites first).
enum class QNCategoryKindEnum : int { library = 0, shelf = 1, collection = 2 };
enum class QNLibraryFilterEnum : int { all = 0, downloaded = 1, sideLoaded = 2 };
// 0: the library's natural order (licence order, then imported books by name);
// 1: by title; 2: most recently used or added first; 3: most recently added
// to the collection first.
enum class QNLibrarySortOrderEnum : int { natural = 0, title = 1, recent = 2, collectionOrder = 3 };
enum class QNSearchOptionEnum : int { titlesAndAuthors = 0, contents = 1 };

// A collection of the account, such as "Favorites". Equal when it is the same
// collection. The application derives categories of its own that group
// others; they answer the three getters themselves.
class QNCategory
{
public:
    QNCategory() = default;
    QNCategory(qint64 id, QString name, QNCategoryKindEnum kind)
        : m_id(id)
        , m_name(std::move(name))
        , m_kind(kind)
    {
    }
    QNCategory(const QNCategory &) = default;
    QNCategory(QNCategory &&) = default;
    QNCategory &operator=(const QNCategory &) = default;
    QNCategory &operator=(QNCategory &&) = default;
    virtual ~QNCategory() = default;

    qint64 id() const { return m_id; }
    // The category's display name, its child categories and its number of books.
    virtual QString getName() const { return m_name; }
    virtual std::vector<std::shared_ptr<QNCategory>> getSubCategories() const { return {}; }
    virtual int getBookCount() const { return m_bookCount; }
    void setBookCount(int count) { m_bookCount = count; }
    QNCategoryKindEnum kind() const { return m_kind; }
    bool isValid() const { return m_id > 0; }
    friend bool operator==(const QNCategory &a, const QNCategory &b) { return a.m_id == b.m_id; }

private:
    qint64 m_id = 0;
    QString m_name;
    QNCategoryKindEnum m_kind = QNCategoryKindEnum::collection;
    int m_bookCount = 0;
};

// The facts of one book of the library, as the platform knows them.
struct LibraryBook
{
    QString id;
    QString title;
    QString titleNoEdition;
    QString author;
    QString publisher;
    QString publicationDate;
    int edition = 0;
    QString kind;
    int contentKind = 1; // raw value of QNContentKind
    bool isDownloaded = false;
    bool isSideLoaded = false;
    // The book's file on the device; empty while not downloaded.
    QString filePath;
    QString urlString;
    int installedVersion = 0;
    // What the file on the device must be; none for side-loaded books.
    std::optional<BookFileFacts> expectedFile;
    QDateTime addedAt;
    QDateTime lastActivityAt;
};

// One book that a library search found: by its title or author, or (a
// content search) by the words of its text, each hit with its place and the
// text around it, in book order.
struct QNBookSearchResults
{
    QString bookIdentifier;
    bool isTitleHit = false;
    bool isAuthorHit = false;
    bool hasTextHits = false;
    QString searchTerms;
    std::shared_ptr<const QList<BookTextHit>> textHits;
    QString getBookIdentifier() const { return bookIdentifier; }
    QString getSearchTerms() const { return searchTerms; }
    // None for a title search.
    std::shared_ptr<const QList<BookTextHit>> getTextHits() const { return textHits; }
};

// Whether the platform holds a newer version of a downloaded book.
struct QNBookVersionRecord
{
    int localVersion = 0;
    int remoteVersion = 0;
    bool remoteIsNewer = false;
};

} // namespace tessellor

Q_DECLARE_METATYPE(tessellor::QNCategory)
