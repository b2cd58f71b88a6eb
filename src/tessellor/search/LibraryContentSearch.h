// The text of the library's books searched at once, through the full-text
// index each book keeps beside it (BookSearchIndex), and the indexer that
// builds the indexes of downloaded books in the background, one book at a
// time. Indexes outlive the application, so indexing after a restart goes on
// with the books it had not reached. A search leaves out the books whose
// index is not ready yet and says how many they are.
//
//   LibraryContentIndexer indexer;
//   indexer.index(books);                       // progressChanged(indexed, total) follows
//   auto found = LibraryContentSearch::search(entries, u"whale"_s, folder, &cancel);
#pragma once

#include "tessellor/search/BookSearchIndex.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace tessellor {

class Book;

// The hits of one book of a library search.
struct LibraryBookTextHits
{
    QString bookId;
    QList<BookTextHit> hits;
};

struct LibraryContentSearchResults
{
    // The books with hits, in the order they were given.
    QList<LibraryBookTextHits> books;
    // Books given whose index is not ready (not built yet, or out of date).
    int unindexed = 0;
};

class LibraryContentSearch
{
public:
    struct Entry
    {
        QString bookId;
        QString bookPath;
    };

    // Searches the books' indexes in the order given; any thread. A book
    // whose index cannot be read counts as not indexed. Nullopt when
    // `cancel` was set.
    static std::optional<LibraryContentSearchResults> search(const QList<Entry> &books, const QString &terms,
                                                             const QString &cacheFolder,
                                                             const std::atomic_bool *cancel = nullptr);
};

// Builds the missing or outdated indexes of the downloaded books it is
// given, one at a time off the GUI thread; books are added to what it knows
// (a book given again is looked at again) and kept until `clear()`. A book
// file whose text could not be read is not read again until it changes.
// GUI thread only.
class LibraryContentIndexer : public QObject
{
    Q_OBJECT

public:
    explicit LibraryContentIndexer(QObject *parent = nullptr);
    ~LibraryContentIndexer() override;

    void index(const std::vector<std::shared_ptr<Book>> &books);
    // Forgets every book (the account signed out); a build under way stops.
    void clear();
    // Downloaded books looked at (indexed, or unreadable), of all downloaded books known.
    int indexed() const { return m_indexed; }
    int total() const { return m_total; }
    bool isRunning() const { return m_running; }
    // While held, no book's index is begun: the one under way ends, the
    // rest wait until the hold is let go.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

signals:
    // After every book, and once at the start of a round.
    void progressChanged(int indexed, int total);
    void heldChanged();

private:
    QCoro::Task<> run();

    QHash<QString, std::shared_ptr<Book>> m_books;
    // Book files that could not be indexed, as they were when they were read.
    QHash<QString, BookSearchIndex::FileStamp> m_unreadable;
    // Books given since the running round looked at the list.
    bool m_changed = false;
    bool m_running = false;
    bool m_held = false;
    int m_indexed = 0;
    int m_total = 0;
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
};

} // namespace tessellor
