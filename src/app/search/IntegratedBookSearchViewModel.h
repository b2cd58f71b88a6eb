// Turns one search of the book into the lists the search panel shows: the
// text hits under their chapter headings and the figures under the contents
// entries that hold them. It keeps the book's table of contents for that.
// GUI thread.
#pragma once

#include "app/search/SearchHits.h"

#include "tessellor/books/Figure.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/search/BookSearch.h"

#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

namespace pagemoor {

class TableOfContentsViewModel2;

// One contents entry with the figures found in it, in book order.
struct FiguresInTOCItem
{
    QString title;
    QList<tessellor::Figure> figures;
};

struct SplitSearchResult
{
    QList<SearchResultRow> textRows;
    QList<FiguresInTOCItem> figureGroups;

    int hitCount() const;
    int figureCount() const;
    bool isEmpty() const { return textRows.isEmpty() && figureGroups.isEmpty(); }
};

class IntegratedBookSearchViewModel : public QObject
{
    Q_OBJECT
public:
    explicit IntegratedBookSearchViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent = nullptr);

    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }
    // Takes the book's contents from its contents model, loading them there
    // when they are not yet; a failure leaves the ones taken before.
    QCoro::Task<> loadTableOfContents(TableOfContentsViewModel2 *contents);
    void setTableOfContents(std::shared_ptr<tessellor::QNTableOfContentsCollection> toc) { m_loadedTOC = std::move(toc); }
    const std::shared_ptr<tessellor::QNTableOfContentsCollection> &loadedTOC() const { return m_loadedTOC; }

    // What a split needs of the loaded contents: every entry, all levels, in
    // list order (the chapters hits go under) and the entries down to the
    // third level, or the top level when there are none that deep (those
    // figures go under).
    struct Contents
    {
        QList<SearchChapter> chapters;
        QList<SearchChapter> figureEntries;
    };
    Contents contents() const;

    SplitSearchResult splitResult(const std::optional<tessellor::BookSearchResults> &result) const;
    // The split itself, of plain values: any thread, so that a search of
    // thousands of hits is put in order away from the screen.
    static SplitSearchResult split(tessellor::BookSearchResults result, const Contents &contents);
    // Figures under the entries that hold them; entries without figures are left out.
    static QList<FiguresInTOCItem> figuresGroupedByTOC(const QList<tessellor::Figure> &figures,
                                                       const QList<SearchChapter> &entries);

private:
    std::shared_ptr<tessellor::Book> m_book;
    std::shared_ptr<tessellor::QNTableOfContentsCollection> m_loadedTOC;
};

} // namespace pagemoor
