#include "support/QtPrinters.h"
#include "app/search/IntegratedBookSearchViewModel.h"
#include "app/search/SearchHits.h"
#include "app/search/SearchResultsOutline.h"

#include "tessellor/books/Cfi.h"
#include "tessellor/search/BookSearchIndex.h"

#include <gtest/gtest.h>

using namespace pagemoor;
using tessellor::QNBookLocation;

namespace {

// A place in the first spine item, at element `step` of its body.
QNBookLocation at(int step)
{
    return *QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4/%1)").arg(step * 2));
}

// The framework's hit: a snippet with its match, at element `step`; every
// other one with a match running past the snippet's end.
tessellor::BookTextHit textHit(std::optional<int> step, qsizetype index)
{
    tessellor::BookTextHit hit;
    hit.location = step ? at(*step) : QNBookLocation(tessellor::Cfi());
    hit.snippet = QStringLiteral("a hit %1").arg(index);
    hit.matchStart = 2;
    hit.matchLength = index % 2 ? 10 : 3;
    return hit;
}

SearchHitPointer hit(const tessellor::BookTextHit &hit)
{
    return std::make_shared<SearchHitViewModel>(0, QStringLiteral("hit"), hit.snippet, hit.matchStart, hit.matchLength,
                                                hit.location);
}

// Groups as text: "A" for a group's title, then "#0 a hit 0 [2,3] epubcfi(...)" for each entry.
QStringList describe(const QList<SearchResultGroup> &groups)
{
    QStringList out;
    for (const SearchResultGroup &group : groups) {
        out.append(group.title);
        for (const SearchResultEntry &entry : group.entries)
            out.append(QStringLiteral("#%1 %2 [%3,%4] %5").arg(entry.resultIndex).arg(entry.text).arg(entry.matchStart)
                           .arg(entry.matchLength).arg(entry.location ? entry.location->getCFI() : QStringLiteral("none")));
    }
    return out;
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
        QList<tessellor::BookTextHit> textHits;
        QList<SearchHitPointer> hits;
        for (const auto &step : c.hits) {
            textHits.append(textHit(step, textHits.size()));
            hits.append(hit(textHits.last()));
        }
        QList<SearchChapter> chapters;
        for (qsizetype i = 0; i < c.chapters.size(); ++i)
            chapters.append({ QString(QChar(char16_t(u'A' + i))), c.chapters[i] ? std::optional(at(*c.chapters[i])) : std::nullopt });
        const auto rows = InterleavesSearchHitsWithChapterHeadings::interleave(hits, chapters);
        EXPECT_EQ(describe(rows, hits), c.rows) << c.name;
        // The panel's groups made straight from the framework's hits are
        // those of the rows: same headings, entries, matches and places.
        EXPECT_EQ(describe(SearchResultGroup::ofHits(std::move(textHits), chapters, QStringLiteral("Book"))),
                  describe(SearchResultGroup::ofRows(rows, QStringLiteral("Book"))))
            << c.name;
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

// A row keeps the word found in sight: whatever the snippet holds before it
// (the index gives up to 60 characters), the row shows at most 20 of them,
// the word whole, and as much after it as two lines of its width take.
TEST(SearchHits, ARowShowsAtMostTwentyCharactersBeforeTheWordFound)
{
    const QString kanji = QStringLiteral("東京大学研究所図書館資料");
    QString longLead;
    while (longLead.size() < 60)
        longLead += kanji;
    const QString englishLead = QStringLiteral("…the ship went on and on across the grey water before ");
    struct Case
    {
        const char *name;
        QString before, match, after;
        int width;
        QString expectedBefore;   // what the row keeps before the match
        int maxLength;            // the longest the shown text may be
    };
    const QString after = QStringLiteral(" and after that the sea was calm for a very long while indeed, all the way home");
    const Case cases[] = {
        { "a short lead-in stays whole", QStringLiteral("Call me "), QStringLiteral("whale"), QStringLiteral("."), 300,
          QStringLiteral("Call me "), 84 },
        { "Japanese: the last twenty signs", longLead.left(60), QStringLiteral("鯨"), longLead.left(40), 300,
          QStringLiteral("…") + longLead.left(60).right(20), 84 + 1 },
        { "English: whole words within twenty", englishLead, QStringLiteral("supercalifragilistic"), after, 300,
          QStringLiteral("…grey water before "), 84 + 1 },
        { "a narrow row still has forty", englishLead, QStringLiteral("whale"), after, 70,
          QStringLiteral("…grey water before "), 40 + 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString snippet = c.before + c.match + c.after;
        const auto shown = SearchResultDelegate::shownHit(snippet, int(c.before.size()), int(c.match.size()), c.width);
        EXPECT_EQ(shown.text.left(shown.matchStart), c.expectedBefore);
        EXPECT_EQ(shown.text.mid(shown.matchStart, shown.matchLength), c.match);
        EXPECT_LE(shown.text.size(), c.maxLength);
        if (shown.text.size() < snippet.size() - c.before.size() + c.expectedBefore.size()) {
            EXPECT_TRUE(shown.text.endsWith(QStringLiteral("…"))) << shown.text.toStdString();
        }
    }
    // A snippet without a match is shown as it is.
    EXPECT_EQ(SearchResultDelegate::shownHit(englishLead, 3, 0, 300).text, englishLead);
}
