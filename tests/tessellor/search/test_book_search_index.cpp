#include "support/QtPrinters.h"
#include "support/EpubWriter.h"
#include "support/LargeEpub.h"
#include "support/PdfWriter.h"
#include "support/RepeatedSpineBook.h"
#include "support/ProcessMemory.h"
#include "support/Waits.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/search/BookSearch.h"
#include "tessellor/search/BookSearchIndex.h"
#include "tessellor/search/LibraryContentSearch.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

class BookSearchIndexTest : public ::testing::Test
{
protected:
    QString writeBook(const QString &name, const EpubWriter &writer)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writer.write(path));
        return path;
    }

    QList<BookTextHit> search(const QString &bookPath, const QString &terms)
    {
        const auto content = BookContent::open(bookPath);
        const QString index = BookSearchIndex::indexPathFor(bookPath, m_dir.filePath(QStringLiteral("cache")));
        EXPECT_TRUE(BookSearchIndex::ensure(*content, index));
        const auto hits = BookSearchIndex::search(index, terms);
        EXPECT_TRUE(hits.has_value());
        return hits.value_or(QList<BookTextHit>());
    }

    static QStringList snippets(const QList<BookTextHit> &hits)
    {
        QStringList out;
        for (const BookTextHit &hit : hits)
            out.append(hit.snippet.mid(hit.matchStart, hit.matchLength));
        return out;
    }

    QTemporaryDir m_dir;
};

EpubWriter languagesBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Languages"));
    EpubSection english(QStringLiteral("en"), QStringLiteral("English"));
    english.body = QStringLiteral("<p id=\"p1\">Call me <em>Ishmael</em>. Some years ago, the Whale\n   was white.</p>"
                                  "<p>A café, a CAFE and a Café.</p>"
                                  "<p>Quotes \"like this\" and O'Brien; DROP TABLE blocks; -- NEAR(a b) *</p>");
    EpubSection arabic(QStringLiteral("ar"), QStringLiteral("عربي"));
    arabic.body = QStringLiteral("<p dir=\"rtl\">هذا كِتَابٌ جَمِيلٌ عن مُحَمَّدٍ.</p>");
    EpubSection japanese(QStringLiteral("ja"), QStringLiteral("日本語"));
    japanese.body = QStringLiteral("<p>吾輩は猫である。名前はまだ無い。<ruby>東京<rt>とうきょう</rt></ruby>に住む猫。</p>");
    writer.addSection(english).addSection(arabic).addSection(japanese);
    return writer;
}

TEST_F(BookSearchIndexTest, FindsWordsRegardlessOfCaseMarksAndSpaces)
{
    const QString book = writeBook(QStringLiteral("languages.epub"), languagesBook());
    struct Case
    {
        QString terms;
        QStringList found;
    };
    const QList<Case> cases = {
        { QStringLiteral("whale"), { QStringLiteral("Whale") } },
        { QStringLiteral("WHALE WAS"), { QStringLiteral("Whale was") } },
        { QStringLiteral("cafe"), { QStringLiteral("café"), QStringLiteral("CAFE"), QStringLiteral("Café") } },
        { QStringLiteral("Café"), { QStringLiteral("café"), QStringLiteral("CAFE"), QStringLiteral("Café") } },
        // Across an inline element.
        { QStringLiteral("me ishmael."), { QStringLiteral("me Ishmael.") } },
        // Arabic without its vowel marks finds the word with them, marks kept in the snippet.
        { QStringLiteral("كتاب"), { QStringLiteral("كِتَابٌ") } },
        { QStringLiteral("محمد"), { QStringLiteral("مُحَمَّدٍ") } },
        // Japanese inside a run without spaces, also shorter than a trigram.
        { QStringLiteral("名前"), { QStringLiteral("名前") } },
        { QStringLiteral("猫"), { QStringLiteral("猫"), QStringLiteral("猫") } },
        { QStringLiteral("猫である"), { QStringLiteral("猫である") } },
        // The ruby's reading is not part of the text.
        { QStringLiteral("東京に"), { QStringLiteral("東京に") } },
        { QStringLiteral("とうきょう"), {} },
        // The searched text is only ever a phrase: no SQL, no query syntax.
        { QStringLiteral("\"like this\""), { QStringLiteral("\"like this\"") } },
        { QStringLiteral("O'Brien"), { QStringLiteral("O'Brien") } },
        { QStringLiteral("DROP TABLE blocks; --"), { QStringLiteral("DROP TABLE blocks; --") } },
        { QStringLiteral("NEAR(a b) *"), { QStringLiteral("NEAR(a b) *") } },
        { QStringLiteral("a OR b"), {} },
        { QStringLiteral("whale*"), {} },
        { QStringLiteral("   "), {} },
        { QStringLiteral("not in the book"), {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(snippets(search(book, c.terms)), c.found) << c.terms.toStdString();
}

TEST_F(BookSearchIndexTest, HitsCarryCharacterExactPlacesInBookOrder)
{
    const QString book = writeBook(QStringLiteral("places.epub"), languagesBook());
    const auto whale = search(book, QStringLiteral("whale"));
    ASSERT_EQ(whale.size(), 1);
    // body(4) > section(2) > p#p1(4) > the text after <em>: node 3, ". Some years ago, the " ends at 22.
    EXPECT_EQ(whale[0].location.getCFI(), QStringLiteral("epubcfi(/6/2!/4/2[en-body]/4[p1]/3:22)"));
    EXPECT_EQ(whale[0].end.getCFI(), QStringLiteral("epubcfi(/6/2!/4/2[en-body]/4[p1]/3:27)"));
    const auto ishmael = search(book, QStringLiteral("Ishmael"));
    ASSERT_EQ(ishmael.size(), 1);
    EXPECT_EQ(ishmael[0].location.getCFI(), QStringLiteral("epubcfi(/6/2!/4/2[en-body]/4[p1]/2/1:0)"));

    const auto everywhere = search(book, QStringLiteral("a"));
    ASSERT_GT(everywhere.size(), 5);
    for (qsizetype i = 1; i < everywhere.size(); ++i)
        EXPECT_EQ(everywhere[i - 1].location.compare(everywhere[i].location), QNBookLocation::before) << i;

    const auto arabic = search(book, QStringLiteral("كتاب"));
    ASSERT_EQ(arabic.size(), 1);
    EXPECT_EQ(arabic[0].spineIndex, 1);
    EXPECT_EQ(arabic[0].snippet, QStringLiteral("هذا كِتَابٌ جَمِيلٌ عن مُحَمَّدٍ."));
}

TEST_F(BookSearchIndexTest, SnippetsAreOneLineAroundTheHit)
{
    EpubWriter writer;
    EpubSection section(QStringLiteral("long"), QStringLiteral("Long"));
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    section.body = QStringLiteral("<p>%1 target \n\n %1</p>").arg(words);
    writer.addSection(section);
    const auto hits = search(writeBook(QStringLiteral("long.epub"), writer), QStringLiteral("target"));
    ASSERT_EQ(hits.size(), 1);
    const BookTextHit &hit = hits[0];
    EXPECT_EQ(hit.snippet.mid(hit.matchStart, hit.matchLength), QStringLiteral("target"));
    EXPECT_TRUE(hit.snippet.startsWith(QChar(0x2026)));
    EXPECT_TRUE(hit.snippet.endsWith(QChar(0x2026)));
    EXPECT_FALSE(hit.snippet.contains(u'\n'));
    EXPECT_FALSE(hit.snippet.contains(QStringLiteral("  ")));
    EXPECT_LE(hit.snippet.size(), 2 * BookSearchIndex::snippetContext + 10);
}

TEST_F(BookSearchIndexTest, IsBuiltAnewWhenTheBookFileChanges)
{
    EpubWriter first;
    EpubSection a(QStringLiteral("a"), QStringLiteral("A"));
    a.body = QStringLiteral("<p>An albatross.</p>");
    first.addSection(a);
    const QString book = writeBook(QStringLiteral("changing.epub"), first);
    EXPECT_EQ(search(book, QStringLiteral("albatross")).size(), 1);
    const QString index = BookSearchIndex::indexPathFor(book, m_dir.filePath(QStringLiteral("cache")));
    // Kept in the cache folder, never beside the book.
    EXPECT_EQ(QFileInfo(index).absolutePath(), QFileInfo(m_dir.filePath(QStringLiteral("cache"))).absoluteFilePath());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("changing.epub")});
    EXPECT_TRUE(BookSearchIndex::isCurrent(index, book));

    EpubWriter second;
    a.body = QStringLiteral("<p>A petrel and a longer text that changes the size of the file.</p>");
    second.addSection(a);
    ASSERT_TRUE(second.write(book));
    EXPECT_FALSE(BookSearchIndex::isCurrent(index, book));
    EXPECT_EQ(search(book, QStringLiteral("albatross")).size(), 0);
    EXPECT_EQ(search(book, QStringLiteral("petrel")).size(), 1);
}

TEST_F(BookSearchIndexTest, AnIndexThatIsMissingOrDamagedIsAnError)
{
    const QString book = writeBook(QStringLiteral("plain.epub"), languagesBook());
    const QString index = m_dir.filePath(QStringLiteral("nothing.search"));
    EXPECT_THROW((void)BookSearchIndex::search(index, QStringLiteral("whale")), BookSearchError);
    QFile damaged(index);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    EXPECT_THROW((void)BookSearchIndex::search(index, QStringLiteral("whale")), BookSearchError);
    // A damaged index is not current: the next search builds it anew.
    EXPECT_FALSE(BookSearchIndex::isCurrent(index, book));
    const auto content = BookContent::open(book);
    EXPECT_TRUE(BookSearchIndex::ensure(*content, index));
    EXPECT_EQ(BookSearchIndex::search(index, QStringLiteral("whale"))->size(), 1);
}

TEST_F(BookSearchIndexTest, ACancelledBuildOrSearchLeavesNothingBehind)
{
    const QString book = writeBook(QStringLiteral("cancel.epub"), languagesBook());
    const auto content = BookContent::open(book);
    const QString index = m_dir.filePath(QStringLiteral("cancel.search"));
    std::atomic_bool cancel { true };
    EXPECT_FALSE(BookSearchIndex::ensure(*content, index, &cancel));
    EXPECT_FALSE(QFileInfo::exists(index));
    EXPECT_EQ(QDir(m_dir.path()).entryList({ QStringLiteral("*.building") }, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(BookSearchIndex::ensure(*content, index));
    EXPECT_FALSE(BookSearchIndex::search(index, QStringLiteral("a"), &cancel).has_value());
}

TEST_F(BookSearchIndexTest, PdfHitsArePagesAndCharacters)
{
    testsupport::PdfWriter writer;
    writer.setPageCount(3).setPageLines(1, { QStringLiteral("The white whale.") });
    const QString book = m_dir.filePath(QStringLiteral("book.pdf"));
    ASSERT_TRUE(writer.write(book));
    const auto hits = search(book, QStringLiteral("whale"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].location.pdfPage(), 1);
    ASSERT_GE(hits[0].location.pdfCharacter(), 0);
    EXPECT_EQ(hits[0].end.pdfCharacter() - hits[0].location.pdfCharacter(), 5);
}

TEST_F(BookSearchIndexTest, TheBookSearchFindsTextAndFigures)
{
    EpubWriter writer = languagesBook();
    writer.addFigure({ QStringLiteral("f1"), QStringLiteral("en"), QStringLiteral("A map of the Whale's route"),
                       QStringLiteral("map") });
    writer.addFigure({ QStringLiteral("f2"), QStringLiteral("en"), QStringLiteral("A ship"), QStringLiteral("a whale boat") });
    writer.addFigure({ QStringLiteral("f3"), QStringLiteral("en"), QStringLiteral("A gull"), QStringLiteral("bird") });
    const QString path = writeBook(QStringLiteral("figures.epub"), writer);
    BookRecord record;
    record.id = QStringLiteral("figures");
    record.contentKind = QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    const auto book = Book::get(record);
    std::optional<BookSearchResults> results;
    bool done = false;
    [](std::shared_ptr<Book> book, std::optional<BookSearchResults> &results, bool &done) -> QCoro::Task<> {
        results = co_await BookSearch::search(book, QStringLiteral("whale"), std::make_shared<std::atomic_bool>(false));
        done = true;
    }(book, results, done);
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }, 30000));
    ASSERT_TRUE(results.has_value());
    EXPECT_GE(results->textHits.size(), 1);
    QStringList figures;
    for (const Figure &figure : results->figures)
        figures.append(figure.id);
    EXPECT_EQ(figures, QStringList({ QStringLiteral("f1"), QStringLiteral("f2") }));
}

// A section that is not well-formed XML, as real books have: the page shows
// it as the HTML parser reads it, and what reads its text reads all of it
// too. The words after the fault are found at their paragraphs, by the
// book's search and by the library's; its figure and the page it starts
// are where the page has them.
TEST_F(BookSearchIndexTest, ASectionThatIsNotWellFormedXmlIsReadWhole)
{
    const QString faults[] = {
        QStringLiteral("<p id=\"p1\">Write to <harbour-notes@lists.example.org> with questions.</p>"),
        QStringLiteral("<p id=\"p1\">Write to the list<br>with&nbsp;questions.</p>"),
    };
    int round = 0;
    for (const QString &fault : faults) {
        SCOPED_TRACE(fault.toStdString());
        EpubWriter writer;
        writer.setTitle(QStringLiteral("Harbour Rules"));
        writer.addSection(EpubSection(QStringLiteral("rules"), QStringLiteral("Rules")));
        EpubSection contact(QStringLiteral("contact"), QStringLiteral("Contact"));
        contact.document = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
            "<head><title>Contact</title></head><body><h1>Contact</h1>%1"
            "<p id=\"p2\">The lanterns glow over the harbour weir.</p>"
            "<span id=\"pg7\" epub:type=\"pagebreak\" title=\"7\"/>"
            "<figure id=\"f9\"><img src=\"../images/f9.png\" alt=\"the weir at night\"/>"
            "<figcaption>Night on the weir</figcaption></figure>"
            "<p id=\"p3\">Its gates open at low water.</p></body></html>").arg(fault);
        writer.addSection(contact);
        writer.addFile(QStringLiteral("images/f9.png"), EpubWriter::pngImage(40, 30), QStringLiteral("image/png"));
        writer.addPageListEntry(QStringLiteral("7"), QStringLiteral("text/contact.xhtml#pg7"));
        const QString book = writeBook(QStringLiteral("harbour-%1.epub").arg(++round), writer);

        // The book's search: body (4) > h1 (2), p1 (4), p2 (6), span (8), figure (10), p3 (12).
        const auto weir = search(book, QStringLiteral("harbour weir"));
        ASSERT_EQ(weir.size(), 1);
        EXPECT_EQ(weir[0].spineIndex, 1);
        EXPECT_TRUE(weir[0].location.getCFI().startsWith(QStringLiteral("epubcfi(/6/4!/4/6[p2]/1:")))
            << weir[0].location.getCFI().toStdString();
        EXPECT_EQ(snippets(search(book, QStringLiteral("with"))), QStringList { QStringLiteral("with") });
        const auto water = search(book, QStringLiteral("low water"));
        ASSERT_EQ(water.size(), 1);
        EXPECT_TRUE(water[0].location.getCFI().startsWith(QStringLiteral("epubcfi(/6/4!/4/12[p3]/1:")));
        EXPECT_EQ(search(book, QStringLiteral("Night on the weir")).size(), 1);
        EXPECT_TRUE(search(book, QStringLiteral("lists.example")).isEmpty());

        // The library's search, over the same index.
        const auto library = LibraryContentSearch::search({ { QStringLiteral("harbour"), book } },
                                                          QStringLiteral("low water"), m_dir.filePath(QStringLiteral("cache")));
        ASSERT_TRUE(library);
        EXPECT_EQ(library->unindexed, 0);
        ASSERT_EQ(library->books.size(), 1);
        EXPECT_EQ(library->books[0].hits.size(), 1);

        // Its figure, and the page that starts in it.
        const auto content = BookContent::open(book);
        QStringList figures;
        for (const Figure &figure : content->figures())
            figures << figure.id + u':' + figure.caption + u':' + (figure.location ? figure.location->getCFI() : QString());
        EXPECT_EQ(figures, QStringList { QStringLiteral("f9:Night on the weir:epubcfi(/6/4!/4/10[f9])") });
        QStringList pages;
        for (const PageLabel &page : content->pageLabels())
            pages << page.label + u':' + page.location.getCFI();
        EXPECT_EQ(pages, QStringList { QStringLiteral("7:epubcfi(/6/4!/4/8[pg7])") });
    }
}

// A file the reading order names several times is searched once: a word it
// holds twice is found twice, in the book's search and in the library's,
// each at the file's first reference.
TEST_F(BookSearchIndexTest, AFileTheSpineNamesSeveralTimesIsSearchedOnce)
{
    const QString book = writeBook(QStringLiteral("manual.epub"), testsupport::repeatedFileManual());
    const auto lantern = search(book, QStringLiteral("lantern"));
    ASSERT_EQ(lantern.size(), 2);
    for (const BookTextHit &hit : lantern) {
        EXPECT_EQ(hit.spineIndex, 1);
        EXPECT_TRUE(hit.location.getCFI().startsWith(QLatin1String("epubcfi(/6/4!/4/2[basics-body]/4[sources]/1:")))
            << hit.location.getCFI().toStdString();
    }
    EXPECT_NE(lantern[0].location.getCFI(), lantern[1].location.getCFI());
    // Each section's words once, though the spine leads to them four times.
    EXPECT_EQ(search(book, QStringLiteral("paths cross the heath")).size(),
              testsupport::repeatedFileSectionTitles().size());

    const auto library = LibraryContentSearch::search({ { QStringLiteral("manual"), book } }, QStringLiteral("lantern"),
                                                      m_dir.filePath(QStringLiteral("cache")));
    ASSERT_TRUE(library);
    ASSERT_EQ(library->books.size(), 1);
    EXPECT_EQ(library->books[0].hits.size(), 2);
}

// A paragraph far longer than a piece of the index, with words inside inline
// elements: every hit is found once, at its place in its text node, with its
// context either side, wherever it falls against the index's pieces.
TEST_F(BookSearchIndexTest, ALongParagraphIsFoundWholeAtEveryPlace)
{
    const QString filler = QStringLiteral("abcd ");
    QString body = QStringLiteral("<p id=\"long\">");
    QString text;               // the paragraph's text as the reader reads it
    QList<QPair<QString, QString>> expected; // (word, its CFI)
    int node = 1;               // the odd step of the paragraph's text node being written
    qsizetype nodeLength = 0;
    const auto plain = [&](const QString &words) {
        body += words;
        text += words;
        nodeLength += words.size();
    };
    // Around the places pieces are cut (every 8192 characters) and far from them.
    const int places[] = { 100, 8190, 8192, 16384 - 4, 16384 + 7, 30000, 40955 };
    int word = 0;
    for (const int place : places) {
        while (text.size() < place)
            plain(filler.left(std::min<qsizetype>(filler.size(), place - text.size())));
        const QString name = QStringLiteral("zyx%1wvu").arg(word);
        if (word % 2) {
            // In an element of its own: the text after it is a new node.
            body += QStringLiteral("<em>") + name + QStringLiteral("</em>");
            text += name;
            expected.append({ name, QStringLiteral("epubcfi(/6/2!/4/2[long]/%1/1:0)").arg(node + 1) });
            node += 2;
            nodeLength = 0;
        } else {
            expected.append({ name, QStringLiteral("epubcfi(/6/2!/4/2[long]/%1:%2)").arg(node).arg(nodeLength) });
            plain(name);
        }
        ++word;
    }
    plain(QStringLiteral(" ") + filler.repeated(20));
    body += QStringLiteral("</p>");
    EpubWriter writer;
    EpubSection section(QStringLiteral("s"), QString());
    section.document = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                                      "<head><title>Long</title></head><body>%1</body></html>").arg(body);
    writer.addSection(section);
    const QString book = writeBook(QStringLiteral("paragraph.epub"), writer);
    for (const auto &[name, cfi] : expected) {
        SCOPED_TRACE(name.toStdString());
        const auto hits = search(book, name);
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(hits[0].location.getCFI(), cfi);
        // Context either side, from the paragraph's text.
        const qsizetype at = text.indexOf(name);
        EXPECT_EQ(hits[0].snippet.mid(hits[0].matchStart, hits[0].matchLength), name);
        EXPECT_TRUE(hits[0].snippet.left(hits[0].matchStart).endsWith(text.mid(at - 20, 20)));
        EXPECT_TRUE(hits[0].snippet.mid(hits[0].matchStart + name.size()).startsWith(text.mid(at + name.size(), 20)));
    }
    // Words that every piece holds are found once each, in order.
    const auto all = search(book, QStringLiteral("abcd"));
    EXPECT_EQ(all.size(), text.count(QStringLiteral("abcd")));
    for (qsizetype i = 1; i < all.size(); ++i)
        ASSERT_EQ(all[i - 1].location.compare(all[i].location), QNBookLocation::before) << i;
    // A hit shorter than a trigram is looked for in every piece.
    EXPECT_EQ(search(book, QStringLiteral("zy")).size(), qsizetype(std::size(places)));
}

// A long paragraph in an encoding whose characters of two bytes may end in
// an ASCII byte (Shift_JIS: "表" is 0x95 0x5C) is read whole and intact:
// every character is found as often as it stands.
TEST_F(BookSearchIndexTest, ALongParagraphInAnotherEncodingIsReadIntact)
{
    const QString words = QStringLiteral("表a").repeated(6000) + QStringLiteral("終わり");
    QStringEncoder encoder("Shift_JIS");
    ASSERT_TRUE(encoder.isValid());
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                                "<head><title>Long</title></head><body><p>"
        + QByteArray(encoder.encode(words)) + "</p></body></html>";
    EpubWriter writer;
    EpubSection section(QStringLiteral("sjis"), QString());
    section.href = QStringLiteral("text/sjis.xhtml");
    section.bytes = document;
    writer.addSection(section);
    const QString book = writeBook(QStringLiteral("sjis.epub"), writer);
    EXPECT_EQ(search(book, QStringLiteral("表a")).size(), 6000);
    EXPECT_EQ(search(book, QStringLiteral("a表a")).size(), 3000);
    ASSERT_EQ(search(book, QStringLiteral("終わり")).size(), 1);
    EXPECT_EQ(search(book, QStringLiteral("終わり"))[0].location.getCFI(),
              QStringLiteral("epubcfi(/6/2!/4/2/1:12000)"));
}

// A book of very large one-paragraph sections whose text expands far beyond
// its file: its index keeps bounded pieces of it, up to the book's cap, and
// stays a small multiple of the book's file; indexing and searching it hold
// no section whole.
TEST_F(BookSearchIndexTest, ABookOfHugeParagraphsKeepsASmallIndex)
{
    testsupport::LargeEpub large;
    large.sections = 3;
    large.sectionBytes = 24LL * 1024 * 1024;
    const QString book = m_dir.filePath(QStringLiteral("large.epub"));
    ASSERT_TRUE(large.write(book));
    const qint64 bookSize = QFileInfo(book).size();
    ASSERT_LT(bookSize * BookSearchIndex::maxTextPerBookByte, large.sections * large.sectionBytes);

    const auto content = BookContent::open(book);
    const QString index = BookSearchIndex::indexPathFor(book, m_dir.filePath(QStringLiteral("cache")));
    const qint64 before = testsupport::residentBytesOf();
    testsupport::resetPeakResident();
    ASSERT_TRUE(BookSearchIndex::ensure(*content, index));
    const auto marker = BookSearchIndex::search(index, QString::fromLatin1(large.marker));
    const auto common = BookSearchIndex::search(index, QStringLiteral("perspiciatis"));
    const qint64 grew = testsupport::peakResidentBytes() - before;
    EXPECT_LT(grew, 100LL * 1024 * 1024) << grew / 1024 / 1024 << " MB";

    EXPECT_LT(QFileInfo(index).size(), 3 * bookSize) << QFileInfo(index).size() << " of " << bookSize;
    // The first section is kept up to the cap: its marker is found at its
    // place; the text beyond the cap is not kept, and the index says so.
    const qint64 cap = BookSearchIndex::maxIndexedText(bookSize);
    ASSERT_TRUE(marker.has_value());
    ASSERT_FALSE(marker->isEmpty());
    EXPECT_EQ(marker->first().location.getCFI(), large.markerCfi(1));
    qsizetype kept = 0;
    for (int n = 0; n < large.sections; ++n) {
        kept += n * large.sectionBytes + large.markerOffset() < cap;
        kept += (n + 1) * large.sectionBytes - large.marker.size() < cap;
    }
    EXPECT_EQ(marker->size(), kept);
    EXPECT_EQ(marker->first().snippet.mid(marker->first().matchStart, marker->first().matchLength),
              QString::fromLatin1(large.marker));
    EXPECT_GT(marker->first().matchStart, 40);
    EXPECT_EQ(BookSearchIndex::isComplete(index), std::optional<bool>(false));
    // A word on every line gives the most hits a search gives.
    ASSERT_TRUE(common.has_value());
    EXPECT_EQ(common->size(), BookSearchIndex::maxHits);
}

// The most hits a search gives, and whether there were more; an index kept
// to a cap of text, which says it is not whole and finds nothing beyond.
TEST_F(BookSearchIndexTest, ASearchTellsWhenItsHitsAreCutAndAnIndexWhenItIsNotWhole)
{
    const struct
    {
        const char *name;
        qsizetype terns;   // occurrences of "tern" in the first chapter
        qint64 textCap;    // 0: the book's own
        qsizetype hits;
        bool cut;
        bool complete;
        qsizetype gannets;   // found in the last chapter
    } cases[] = {
        { "a few", 3, 0, 3, false, true, 1 },
        { "as many as are given", BookSearchIndex::maxHits, 0, BookSearchIndex::maxHits, false, true, 1 },
        { "one more than are given", BookSearchIndex::maxHits + 1, 0, BookSearchIndex::maxHits, true, true, 1 },
        { "the text capped in the first chapter", 3, 50, 3, false, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EpubWriter writer;
        writer.setTitle(QStringLiteral("Sea Birds"));
        EpubSection first(QStringLiteral("c1"), QStringLiteral("One"));
        first.body = QStringLiteral("<p>") + QStringLiteral("tern ").repeated(c.terns)
            + QStringLiteral("and the words of a paragraph long enough to pass the cap of text in one block.</p>");
        EpubSection last(QStringLiteral("c2"), QStringLiteral("Two"));
        last.body = QStringLiteral("<p>A gannet.</p>");
        writer.addSection(first).addSection(last);
        const QString path = writeBook(QStringLiteral("birds-%1.epub").arg(c.terns * 10 + c.textCap), writer);
        const auto content = BookContent::open(path);
        const QString index = BookSearchIndex::indexPathFor(path, m_dir.filePath(QStringLiteral("cache")));
        ASSERT_TRUE(BookSearchIndex::ensure(*content, index, nullptr, c.textCap));
        EXPECT_EQ(BookSearchIndex::isComplete(index), std::optional<bool>(c.complete));
        bool cut = !c.cut;
        const auto terns = BookSearchIndex::search(index, QStringLiteral("tern"), nullptr, &cut);
        ASSERT_TRUE(terns.has_value());
        EXPECT_EQ(terns->size(), c.hits);
        EXPECT_EQ(cut, c.cut);
        const auto gannets = BookSearchIndex::search(index, QStringLiteral("gannet"), nullptr, &cut);
        ASSERT_TRUE(gannets.has_value());
        EXPECT_EQ(gannets->size(), c.gannets);
        EXPECT_FALSE(cut);
    }
}

} // namespace
