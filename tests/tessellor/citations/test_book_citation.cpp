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
    [](CitationSource source, CitationFormat format, std::optional<Citation> &citation, std::exception_ptr &error,
       bool &done) -> QCoro::Task<> {
        try {
            auto rendering = BookCitation::render(source, format);
            citation = co_await std::move(rendering);
        } catch (...) {
            error = std::current_exception();
        }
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
    QTemporaryFile data(QDir::tempPath() + QStringLiteral("/own-XXXXXX.json"));
    EXPECT_TRUE(data.open());
    data.write(BookCitation::cslJson(source));
    data.flush();
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"), { QStringLiteral("--citeproc"), QStringLiteral("--bibliography=") + data.fileName(),
                                             QStringLiteral("--csl=") + BookCitation::styleFile(format),
                                             QStringLiteral("-t"), QStringLiteral("html"), QStringLiteral("--wrap=none") });
    pandoc.write("---\nnocite: '@*'\n---\n");
    pandoc.closeWriteChannel();
    EXPECT_TRUE(pandoc.waitForFinished(60000));
    return QString::fromUtf8(pandoc.readAllStandardOutput());
}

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
            EXPECT_TRUE(processorsOwn(source, formats[i]).contains(citation.html))
                << book.path.toStdString() << " " << BookCitation::name(formats[i]).toStdString();
            const QString html = citation.html;
            EXPECT_TRUE(html.startsWith(book.starts[i]))
                << BookCitation::name(formats[i]).toStdString() << ": " << html.toStdString();
            EXPECT_FALSE(citation.text.contains(u'<'));
        }
    }
}

TEST(BookCitation, PeopleAreCitedByFamilyNameInEachStylesOrder)
{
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

TEST(BookCitation, BookDataIsNeverCommandsOrMarkup)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("citation-marker"));
    CitationSource source;
    source.title = QStringLiteral("<script>alert(1)</script> $(touch %1); `touch %1` --output=%1").arg(marker);
    source.authors = { QStringLiteral("--lua-filter=%1").arg(marker) };
    source.publisher = QStringLiteral("\"; rm -rf /tmp/x; echo \"");
    const Citation citation = render(source, CitationFormat::apa);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(citation.html.contains(QStringLiteral("<script")));
    EXPECT_TRUE(citation.html.contains(QStringLiteral("&lt;script&gt;")) || !citation.html.contains(u'<' + QStringLiteral("script")));
    EXPECT_TRUE(citation.text.contains(QStringLiteral("--output=")));
}

TEST(BookCitation, AStyleThatIsMissingIsAClearError)
{
    qputenv("PAGEMOOR_CSL_STYLES", QDir::tempPath().toUtf8());
    CitationSource source;
    source.title = QStringLiteral("A Title");
    EXPECT_THROW((void)render(source, CitationFormat::mla), CitationError);
    qunsetenv("PAGEMOOR_CSL_STYLES");
}

// A library's record of a book that leaves out the date (and more) is
// completed from the book's own file; what the record gives stays.
TEST(BookCitation, WhatTheRecordLeavesOutComesFromTheBooksOwnFile)
{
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
    EXPECT_EQ(render(BookCitation::completed(record, file), CitationFormat::apa).text,
              QStringLiteral("Else, S. (2015). Live Systems Manual (3rd ed.). The Record\u2019s Publisher."));
}

} // namespace
