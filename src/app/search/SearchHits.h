// The values of an in-book search: one hit as every result list reads it,
// the text hit of the open book, the rows of a result outline, and the rule
// that places hits under the chapters they lie in.
#pragma once

#include "tessellor/books/QNBookLocation.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace tessellor {
class QNTableOfContentsCollection;
}

namespace pagemoor {

// One search hit; hits are shared by identity between models and rows.
class SearchHitViewModelProtocol
{
public:
    virtual ~SearchHitViewModelProtocol() = default;
    virtual QString text() const = 0;
    virtual QString searchTerms() const = 0;
    virtual QString bookId() const = 0;
    virtual std::optional<tessellor::QNBookLocation> location() const = 0;
    // The text cut into runs: each run is a stretch of plain text followed by
    // the term found after it (empty on the last run). The runs join to `text`.
    virtual QList<std::pair<QString, QString>> textWithLocatedTerms() const = 0;
    // Where the first term found lies in `text`, as (start, length): the
    // first run's two parts, without cutting the text into runs.
    virtual std::pair<qsizetype, qsizetype> locatedTerm() const;
    virtual qint32 tokenID() const = 0;
};

// A text hit inside the open book: the snippet around the hit, where the
// hit lies and, for marking it, where it ends.
class SearchHitViewModel : public SearchHitViewModelProtocol
{
public:
    SearchHitViewModel(qint32 tokenID, QString searchTerms, QString snippet, qsizetype matchStart,
                       qsizetype matchLength, tessellor::QNBookLocation location);

    QString text() const override { return m_text; }
    QString searchTerms() const override { return m_searchTerms; }
    QString bookId() const override { return QString(); }
    std::optional<tessellor::QNBookLocation> location() const override { return m_location; }
    QList<std::pair<QString, QString>> textWithLocatedTerms() const override;
    std::pair<qsizetype, qsizetype> locatedTerm() const override { return { m_matchStart, m_matchLength }; }
    qint32 tokenID() const override { return m_tokenID; }

private:
    qint32 m_tokenID;
    QString m_searchTerms;
    QString m_text;
    qsizetype m_matchStart;
    qsizetype m_matchLength;
    tessellor::QNBookLocation m_location;
};

using SearchHitPointer = std::shared_ptr<SearchHitViewModelProtocol>;

// A row of a result outline: a chapter heading with the number of hit rows
// under it, or a hit with its index among the hit rows of the list.
struct ChapterHeadingRow
{
    QString title;
    int count = 0;
    bool operator==(const ChapterHeadingRow &) const = default;
};

struct SearchHitRow
{
    SearchHitPointer vm;
    int resultIndex = 0;
    bool operator==(const SearchHitRow &) const = default;
};

using SearchResultRow = std::variant<ChapterHeadingRow, SearchHitRow>;

// A chapter as the interleaving reads it: its title and where it starts.
struct SearchChapter
{
    QString title;
    std::optional<tessellor::QNBookLocation> start;
};

class InterleavesSearchHitsWithChapterHeadings
{
public:
    // Places hits (in book order) under the chapters (the flattened contents
    // in list order): each chapter that takes hits gets a heading. A hit
    // before the first chapter goes under it, a hit at a chapter's start into
    // that chapter, and hits still unplaced before the last chapter under it.
    static QList<SearchResultRow> interleave(const QList<SearchHitPointer> &hits, const QList<SearchChapter> &chapters);
    // The same rule over hits of any kind: `locationOf(k)` is the place of
    // hit k (null: none); `take(chapter, from, to)` is called, in order, for
    // each chapter with hits, with the hits [from, to) under it. With fewer
    // than two chapters there are no headings: `take(nullptr, 0, count)`.
    static void placeUnderChapters(qsizetype count,
                                   const std::function<const tessellor::QNBookLocation *(qsizetype)> &locationOf,
                                   const QList<SearchChapter> &chapters,
                                   const std::function<void(const SearchChapter *, qsizetype, qsizetype)> &take);
    // The chapters of a book's contents, every level in list order.
    static QList<SearchChapter> chapters(const tessellor::QNTableOfContentsCollection &contents);
};

} // namespace pagemoor
