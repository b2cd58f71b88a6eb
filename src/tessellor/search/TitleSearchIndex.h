#pragma once

#include <QHash>
#include <QString>

#include <vector>

struct sqlite3;

namespace tessellor {

// The facts of one book that a title search looks at.
struct TitleSearchEntry
{
    QString id;
    QString title;
    QString author;
    QString publisher;
    // The book's identifier, usually its ISBN ("urn:isbn:978…" or with hyphens).
    QString identifier;

    friend bool operator==(const TitleSearchEntry &, const TitleSearchEntry &) = default;
};

// One book a title search found, and where the words were found: all of
// them in the title, ISBN or publisher; all of them in the author; or
// spread over several of these.
struct TitleSearchHit
{
    QString id;
    bool inTitle = false;
    bool inAuthor = false;
};

// A full-text index (SQLite FTS5, in memory) over the titles, authors,
// publishers and ISBNs of a set of books. Every word of a query must begin
// a word of the book (case and accents do not count); hits come best first.
// The words reach SQLite only as quoted phrases in a bound parameter.
// Used from one thread at a time.
class TitleSearchIndex
{
public:
    TitleSearchIndex();
    ~TitleSearchIndex();
    TitleSearchIndex(const TitleSearchIndex &) = delete;
    TitleSearchIndex &operator=(const TitleSearchIndex &) = delete;

    // Makes the index hold exactly `entries`; only changed entries are written.
    void sync(const std::vector<TitleSearchEntry> &entries);
    void upsert(const TitleSearchEntry &entry);
    void remove(const QString &id);
    qsizetype size() const { return m_entries.size(); }

    // The books matching every word of `text`, best first; none for a text
    // without words. At most `limit` hits when it is positive.
    std::vector<TitleSearchHit> search(const QString &text, int limit = 0) const;

    // The words of `text` as the index compares them: an ISBN typed with
    // hyphens becomes one word.
    static QString searchableText(const QString &text);

private:
    void write(const TitleSearchEntry &entry, bool replace);
    std::vector<QString> ids(const QString &match, int limit) const;

    sqlite3 *m_db = nullptr;
    QHash<QString, TitleSearchEntry> m_entries;
};

} // namespace tessellor
