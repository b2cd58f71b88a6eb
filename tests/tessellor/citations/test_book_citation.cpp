/*
 * Checks citations of books in five styles, both against the pandoc command run directly on the
 * same data and against texts written out here. The tests go through render(), which turns the
 * asynchronous BookCitation::render into a plain call that returns the citation or throws.
 * processorsOwn() needs pandoc on the path, and the test of real books also needs the EPUB files
 * under /usr/share/doc. The remaining tests build a CitationSource by hand and look at names,
 * pages, missing fields and text that resembles commands. One of them changes an environment
 * variable, which the whole process shares, and has to clear it again.
 */
#include "support/QtPrinters.h"
#include "support/Waits.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/citations/BookCitation.h"

#include <QDir>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace tessellor;

namespace {

Citation render(const CitationSource &source, CitationFormat format)
{
    std::optional<Citation> citation;
    std::exception_ptr error;
    bool done = false;
    // The lambda captures nothing and takes all it needs as parameters. Its closure is gone after
    // this statement while the coroutine may still be running, but source and format are copied
    // into the coroutine's own frame. The other three refer to locals of this function.
    [](CitationSource source, CitationFormat format, std::optional<Citation> &citation, std::exception_ptr &error,
       bool &done) -> QCoro::Task<> {
        try {
            auto rendering = BookCitation::render(source, format);
            citation = co_await std::move(rendering);
        } catch (...) {
            // Nothing is thrown across the coroutine. The exception is kept and thrown again below
            // in the caller's context, which lets a test use EXPECT_THROW on this function.
            error = std::current_exception();
        }
        // Set after success and failure alike, so an error ends the wait at once.
        done = true;
    }(source, format, citation, error, done);
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }, 60000));
    if (error)
        std::rethrow_exception(error);
    return citation.value_or(Citation());
}

// The processor's own rendering of the same data, run the way a person runs it.
QString processorsOwn(const CitationSource &source, CitationFormat format)
{
    // Pandoc goes by the file's extension to choose the format of a bibliography, so the name has
    // to end in .json for the data to be read as CSL JSON.
    QTemporaryFile data(QDir::tempPath() + QStringLiteral("/own-XXXXXX.json"));
    EXPECT_TRUE(data.open());
    data.write(BookCitation::cslJson(source));
    // The data is still in the file object's buffer until it is flushed, and pandoc opens the file
    // by its name. Without this it could read an empty or shortened file. The file object must
    // also outlive the process, because its destructor removes the file.
    data.flush();
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"), { QStringLiteral("--citeproc"), QStringLiteral("--bibliography=") + data.fileName(),
                                             QStringLiteral("--csl=") + BookCitation::styleFile(format),
                                             QStringLiteral("-t"), QStringLiteral("html"), QStringLiteral("--wrap=none") });
    // The document is nothing but a metadata block. With nocite set to @* every entry of the
    // bibliography is listed although the text cites none; without it the output would hold no
    // entry.
    pandoc.write("---\nnocite: '@*'\n---\n");
    // Pandoc reads its input to the end before it converts, so the channel has to be closed or the
    // process would not finish.
    pandoc.closeWriteChannel();
    EXPECT_TRUE(pandoc.waitForFinished(60000));
    return QString::fromUtf8(pandoc.readAllStandardOutput());
}

// The starts are matched to the formats by position. A format added to the list, or a change of
// its order, needs the same change in each book's entry.
struct RealBook
{
    QString path;
    // The start of each style's text, in the order of BookCitation::formats(true).
    QStringList starts;
};

// Three books that come with the system; each style's text is the processor's
// own rendering and reads as its style's rules say (author first, the title
// in italics or bold where the style sets it, the year where it goes).
TEST(BookCitation, RealBooksInEveryStyleAreTheProcessorsOwnRendering)
{
    const QList<RealBook> books = {
        { QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.en.epub"),
          { QStringLiteral("Live Systems Project. <em>Live Systems Manual</em>. 2015."),
            QStringLiteral("Live Systems Project. (2015). <em>Live Systems Manual</em>."),
            QStringLiteral("Live Systems Project (2015) <em>Live Systems Manual</em>."),
            QStringLiteral("Live Systems Project. Live Systems Manual. 2015."),
            QStringLiteral("LIVE SYSTEMS PROJECT. <strong>Live Systems Manual</strong>. [s.l: s.n.].") } },
        { QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.ja.epub"),
          { QStringLiteral("Live システムプロジェクト. <em>Live システムマニュアル</em>. 2015."),
            QStringLiteral("Live システムプロジェクト. (2015). <em>Live システムマニュアル</em>."),
            QStringLiteral("Live システムプロジェクト (2015) <em>Live システムマニュアル</em>."),
            QStringLiteral("Live システムプロジェクト. Live システムマニュアル. 2015."),
            QStringLiteral("LIVE システムプロジェクト. <strong>Live システムマニュアル</strong>. [s.l: s.n.].") } },
        { QStringLiteral("/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub"),
          { QStringLiteral("Ubuntu Developers. <em>Ubuntu Packaging Guide</em>. Ubuntu Developers, 2021."),
            QStringLiteral("Ubuntu Developers. (2021). <em>Ubuntu Packaging Guide</em>. Ubuntu Developers."),
            QStringLiteral("Ubuntu Developers (2021) <em>Ubuntu Packaging Guide</em>. Ubuntu Developers."),
            QStringLiteral("Ubuntu Developers. Ubuntu Packaging Guide. Ubuntu Developers;"),
            QStringLiteral("UBUNTU DEVELOPERS. <strong>Ubuntu Packaging Guide</strong>.") } },
    };
    const QList<CitationFormat> formats = BookCitation::formats(true);
    for (const RealBook &book : books) {
        const CitationSource source = BookCitation::sourceOf(BookContent::open(book.path)->metadata());
        for (qsizetype i = 0; i < formats.size(); ++i) {
            const Citation citation = render(source, formats[i]);
            // The processor's own, but for a semicolon left hanging where a year would follow.
            QString own = citation.html;
            // If the text with its final stop is not in pandoc's output, the same text ending in a
            // semicolon is looked for instead. "Ubuntu Developers." is then searched for as
            // "Ubuntu Developers;". A text that is found as it stands is left alone.
            if (own.endsWith(u'.') && !processorsOwn(source, formats[i]).contains(own))
                own = own.chopped(1) + u';';
            // Looks for the entry inside the output and does not compare the whole, since pandoc
            // puts its own elements around a bibliography entry.
            EXPECT_TRUE(processorsOwn(source, formats[i]).contains(own))
                << book.path.toStdString() << " " << BookCitation::name(formats[i]).toStdString();
            const QString html = citation.html;
            EXPECT_TRUE(html.startsWith(book.starts[i]))
                << BookCitation::name(formats[i]).toStdString() << ": " << html.toStdString();
            // The plain text must carry none of the tags that the styles set around a title.
            EXPECT_FALSE(citation.text.contains(u'<'));
        }
    }
}

TEST(BookCitation, PeopleAreCitedByFamilyNameInEachStylesOrder)
{
    // One author is given as first name and family name, the other with the family name first, and
    // both must be cited by family name. Of the date 1959-04-16 only the year appears. Edition 2
    // is worded by each style: 2nd ed., 2nd edn. or 2. ed.
    CitationSource source;
    source.title = QStringLiteral("The Elements of Style");
    source.authors = { QStringLiteral("William Strunk"), QStringLiteral("White, E. B.") };
    source.publisher = QStringLiteral("Macmillan");
    source.date = QStringLiteral("1959-04-16");
    source.edition = 2;
    const struct
    {
        CitationFormat format;
        QString text;
    } cases[] = {
        { CitationFormat::mla, QStringLiteral("Strunk, William, and E. B. White. The Elements of Style. 2nd ed., Macmillan, 1959.") },
        { CitationFormat::apa, QStringLiteral("Strunk, W., & White, E. B. (1959). The Elements of Style (2nd ed.). Macmillan.") },
        { CitationFormat::harvard, QStringLiteral("Strunk, W. and White, E.B. (1959) The Elements of Style. 2nd edn. Macmillan.") },
        { CitationFormat::vancouver, QStringLiteral("Strunk W, White EB. The Elements of Style. 2nd ed. Macmillan; 1959.") },
        { CitationFormat::abnt, QStringLiteral("STRUNK, W.; WHITE, E. B. The Elements of Style. 2. ed. [s.l.] Macmillan, 1959.") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(render(source, c.format).text, c.text) << BookCitation::name(c.format).toStdString();
}

// Each author the book names is cited, a person by family name, a body
// (a consortium, a project) by its whole name as written, commas and all;
// an entry without a year ends as an entry, not on a semicolon.
TEST(BookCitation, EveryAuthorIsCitedAPersonByFamilyNameABodyAsItIsWritten)
{
    // A comma does not by itself make a person: "W3C® (MIT, ERCIM, Keio)" stays whole, while
    // "Melville, Herman, 1819-1891" loses its years and becomes "Melville, H." Several words do
    // not make one either, as "World Wide Web Consortium" is not turned round like "Ahmad Hasan".
    // In the last case "Jane Doe" becomes "Doe J" beside a body left as written.
    const struct
    {
        const char *name;
        QStringList authors;
        CitationFormat format;
        QString text;
    } cases[] = {
        { "two people", { QStringLiteral("Ahmad Hasan"), QStringLiteral("Layla Karim") }, CitationFormat::apa,
          QStringLiteral("Hasan, A., & Karim, L. (2011). A Book. Dar Press.") },
        { "a consortium with its members", { QStringLiteral("W3C® (MIT, ERCIM, Keio)") }, CitationFormat::mla,
          QStringLiteral("W3C® (MIT, ERCIM, Keio). A Book. Dar Press, 2011.") },
        { "a body named in words", { QStringLiteral("World Wide Web Consortium") }, CitationFormat::apa,
          QStringLiteral("World Wide Web Consortium. (2011). A Book. Dar Press.") },
        { "an acronym", { QStringLiteral("IDPF") }, CitationFormat::harvard,
          QStringLiteral("IDPF (2011) A Book. Dar Press.") },
        { "a catalogue's name with years", { QStringLiteral("Melville, Herman, 1819-1891") }, CitationFormat::apa,
          QStringLiteral("Melville, H. (2011). A Book. Dar Press.") },
        { "a person and a body", { QStringLiteral("Jane Doe"), QStringLiteral("Daisy Consortium") },
          CitationFormat::vancouver, QStringLiteral("Doe J, Daisy Consortium. A Book. Dar Press; 2011.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new source for each case, alike but for the authors, so a difference in the text comes
        // from the names or the style.
        CitationSource source;
        source.title = QStringLiteral("A Book");
        source.authors = c.authors;
        source.publisher = QStringLiteral("Dar Press");
        source.date = QStringLiteral("2011");
        EXPECT_EQ(render(source, c.format).text, c.text);
    }
    // No date is set. With one, Vancouver writes "Dar Press; 2011." and the semicolon leads to the
    // year; without one the entry must close with a full stop after the publisher.
    CitationSource undated;
    undated.title = QStringLiteral("EPUB 3 Samples");
    undated.authors = { QStringLiteral("W3C® (MIT, ERCIM, Keio)") };
    undated.publisher = QStringLiteral("W3C");
    const Citation vancouver = render(undated, CitationFormat::vancouver);
    EXPECT_EQ(vancouver.text, QStringLiteral("W3C® (MIT, ERCIM, Keio). EPUB 3 Samples. W3C."));
    // Checks the HTML as well as the text. An escaped ampersand would bring a semicolon of its
    // own, so the sample data must not contain one.
    EXPECT_FALSE(vancouver.html.contains(u';'));
}

// The place cited: its page, in each style that gives pages.
TEST(BookCitation, APlaceIsCitedWithItsPage)
{
    CitationSource source;
    source.title = QStringLiteral("Moby-Dick");
    source.authors = { QStringLiteral("Herman Melville") };
    source.publisher = QStringLiteral("Harper & Brothers");
    source.date = QStringLiteral("1851");
    // The page is part of the source, and each style places it differently: MLA ends with it after
    // the year, while APA puts it in brackets behind the title.
    source.page = QStringLiteral("37");
    EXPECT_EQ(render(source, CitationFormat::mla).text, QStringLiteral("Melville, Herman. Moby-Dick. Harper & Brothers, 1851, p. 37."));
    EXPECT_EQ(render(source, CitationFormat::apa).text, QStringLiteral("Melville, H. (1851). Moby-Dick (p. 37). Harper & Brothers."));
    // Only the ending is compared, and it has no full stop after the number.
    EXPECT_TRUE(render(source, CitationFormat::abnt).text.endsWith(QStringLiteral("p. 37"))) << render(source, CitationFormat::abnt).text.toStdString();
}

// A style's pattern: a book whose fields hold what they ask for.
TEST(BookCitation, AStylesPatternHoldsItsFieldsDescriptions)
{
    // Descriptions stand where data would, so the year is words and not a number. The author's
    // description already ends in a full stop, and the expected text has just one there, not two.
    const QHash<CitationField, QString> descriptions {
        { CitationField::title, QStringLiteral("Title of Book") },
        { CitationField::author, QStringLiteral("Last name, First name.") },
        { CitationField::publisher, QStringLiteral("Publisher name") },
        { CitationField::year, QStringLiteral("Year of publication") },
    };
    const Citation pattern = [&] {
        std::optional<Citation> out;
        bool done = false;
        // As in render(), the descriptions are a parameter and not a capture, so the coroutine
        // keeps its own copy after the temporary closure is gone.
        [](QHash<CitationField, QString> descriptions, std::optional<Citation> &out, bool &done) -> QCoro::Task<> {
            out = co_await BookCitation::renderDescription(descriptions, CitationFormat::mla);
            done = true;
        }(descriptions, out, done);
        EXPECT_TRUE(testsupport::waitFor([&] { return done; }, 60000));
        return out.value_or(Citation());
    }();
    EXPECT_EQ(pattern.text, QStringLiteral("Last name, First name. Title of Book. Publisher name, Year of publication."));
}

TEST(BookCitation, BookDataIsNeverCommandsOrMarkup)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This file does not exist at the start. The title asks for it to be created in two shell
    // notations, so its presence afterwards would show that book data had been run as a command.
    const QString marker = folder.filePath(QStringLiteral("citation-marker"));
    CitationSource source;
    // One arg call puts the marker's path into all three places of the title.
    source.title = QStringLiteral("<script>alert(1)</script> $(touch %1); `touch %1` --output=%1").arg(marker);
    // The author has the form of a command-line option naming a file, to show that a name is not
    // taken as an option.
    source.authors = { QStringLiteral("--lua-filter=%1").arg(marker) };
    source.publisher = QStringLiteral("\"; rm -rf /tmp/x; echo \"");
    const Citation citation = render(source, CitationFormat::apa);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(citation.html.contains(QStringLiteral("<script")));
    EXPECT_TRUE(citation.html.contains(QStringLiteral("&lt;script&gt;")) || !citation.html.contains(u'<' + QStringLiteral("script")));
    // The awkward parts must be kept as ordinary characters: the title still shows its --output=
    // in the plain text.
    EXPECT_TRUE(citation.text.contains(QStringLiteral("--output=")));
}

TEST(BookCitation, AStyleThatIsMissingIsAClearError)
{
    // Points the search for styles to a folder that is expected to hold none of them.
    qputenv("PAGEMOOR_CSL_STYLES", QDir::tempPath().toUtf8());
    CitationSource source;
    source.title = QStringLiteral("A Title");
    // The error is raised in the coroutine and reaches this line through the stored exception in
    // render(). EXPECT_THROW lets the test go on after a failure, so the variable is cleared below
    // either way.
    EXPECT_THROW((void)render(source, CitationFormat::mla), CitationError);
    // The variable holds for the whole process. Left set, it would also reach the citations
    // rendered in the next test.
    qunsetenv("PAGEMOOR_CSL_STYLES");
}

// A library's record of a book that leaves out the date (and more) is
// completed from the book's own file; what the record gives stays.
TEST(BookCitation, WhatTheRecordLeavesOutComesFromTheBooksOwnFile)
{
    // The record has no date, edition or ISBN. The file has all fields, with other values wherever
    // the record has one, so each check shows which side a value came from.
    CitationSource record;
    record.title = QStringLiteral("Live Systems Manual");
    record.authors = { QStringLiteral("Live Systems Project") };
    record.publisher = QStringLiteral("The Record's Publisher");
    CitationSource file;
    file.title = QStringLiteral("Live Systems Manual (file)");
    file.authors = { QStringLiteral("Someone Else") };
    file.publisher = QStringLiteral("The File's Publisher");
    file.date = QStringLiteral("2015");
    file.edition = 3;
    file.isbn = QStringLiteral("9780000000002");
    // Chosen field by field: title, authors and publisher stay the record's, while date, edition
    // and ISBN come from the file.
    const CitationSource source = BookCitation::completed(record, file);
    EXPECT_EQ(source.title, record.title);
    EXPECT_EQ(source.authors, record.authors);
    EXPECT_EQ(source.publisher, record.publisher);
    EXPECT_EQ(source.date, QStringLiteral("2015"));
    EXPECT_EQ(source.edition, 3);
    EXPECT_EQ(source.isbn, QStringLiteral("9780000000002"));
    // A record without any author, or with only blank ones, takes the file's.
    record.authors = { QStringLiteral("  ") };
    EXPECT_EQ(BookCitation::completed(record, file).authors, file.authors);
    // A record that keeps the first of the book's authors takes them all.
    CitationSource shortened = record;
    // The record's one author is also in the file's list, so the longer list wins. The rule goes
    // by the names and not by whether the record has an author at all.
    shortened.authors = { QStringLiteral("Ahmad Hasan") };
    CitationSource both = file;
    both.authors = { QStringLiteral("Ahmad Hasan"), QStringLiteral("Layla Karim") };
    EXPECT_EQ(BookCitation::completed(shortened, both).authors, both.authors);
    // A record naming someone the file does not keeps its own.
    shortened.authors = { QStringLiteral("Someone Else Entirely") };
    EXPECT_EQ(BookCitation::completed(shortened, both).authors, shortened.authors);
    // The record's authors are still the blank ones set above, so the file's "Someone Else" is
    // cited as "Else, S." The year and the edition are the file's too, the title and the publisher
    // the record's. The straight apostrophe of the publisher comes out as a curly one.
    EXPECT_EQ(render(BookCitation::completed(record, file), CitationFormat::apa).text,
              QStringLiteral("Else, S. (2015). Live Systems Manual (3rd ed.). The Record\u2019s Publisher."));
}

} // namespace
