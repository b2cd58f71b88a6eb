#include "support/QtPrinters.h"
#include "app/search/IntegratedBookSearchViewModel.h"
#include "app/search/SearchHits.h"

#include "tessellor/books/Cfi.h"

#include <gtest/gtest.h>

using namespace pagemoor;
using tessellor::QNBookLocation;

namespace {

// A place in the first spine item, at element `step` of its body.
QNBookLocation at(int step)
{
    return *QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4/%1)").arg(step * 2));
}

SearchHitPointer hit(std::optional<int> step, const QString &text = QStringLiteral("a hit"))
{
    return std::make_shared<SearchHitViewModel>(0, QStringLiteral("hit"), text, 2, 3,
                                                step ? at(*step) : QNBookLocation(tessellor::Cfi()));
}

// Rows as text: "A:2" for a heading, "#0" for a hit row.
QStringList describe(const QList<SearchResultRow> &rows, const QList<SearchHitPointer> &hits)
{
    QStringList out;
    for (const SearchResultRow &row : rows) {
        if (const auto *heading = std::get_if<ChapterHeadingRow>(&row)) {
            out.append(QStringLiteral("%1:%2").arg(heading->title).arg(heading->count));
        } else {
            const auto &hitRow = std::get<SearchHitRow>(row);
            out.append(QStringLiteral("#%1=%2").arg(hitRow.resultIndex).arg(hits.indexOf(hitRow.vm)));
        }
    }
    return out;
}

TEST(SearchHits, HitsArePlacedUnderTheChaptersTheyLieIn)
{
    struct Case
    {
        const char *name;
        QList<std::optional<int>> hits;       // hit places, in book order
        QList<std::optional<int>> chapters;   // chapter starts (titles A, B, C, ...)
        QStringList rows;
    };
    const QList<Case> cases = {
        { "no_hits", {}, { 1, 5 }, {} },
        { "no_chapters", { 1, 2 }, {}, { "#0=0", "#1=1" } },
        { "one_chapter", { 1, 2 }, { 1 }, { "#0=0", "#1=1" } },
        // Before A's start, inside A, at B's start exactly, after C's start.
        { "three_chapters", { 1, 3, 5, 9 }, { 2, 5, 8 }, { "A:2", "#0=0", "#1=1", "B:1", "#2=2", "C:1", "#3=3" } },
        { "chapter_without_hits_has_no_heading", { 1, 9 }, { 1, 5, 8 }, { "A:1", "#0=0", "C:1", "#1=1" } },
        { "all_after_the_last_start", { 9, 10, 11 }, { 1, 5, 8 }, { "C:3", "#0=0", "#1=1", "#2=2" } },
        // B's start is unknown: A takes nothing and its hits go under B.
        { "chapter_start_unknown", { 2, 3, 9 }, { 1, std::nullopt, 8 }, { "B:2", "#0=0", "#1=1", "C:1", "#2=2" } },
    };
    for (const Case &c : cases) {
        QList<SearchHitPointer> hits;
        for (const auto &step : c.hits)
            hits.append(hit(step));
        QList<SearchChapter> chapters;
        for (qsizetype i = 0; i < c.chapters.size(); ++i)
            chapters.append({ QString(QChar(char16_t(u'A' + i))), c.chapters[i] ? std::optional(at(*c.chapters[i])) : std::nullopt });
        EXPECT_EQ(describe(InterleavesSearchHitsWithChapterHeadings::interleave(hits, chapters), hits), c.rows) << c.name;
    }
}

TEST(SearchHits, ATextHitIsItsSnippetCutAtTheTermFound)
{
    const SearchHitViewModel single(7, QStringLiteral("whale"), QStringLiteral("a whale!"), 2, 5, at(1));
    EXPECT_EQ(single.textWithLocatedTerms(),
              (QList<std::pair<QString, QString>> { { QStringLiteral("a "), QStringLiteral("whale") },
                                                    { QStringLiteral("!"), QString() } }));
    EXPECT_EQ(single.bookId(), QString());
    EXPECT_EQ(single.tokenID(), 7);
    // Offsets beyond the text are held to it.
    const SearchHitViewModel beyond(0, QStringLiteral("x"), QStringLiteral("abc"), 2, 10, at(1));
    EXPECT_EQ(beyond.textWithLocatedTerms(),
              (QList<std::pair<QString, QString>> { { QStringLiteral("ab"), QStringLiteral("c") } }));
}

} // namespace
