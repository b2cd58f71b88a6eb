#pragma once

#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/BookViewSource.h"
#include "tessellor/bookview/EpubCfi.h"

#include <QHash>

namespace tessellor {

// Turns the book's own targets (page list, outline, links) into locations,
// and answers page labels and chapter titles at a location without asking
// the page. Element paths come from the content documents themselves.
class BookLocator
{
public:
    explicit BookLocator(std::shared_ptr<const BookViewSource> book);

    int spineIndexOf(const QString &path) const { return m_spineIndex.value(path, -1); }
    std::optional<BookViewLocation> locate(const QString &path, const QString &fragment) const;

    QString pageLabel(const BookViewLocation &location) const;
    QString chapterTitle(const BookViewLocation &location) const;
    std::optional<BookViewLocation> locationOfPageLabel(const QString &label) const;

    // Element steps of every id of a content document; none when it is not
    // well-formed XML.
    static std::optional<QHash<QString, QList<EpubCfi::Step>>>
    elementPaths(const QByteArray &document);

private:
    struct Entry
    {
        BookViewLocation location;
        QString text;
    };
    const QList<Entry> &entries(QList<Entry> &cache, bool &built,
                                const QList<BookTarget> &targets) const;
    QString lookup(const QList<Entry> &entries, const BookViewLocation &location) const;

    std::shared_ptr<const BookViewSource> m_book;
    QHash<QString, int> m_spineIndex;
    QList<bool> m_fixedLayout; // by spine index
    mutable QHash<QString, QHash<QString, QList<EpubCfi::Step>>> m_paths;
    mutable QList<Entry> m_pages;
    mutable QList<Entry> m_chapters;
    mutable bool m_pagesBuilt = false;
    mutable bool m_chaptersBuilt = false;
};

} // namespace tessellor
