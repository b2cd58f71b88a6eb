// The full-text title index of the library and the catalogue: words as
// prefixes, case and accents, ISBNs, where a hit was found, and typed text
// that looks like query syntax, which must only ever be searched for.
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/search/FtsQuery.h"
#include "tessellor/search/TitleSearchIndex.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace tessellor;

namespace {

// Keeps the order of the hits. Tests that don't care about ranking sort the result before
// comparing.
std::vector<QString> ids(const std::vector<TitleSearchHit> &hits)
{
    std::vector<QString> result;
    for (const auto &hit : hits)
        result.push_back(hit.id);
    return result;
}

// Fills the index with four books whose words overlap on purpose: "hob" begins a word of one
// book's title and of another's author, and "the" stands in two titles. One ISBN is a hyphenated
// URN and the other bare digits, so both spellings are covered.
TitleSearchIndex &shelf(TitleSearchIndex &index)
{
    index.sync({
        {QStringLiteral("hobbit"), QStringLiteral("The Hobbit"), QStringLiteral("J. R. R. Tolkien"),
         QStringLiteral("Allen & Unwin"), QStringLiteral("urn:isbn:978-0-261-10221-7")},
        {QStringLiteral("cells"), QStringLiteral("Cell Biology, 3rd Edition"), QStringLiteral("Ana Tolley"),
         QStringLiteral("Meadow Press"), QStringLiteral("9781234567897")},
        {QStringLiteral("emile"), QStringLiteral("Émile, ou De l'éducation"), QStringLiteral("Jean-Jacques Rousseau"),
         QString(), QString()},
        {QStringLiteral("quotes"), QStringLiteral("\"Quoted\" (Notes) NEAR the * edge"), QStringLiteral("Hob Nobbs"),
         QString(), QString()},
    });
    return index;
}

} // namespace

// Text is split at white space and each word is put in double quotes, which makes FTS5 read it as
// a string and not as an operator. A quote inside a word is doubled: the typed word "hi", with its
// quotes, becomes """hi""". The star for prefix matching stands outside the quotes, since inside
// them it would be plain text. Blank input gives an empty query, not an empty phrase.
TEST(FtsQuery, EveryWordBecomesOneQuotedPhrase)
{
    const struct
    {
        const char *typed;
        const char *prefix;
        // The same words without the star, so they match only as whole words.
        const char *whole;
    } cases[] = {
        {"", "", ""},
        {"   \n\t ", "", ""},
        {"cell", "\"cell\"*", "\"cell\""},
        {"  cell   biology ", "\"cell\"* \"biology\"*", "\"cell\" \"biology\""},
        {"say \"hi\"", "\"say\"* \"\"\"hi\"\"\"*", "\"say\" \"\"\"hi\"\"\""},
        {"title:x", "\"title:x\"*", "\"title:x\""},
        {"a OR b", "\"a\"* \"OR\"* \"b\"*", "\"a\" \"OR\" \"b\""},
        {"(x) NEAR(y) ^z *", "\"(x)\"* \"NEAR(y)\"* \"^z\"* \"*\"*", "\"(x)\" \"NEAR(y)\" \"^z\" \"*\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FtsQuery::prefixPhrases(QString::fromUtf8(c.typed)), QString::fromUtf8(c.prefix)) << c.typed;
        EXPECT_EQ(FtsQuery::wholePhrases(QString::fromUtf8(c.typed)), QString::fromUtf8(c.whole)) << c.typed;
    }
}

// Each typed word must begin some word of the book, in any order and in any of the fields, so
// "tolkien hobbit" joins author and title. "ell" finds nothing because it stands inside "Cell",
// not at its start. An ISBN is found with or without hyphens, but the "isbn" of its URN is not a
// searchable word.
TEST(TitleSearchIndex, FindsBooksWhoseWordsTheTypedWordsBegin)
{
    TitleSearchIndex index;
    shelf(index);
    const struct
    {
        const char *typed;
        std::vector<QString> found;
    } cases[] = {
        {"hob", {QStringLiteral("hobbit"), QStringLiteral("quotes")}},
        {"HOBBIT", {QStringLiteral("hobbit")}},
        {"cell bio", {QStringLiteral("cells")}},
        {"bio cell", {QStringLiteral("cells")}},
        {"ell", {}},
        {"emile", {QStringLiteral("emile")}},
        {"éducation", {QStringLiteral("emile")}},
        {"educ", {QStringLiteral("emile")}},
        {"meadow", {QStringLiteral("cells")}},
        {"978-0-261", {QStringLiteral("hobbit")}},
        {"9780261102217", {QStringLiteral("hobbit")}},
        {"978123", {QStringLiteral("cells")}},
        {"isbn", {}},
        {"tolkien hobbit", {QStringLiteral("hobbit")}},
        {"", {}},
    };
    for (const auto &c : cases) {
        auto found = ids(index.search(QString::fromUtf8(c.typed)));
        // Both sides are sorted because this test is about which books are found, not how they
        // rank.
        std::sort(found.begin(), found.end());
        auto expected = c.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.typed;
    }
}

// The rows tell literal words from operators. "^the" finds both titles holding "the", although in
// one it is not the first word, as the operator would require. "NEAR quoted" finds the book that
// has both words, while "NEAR(quoted notes)" finds none: its first word holds "near" directly
// followed by "quoted", an order no title has. Text without a letter or digit finds nothing.
TEST(TitleSearchIndex, QuerySyntaxInTheTextIsOnlySearchedFor)
{
    TitleSearchIndex index;
    shelf(index);
    // None of these may fail or match more than the words they hold.
    const struct
    {
        const char *typed;
        std::vector<QString> found;
    } cases[] = {
        {"\"quoted\"", {QStringLiteral("quotes")}},
        {"(notes)", {QStringLiteral("quotes")}},
        {"NEAR(quoted notes)", {}},
        {"NEAR quoted", {QStringLiteral("quotes")}},
        {"title:hobbit", {}},
        {"author : tolkien", {}},
        {"{title}: hobbit", {}},
        {"hobbit OR cell", {}},
        {"hobbit NOT the", {}},
        {"*", {}},
        {"^the", {QStringLiteral("hobbit"), QStringLiteral("quotes")}},
        {"\"", {}},
        {"-", {}},
        {"'); DROP TABLE titles; --", {}},
        {"%", {}},
    };
    for (const auto &c : cases) {
        // Declared outside the macro, whose statement has a scope of its own. If the search
        // throws, the list stays empty and the loop goes on to the next row.
        std::vector<QString> found;
        EXPECT_NO_THROW(found = ids(index.search(QString::fromUtf8(c.typed)))) << c.typed;
        std::sort(found.begin(), found.end());
        auto expected = c.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.typed;
    }
    // The index is whole afterwards.
    EXPECT_EQ(index.size(), 4);
    EXPECT_EQ(ids(index.search(QStringLiteral("hobbit"))), std::vector<QString>{QStringLiteral("hobbit")});
}

// A flag is set only when that part alone accounts for all the typed words. "tolkien hobbit" needs
// both author and title, so neither flag is set. Publisher and ISBN hits count as title hits, as
// the "allen" row shows.
TEST(TitleSearchIndex, TellsWhetherTheWordsWereFoundInTheTitleOrTheAuthor)
{
    TitleSearchIndex index;
    shelf(index);
    const struct
    {
        const char *typed;
        const char *id;
        bool inTitle;
        bool inAuthor;
    } cases[] = {
        {"hobbit", "hobbit", true, false},
        {"tolkien", "hobbit", false, true},
        {"tolkien hobbit", "hobbit", false, false},
        {"hob", "quotes", false, true},
        {"allen", "hobbit", true, false},
        {"978-0-261-10221-7", "hobbit", true, false},
    };
    for (const auto &c : cases) {
        // Without this, a search that misses the expected book would skip the checks in the loop
        // and pass.
        bool seen = false;
        for (const auto &hit : index.search(QString::fromUtf8(c.typed))) {
            // "hob" also finds the book with that word in its title, whose flags differ, so only
            // the row's own book is compared.
            if (hit.id != QLatin1String(c.id))
                continue;
            seen = true;
            EXPECT_EQ(hit.inTitle, c.inTitle) << c.typed;
            EXPECT_EQ(hit.inAuthor, c.inAuthor) << c.typed;
        }
        EXPECT_TRUE(seen) << c.typed;
    }
}

// A sync takes the whole list of books, not additions to it: entries with a known id are replaced
// and those left out disappear.
TEST(TitleSearchIndex, FollowsTheBooksItIsGivenAndKeepsTheLimit)
{
    TitleSearchIndex index;
    shelf(index);
    // A changed title is found by its new words only; a book no longer given is gone.
    index.sync({
        {QStringLiteral("hobbit"), QStringLiteral("There and Back Again"), QStringLiteral("J. R. R. Tolkien"), {}, {}},
        {QStringLiteral("cells"), QStringLiteral("Cell Biology, 3rd Edition"), QStringLiteral("Ana Tolley"),
         QStringLiteral("Meadow Press"), QStringLiteral("9781234567897")},
    });
    EXPECT_EQ(index.size(), 2);
    // The book's id is still "hobbit", so this also shows that ids are not searched.
    EXPECT_TRUE(index.search(QStringLiteral("hobbit")).empty());
    EXPECT_EQ(ids(index.search(QStringLiteral("back again"))), std::vector<QString>{QStringLiteral("hobbit")});
    EXPECT_TRUE(index.search(QStringLiteral("emile")).empty());
    index.remove(QStringLiteral("cells"));
    EXPECT_TRUE(index.search(QStringLiteral("cell")).empty());

    // Thirty books that all match "phys", enough to tell a given limit from the default one.
    std::vector<TitleSearchEntry> many;
    for (int i = 0; i < 30; ++i)
        many.push_back({QStringLiteral("b%1").arg(i), QStringLiteral("Physics volume %1").arg(i), {}, {}, {}});
    index.sync(many);
    // The limit cuts the hits to five, while the default in the next line must let all thirty
    // through.
    EXPECT_EQ(index.search(QStringLiteral("phys"), 5).size(), 5u);
    EXPECT_EQ(index.search(QStringLiteral("phys")).size(), 30u);
}

// Writes a catalogue, strips its index with plain SQLite, then opens it again. The searches
// afterwards can succeed only if opening the store makes the index anew from the catalogue rows
// already there.
TEST(CatalogueSearch, UsesTheFullTextIndexAlsoOfAStoreMadeBeforeIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("platform.db"));
    {
        // The block ends the first connection before the file is changed from outside.
        PlatformDatabase db(file);
        Catalogue catalogue(db, dir.filePath(QStringLiteral("store")));
        CatalogueEntry entry;
        entry.id = QStringLiteral("c1");
        entry.title = QStringLiteral("Organic Chemistry");
        entry.author = QStringLiteral("Mira Sol");
        entry.publisher = QStringLiteral("Harbor");
        entry.fileName = QStringLiteral("c1.epub");
        catalogue.upsert(entry);
        // The entry is reused, so the second book keeps the publisher "Harbor". The publisher
        // search below relies on both books having it.
        entry.id = QStringLiteral("c2");
        entry.title = QStringLiteral("Chemistry of the Sea");
        entry.author = QStringLiteral("Organa Reed");
        entry.fileName = QStringLiteral("c2.epub");
        catalogue.upsert(entry);
    }
    // A store from before the index: the index and its triggers are dropped.
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
        // The triggers go together with the table: left behind, they would write to a table that
        // no longer exists at the next change of the catalogue.
        ASSERT_EQ(sqlite3_exec(raw,
                               "DROP TRIGGER catalogue_titles_insert; DROP TRIGGER catalogue_titles_delete; "
                               "DROP TRIGGER catalogue_titles_update; DROP TABLE catalogue_titles;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    PlatformDatabase db(file);
    Catalogue catalogue(db, dir.filePath(QStringLiteral("store")));
    // Keeps the order of the results, because the first check is about ranking: "organ" begins a
    // title word of c1 but only an author word of c2.
    const auto found = [&](const char *text) {
        std::vector<QString> result;
        for (const auto &entry : catalogue.search(QString::fromUtf8(text)))
            result.push_back(entry.id);
        return result;
    };
    // Title matches come first.
    EXPECT_EQ(found("organ"), (std::vector<QString>{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(found("chem sea"), std::vector<QString>{QStringLiteral("c2")});
    // Both books match by publisher alone, which settles no order between them, so the ids are
    // sorted first.
    auto byPublisher = found("harbor");
    std::sort(byPublisher.begin(), byPublisher.end());
    EXPECT_EQ(byPublisher, (std::vector<QString>{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_TRUE(found("\"); DELETE FROM catalogue; --").empty());
    EXPECT_TRUE(found("").empty());
    EXPECT_EQ(catalogue.entries().size(), 2u);
    // The triggers follow changes.
    auto entry = *catalogue.find(QStringLiteral("c1"));
    // The new title holds "organic" only inside "Inorganic", so a prefix search for it must come
    // back empty once the old words are gone. The other book's author, "Organa", does not begin
    // with it either.
    entry.title = QStringLiteral("Inorganic Matters");
    catalogue.upsert(entry);
    EXPECT_TRUE(found("organic").empty());
    EXPECT_EQ(found("inorg"), std::vector<QString>{QStringLiteral("c1")});
    catalogue.remove(QStringLiteral("c2"));
    EXPECT_TRUE(found("sea").empty());
}
