/*
 * Tests the parts of the book view that turn places, addresses, documents and page layouts into
 * one another. Place texts are parsed to EpubCfi or BookViewLocation values, and BookLocator takes
 * such locations and answers with page labels and chapter titles from the book's own lists. The
 * scheme, interceptor and handler tests follow a request from its address to the bytes served,
 * where a policy has been written in ahead of the content. The last tests cover the reading
 * controls and the pairing of fixed-layout pages. Two helpers, spineOf and unitsText, turn compact
 * strings into spines and layouts back into text, so that a layout case fits on one table row.
 */
#include "FixtureBook.h"

#include "tessellor/bookview/BookLocator.h"
#include "tessellor/bookview/BookRequestInterceptor.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/BookSchemeHandler.h"
#include "tessellor/bookview/BookSpreads.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/EpubCfi.h"
#include "tessellor/bookview/QNBookContentControls.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace tessellor;

// Parsing and printing must be exact inverses for texts already in canonical form, because the
// printed text is what other tests here compare and parse again.
TEST(EpubCfi, CanonicalTextsSurviveParseAndPrint)
{
    // The last text holds a caret escape: inside a bracketed id, ^] is a literal bracket and does
    // not close the id, so the idref read from it is x]y.
    const char *texts[] = {
        "epubcfi(/6/4[chap01ref])",
        "epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)",
        "epubcfi(/6/2!/4/2/1:0)",
        "epubcfi(/6/14[x^]y]!/4/1:3)",
    };
    for (const char *text : texts) {
        const auto cfi = EpubCfi::parse(QString::fromLatin1(text));
        ASSERT_TRUE(cfi) << text;
        EXPECT_EQ(cfi->toString(), QString::fromLatin1(text));
    }
    // Spine steps are even numbers counted from 2, so /6/4 is index 4 / 2 - 1 = 1. The steps after
    // the "!" are kept apart from the spine part: /4, /10 and /3 make three, and the :10 is the
    // offset, not a step.
    const auto cfi = EpubCfi::parse("epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)");
    EXPECT_EQ(cfi->spineIndex(), 1);
    EXPECT_EQ(cfi->spineIdref(), "chap01ref");
    ASSERT_EQ(cfi->steps().size(), 3);
    EXPECT_EQ(cfi->steps()[1].id, "para05");
    EXPECT_EQ(cfi->offset(), 10);
    EXPECT_EQ(EpubCfi::parse("epubcfi(/6/14[x^]y]!/4/1:3)")->spineIdref(), "x]y");
}

// A range has the form parent,start,end. The place it yields joins the parent with the start and
// drops the end: /6/4!/4/10 with /1:3 gives /6/4!/4/10/1:3. A bracketed text assertion after an
// offset must not stop the offset from being read.
TEST(EpubCfi, RangesGiveTheirStartAndTextAssertionsAreAccepted)
{
    const auto range = EpubCfi::parse("epubcfi(/6/4!/4/10,/1:3,/1:9)");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->toString(), "epubcfi(/6/4!/4/10/1:3)");
    const auto withText = EpubCfi::parse("epubcfi(/6/4!/4/1:3[yyy,xx])");
    ASSERT_TRUE(withText);
    EXPECT_EQ(withText->offset(), 3);
}

TEST(EpubCfi, PlacesOnElementsWithAnyIdAreKept)
{
    // A bookmark on an element whose id holds "#" or a reserved character reads back.
    for (const char *raw : {"note#1", "a[1]", "x^y", "a,b;c=d"}) {
        const QString id = QString::fromUtf8(raw);
        // The place is built from parts here, not parsed, so printing has to do the escaping
        // itself. An id such as a[1] or a,b;c=d contains characters with a meaning of their own in
        // the syntax, and would cut the id short or split the path if printed raw.
        const EpubCfi place = EpubCfi::forSpineItem(1, QStringLiteral("ch#2")).inDocument({{4, id}, {3, QString()}}, 5);
        const auto back = EpubCfi::parse(place.toString());
        ASSERT_TRUE(back.has_value()) << place.toString().toStdString();
        EXPECT_EQ(back->toString(), place.toString());
        // Both steps must come back. An id that leaked its brackets or commas into the path would
        // change the step count before the id comparison is reached.
        ASSERT_EQ(back->steps().size(), 2);
        EXPECT_EQ(back->steps().first().id, id);
        EXPECT_EQ(back->spineIdref(), QStringLiteral("ch#2"));
    }
}

// Refusal is strict and covers the whole text, not just a valid beginning. Among the cases are a
// first step other than /6, an odd spine step, a "!" with no path after it, a leading zero in a
// step, text after the closing bracket, and a step of 99999999999, which does not fit in 32 bits.
TEST(EpubCfi, MalformedTextsAreRefused)
{
    const char *texts[] = {
        "",
        "epubcfi()",
        "epubcfi(/6)",
        "epubcfi(/5/4)",
        "epubcfi(/6/3)",
        "epubcfi(/6/4!)",
        "epubcfi(/6/4!/4/x)",
        "epubcfi(/6/4!/4:)",
        "epubcfi(/6/4[unclosed!/4)",
        "epubcfi(/6/04)",
        "epubcfi(/6/4)trailing",
        "javascript:alert(1)",
        "epubcfi(/6/4!/4/2);alert(1)//)",
        "epubcfi(/6/99999999999)",
    };
    for (const char *text : texts)
        EXPECT_FALSE(EpubCfi::parse(QString::fromLatin1(text))) << text;
}

// Order is decided by the spine position first, then step by step, then by offset.
TEST(BookViewLocation, ComparesInReadingOrder)
{
    struct Case
    {
        const char *a;
        const char *b;
        BookViewLocation::Comparison expected;
    };
    // Steps compare as numbers, not as text: /4/2 comes before /4/10, although "10" sorts before
    // "2" as a string. Ids in brackets do not count, a shorter path comes before the places inside
    // it, and a later spine item wins over any depth in an earlier one. For PDF places a missing y
    // ranks ahead of y=0.25 on the same page, and 0.5 equals 0.500.
    const Case cases[] = {
        { "epubcfi(/6/4!/4/2/1:5)", "epubcfi(/6/4!/4/2/1:5)", BookViewLocation::Comparison::same },
        { "epubcfi(/6/4[a]!/4[b]/2/1:5)", "epubcfi(/6/4!/4/2/1:5)",
          BookViewLocation::Comparison::same },
        { "epubcfi(/6/4!/4/2/1:6)", "epubcfi(/6/4!/4/2/1:5)", BookViewLocation::Comparison::after },
        { "epubcfi(/6/4!/4/2/1:5)", "epubcfi(/6/4!/4/10/1:0)",
          BookViewLocation::Comparison::before },
        { "epubcfi(/6/6!/4/2)", "epubcfi(/6/4!/4/200/1:9)", BookViewLocation::Comparison::after },
        { "epubcfi(/6/4)", "epubcfi(/6/4!/4/2/1:0)", BookViewLocation::Comparison::before },
        { "epubcfi(/6/4!/4/2)", "epubcfi(/6/4!/4/2/1:0)", BookViewLocation::Comparison::before },
        { "pdf:page=3", "pdf:page=12", BookViewLocation::Comparison::before },
        { "pdf:page=12", "pdf:page=12", BookViewLocation::Comparison::same },
        { "pdf:page=12;y=0.25", "pdf:page=12", BookViewLocation::Comparison::after },
        { "pdf:page=12;y=0.25", "pdf:page=13", BookViewLocation::Comparison::before },
        { "pdf:page=12;y=0.5", "pdf:page=12;y=0.500", BookViewLocation::Comparison::same },
    };
    for (const Case &c : cases) {
        const auto a = BookViewLocation::fromCfi(c.a);
        const auto b = BookViewLocation::fromCfi(c.b);
        // Both texts must parse before the next line dereferences them.
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(a->compare(*b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(int(a->compare(*b)), int(c.expected));
    }
    // PDF places are as strict as the EPUB ones: a negative page and a trailing space are both
    // refused.
    EXPECT_FALSE(BookViewLocation::fromCfi("pdf:page=-1"));
    EXPECT_FALSE(BookViewLocation::fromCfi("pdf:page=1 "));
}

TEST(BookScheme, PathsCannotLeaveTheContainer)
{
    // Dot segments and doubled slashes are resolved within the path. A climb above the root is
    // refused, not clamped, so /OEBPS/../../etc/passwd does not turn into etc/passwd. Backslashes
    // are refused too, since some platforms treat them as separators.
    const std::pair<const char *, const char *> cases[] = {
        { "/OEBPS/ch1.xhtml", "OEBPS/ch1.xhtml" },
        { "/OEBPS/./text/../ch1.xhtml", "OEBPS/ch1.xhtml" },
        { "/../etc/passwd", "" },
        { "/OEBPS/../../etc/passwd", "" },
        { "//OEBPS//ch1.xhtml", "OEBPS/ch1.xhtml" },
        { "/OEBPS/a\\..\\b", "" },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(BookScheme::normalisedPath(QString::fromLatin1(in)), QString::fromLatin1(out))
            << in;

    // containerPath works on the decoded path, so %20 becomes a space. For the same reason %2e%2e
    // has to count as "..", or an encoded climb would pass where a plain one is refused.
    EXPECT_EQ(BookScheme::containerPath(QUrl("pagemoor-book://book/OEBPS/a%20b.xhtml")),
              "OEBPS/a b.xhtml");
    EXPECT_EQ(BookScheme::containerPath(QUrl("pagemoor-book://book/OEBPS/%2e%2e/%2e%2e/x")), "");
    // The host matters as well as the scheme: only the "book" host names files in the container,
    // while "app" names resources of the program.
    EXPECT_EQ(BookScheme::containerPath(QUrl("pagemoor-book://app/mathjax/MathJax.js")), "");
    EXPECT_EQ(BookScheme::containerPath(QUrl("https://book/OEBPS/ch1.xhtml")), "");
}

// The decision needs both scheme and host: the "book" and "app" hosts pass, another host under the
// same scheme does not. Local files and Qt resources are refused like network addresses, even the
// view's own script under qrc.
TEST(BookRequestInterceptor, OnlyTheBookSchemeAndInlineDataPass)
{
    const std::pair<const char *, bool> cases[] = {
        { "pagemoor-book://book/OEBPS/ch1.xhtml", true },
        { "pagemoor-book://app/mathjax/MathJax.js", true },
        { "pagemoor-book://other/x", false },
        { "data:image/png;base64,AAAA", true },
        { "https://example.org/", false },
        { "http://example.org/", false },
        { "file:///etc/passwd", false },
        { "ws://example.org/", false },
        { "ftp://example.org/", false },
        { "qrc:/tessellor/bookview/page.js", false },
    };
    for (const auto &[url, allowed] : cases)
        EXPECT_EQ(BookRequestInterceptor::isAllowed(QUrl(url)), allowed) << url;
}

TEST(BookSchemeHandler, SectionsGetAPolicyBeforeAnyOfTheirScripts)
{
    // The head's attribute value contains a ">", so a search for the next ">" would end the tag
    // too early and write the policy into the middle of the attribute.
    const QByteArray doc = "<?xml version=\"1.0\"?><html "
                           "xmlns=\"http://www.w3.org/1999/xhtml\"><head data-x=\"a>b\">"
                           "<script>alert(1)</script></head><body/></html>";
    const QByteArray plain = BookSchemeHandler::withPolicy(doc);
    const qsizetype meta = plain.indexOf("Content-Security-Policy");
    // indexOf gives -1 when the text is missing, which would be less than the script's position
    // and satisfy the next check. This assertion rules that out.
    ASSERT_GT(meta, 0);
    EXPECT_LT(meta, plain.indexOf("<script>"));
    // No script of the book runs, and frames show only the book's own documents.
    EXPECT_TRUE(plain.contains("script-src 'none'"));
    EXPECT_TRUE(plain.contains("frame-src pagemoor-book://book/"));
    EXPECT_FALSE(plain.contains("unsafe-inline"));
    EXPECT_TRUE(plain.contains("data-x=\"a>b\">")); // the quoted ">" did not end the tag

    // With math, the engine's MathJax runs by a nonce, a new one for every document.
    const QRegularExpression nonce(QStringLiteral("script-src 'nonce-([A-Za-z0-9_-]{20,})' 'unsafe-eval';"));
    // The same document is served twice with math enabled. The nonces must differ, because a
    // repeated one could be known in advance and put on a script that is not ours.
    const auto first = nonce.match(QString::fromUtf8(BookSchemeHandler::withPolicy(doc, "application/xhtml+xml", true)));
    const auto second = nonce.match(QString::fromUtf8(BookSchemeHandler::withPolicy(doc, "application/xhtml+xml", true)));
    ASSERT_TRUE(first.hasMatch());
    ASSERT_TRUE(second.hasMatch());
    EXPECT_NE(first.captured(1), second.captured(1));

    // A document longer than the engine's first block of reading keeps its
    // body out of the layout until it is read whole, by a rule of ours after
    // the policy; a short one, or one that is no section, has none.
    {
        // The sizes straddle 64 KiB. One filler is 3 + 200 + 4 = 207 bytes and 65536 / 207 is 316,
        // so the long body has 317 fillers, 65619 bytes, and the short one 315, 65205 bytes. The
        // short XHTML document stays below the limit with its 70 bytes of markup added, so keep
        // that margin if the wrappers grow.
        const QByteArray filler = "<p>" + QByteArray(200, 'x') + "</p>";
        const QByteArray longBody = filler.repeated(64 * 1024 / filler.size() + 1);
        const QByteArray shortBody = filler.repeated(64 * 1024 / filler.size() - 1);
        struct Reading { const char *name; QByteArray text; const char *type; bool rule; };
        const Reading readings[] = {
            {"long XHTML", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/><body>" + longBody + "</body></html>",
             "application/xhtml+xml", true},
            {"long HTML", "<!DOCTYPE html><html><body>" + longBody + "</body></html>", "text/html", true},
            {"short XHTML", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/><body>" + shortBody + "</body></html>",
             "application/xhtml+xml", false},
            {"long SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>" + longBody + "</desc></svg>",
             "image/svg+xml", false},
        };
        for (const Reading &c : readings) {
            const QByteArray out = BookSchemeHandler::withPolicy(c.text, QString::fromLatin1(c.type));
            // The rule is matched byte for byte, so a change to its attributes or its selector in
            // the handler has to be made here too.
            const qsizetype rule = out.indexOf("<style xmlns=\"http://www.w3.org/1999/xhtml\" data-pagemoor-added=\"\" "
                                               "data-pagemoor-reading=\"\">:root > body { display: none !important; }</style>");
            EXPECT_EQ(rule >= 0, c.rule) << c.name;
            // The position only means something when the rule is present. It has to follow the
            // policy, which governs styles as well, and precede the body, or the body could be
            // laid out before the rule is read. The long HTML case has no head of its own, so this
            // also covers an added one.
            if (rule >= 0) {
                EXPECT_GT(rule, out.indexOf("Content-Security-Policy")) << c.name;
                EXPECT_LT(rule, out.indexOf("<body>")) << c.name;
            }
        }
    }

    // A document without a head still gets the policy, placed ahead of its body.
    const QByteArray noHead
        = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>x</p></body></html>";
    const QByteArray fixed = BookSchemeHandler::withPolicy(noHead);
    EXPECT_LT(fixed.indexOf("Content-Security-Policy"), fixed.indexOf("<body>"));
    // A self-closed head has no inside to write into, so it is replaced by an open one. The new
    // head names the XHTML namespace itself because the html element here declares none, and in
    // XML an element without it would not be an HTML head.
    const QByteArray emptyHead
        = BookSchemeHandler::withPolicy("<html><head/><body/></html>");
    EXPECT_TRUE(emptyHead.startsWith("<html><head xmlns=\"http://www.w3.org/1999/xhtml\" data-pagemoor-added=\"\"><meta"))
        << emptyHead.toStdString();
    // Input with no root element is not passed through, since there is no place in it for a
    // policy.
    EXPECT_FALSE(BookSchemeHandler::withPolicy("garbage").contains("garbage"));

    // Whatever only looks like a head is passed over; the policy comes before
    // the first script, for every type of document.
    struct Case { const char *name; QByteArray text; const char *type; };
    // The root of most cases below. It is kept apart so that each row shows only what comes before
    // or inside it.
    const QByteArray xhtml = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";
    // Decoy heads sit in a comment, a processing instruction and an entity value: a plain search
    // for the head tag would put the policy where the engine never reads it as markup. The other
    // rows vary the type, including one with capitals and a charset parameter, and documents that
    // have no head element in their vocabulary.
    const Case cases[] = {
        {"comment", "<?xml version=\"1.0\"?><!--<head>-->" + xhtml + "<head><script>x</script></head></html>", "application/xhtml+xml"},
        {"instruction", "<?x <head> ?>" + xhtml + "<head><script>x</script></head></html>", "application/xhtml+xml"},
        {"DTD", "<!DOCTYPE html [<!ENTITY e \"<head>\">]>" + xhtml + "<head><script>x</script></head></html>", "application/xhtml+xml"},
        {"script first", xhtml + "<script>x</script><head></head></html>", "application/xhtml+xml"},
        {"HTML", "<!DOCTYPE html><!-- <head> --><html><head><script>x</script></head></html>", "text/html"},
        {"HTML with a parameter", "<html><script>x</script></html>", "Text/HTML; charset=utf-8"},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>x</script></svg>", "image/svg+xml"},
        {"other XML", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><data><script>x</script></data>", "application/xml"},
        // The reader looks ahead at a start without a declaration: a style
        // sheet instruction there is taken out whole, and takes nothing with it.
        {"style sheet first", "<?xml-stylesheet type=\"text/xsl\" href=\"x.xsl\"?>\n" + xhtml + "<head><script>x</script></head></html>",
         "application/xhtml+xml"},
    };
    for (const Case &c : cases) {
        const QByteArray out = BookSchemeHandler::withPolicy(c.text, QString::fromLatin1(c.type));
        const qsizetype meta = out.indexOf("Content-Security-Policy");
        ASSERT_GT(meta, 0) << c.name;
        EXPECT_LT(meta, out.indexOf("<script>")) << c.name << ": " << out.toStdString();
        EXPECT_GT(out.indexOf("<script>"), 0) << c.name; // the document itself is kept
        EXPECT_FALSE(out.contains("<?xml-")) << c.name << ": " << out.toStdString();
    }
    // A style sheet instruction that could rewrite the document is left out.
    const QByteArray xslt = BookSchemeHandler::withPolicy(
        "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"x.xsl\"?>" + xhtml + "<head/></html>");
    // An XSLT sheet could replace the whole document, policy included, so the instruction must go
    // even when it stands after an XML declaration.
    EXPECT_FALSE(xslt.contains("xml-stylesheet")) << xslt.toStdString();
    // Text in another encoding is served as UTF-8 and says so.
    const QByteArray latin = BookSchemeHandler::withPolicy(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + xhtml + "<head/><body>caf\xe9</body></html>");
    EXPECT_TRUE(latin.contains("encoding=\"utf-8\"")) << latin.toStdString();
    EXPECT_TRUE(latin.contains("caf\xc3\xa9"));
}

TEST(BookLocator, PageLabelsAndChaptersAnswerFromTheParsedBook)
{
    auto book = fixture::book();
    BookLocator locator(book);

    // Asked for a page, it waits until its targets are placed.
    const auto page2 = locator.locationOfPageLabel("2");
    EXPECT_TRUE(locator.isLocated());
    ASSERT_TRUE(page2);
    // /4 is the body, /N the paragraph with id s0p10 (h1, links, picture, 10 paragraphs before it).
    EXPECT_EQ(page2->getCFI(), "epubcfi(/6/2[ch0]!/4/28[s0p10])");
    EXPECT_EQ(locator.pageLabel(*page2), "2");
    EXPECT_FALSE(locator.locationOfPageLabel("999"));

    // Step /30 is the element after the labelled one. A place between two targets belongs to the
    // last target at or before it, so the label is still 2.
    const auto inside = BookViewLocation::fromCfi("epubcfi(/6/2[ch0]!/4/30/1:12)");
    EXPECT_EQ(locator.pageLabel(*inside), "2");
    EXPECT_EQ(locator.pageLabel(*BookViewLocation::fromCfi("epubcfi(/6/2!/4/2/1:0)")), "iv");
    // The bare spine item sorts before any place inside its document, so no label has begun there
    // yet.
    EXPECT_EQ(locator.pageLabel(*BookViewLocation::fromCfi("epubcfi(/6/2)")), "");
    // /6/6 is the third spine item, index 2.
    EXPECT_EQ(locator.chapterTitle(*BookViewLocation::fromCfi("epubcfi(/6/6!/4/40/1:0)")),
              "Chapter 2");
    EXPECT_EQ(locator.chapterTitle(*inside), "Chapter 0");
}

namespace {
// A book that notes the threads its files are read on.
class ThreadNotingSource : public MemoryBookSource
{
public:
    using MemoryBookSource::MemoryBookSource;
    std::optional<QByteArray> readFile(const QString &path) const override
    {
        // Reads may come from other threads, so the set is guarded. The lock is held until the
        // function returns, which also makes the base class's reads run one at a time.
        QMutexLocker lock(&m_mutex);
        m_threads.insert(QThread::currentThread());
        return MemoryBookSource::readFile(path);
    }
    QSet<QThread *> threads() const
    {
        // The returned copy is made before the lock is released, so the caller can look through it
        // while reads go on.
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    // Mutable because readFile is const in the interface it overrides, yet has to record the call.
    mutable QMutex m_mutex;
    // The pointers serve only as identities to compare; a thread may be gone by the time they are
    // looked at.
    mutable QSet<QThread *> m_threads;
};
} // namespace

TEST(BookLocator, DeepDocumentsArePlacedOffTheGuiThreadWithinTheDepthLimit)
{
    // 20,000 elements nested in each other, each with an id.
    constexpr int depth = 20000;
    QByteArray document = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Deep</title></head><body>";
    for (int i = 0; i < depth; ++i)
        document += "<div id=\"d" + QByteArray::number(i) + "\">";
    document += "deep";
    for (int i = 0; i < depth; ++i)
        document += "</div>";
    document += "</body></html>";
    auto book = std::make_shared<ThreadNotingSource>(QStringLiteral("deep"));
    book->addSpineItem({ "deep", "OEBPS/deep.xhtml", "application/xhtml+xml", false, true }, document);
    book->setContents({ { "Shallow", "OEBPS/deep.xhtml", "d1", 0 },
                        { "Middle", "OEBPS/deep.xhtml", "d199", 0 },
                        { "Deepest", "OEBPS/deep.xhtml", "d19999", 0 } });
    // The path of the element with id dN, N from 0.
    const auto pathTo = [](int n) {
        QString cfi = QStringLiteral("epubcfi(/6/2[deep]!/4");
        for (int i = 0; i <= n; ++i)
            cfi += QStringLiteral("/2[d%1]").arg(i);
        return *BookViewLocation::fromCfi(cfi + u')');
    };

    BookLocator locator(book);
    QSignalSpy located(&locator, &BookLocator::located);
    // The wait runs the event loop, which lets results from another thread arrive. Nothing has
    // been asked of the locator yet, so it has to start placing its targets by itself.
    ASSERT_TRUE(located.wait(20000));
    EXPECT_TRUE(locator.isLocated());
    // Without this check the next one would hold trivially if no file had been read at all.
    EXPECT_FALSE(book->threads().isEmpty());
    EXPECT_FALSE(book->threads().contains(QThread::currentThread())) << "documents read on the GUI thread";

    EXPECT_EQ(locator.chapterTitle(pathTo(1)), "Shallow");
    EXPECT_EQ(locator.chapterTitle(pathTo(199)), "Middle");
    // The deepest target is placed at its ancestor 256 steps down, the
    // deepest place a path of the books layer holds.
    EXPECT_EQ(locator.chapterTitle(pathTo(253)), "Middle");
    EXPECT_EQ(locator.chapterTitle(pathTo(254)), "Deepest");
}

// A document that is not well-formed XML (an address in angle brackets, an
// unclosed line break) is shown as HTML: its targets after the fault are
// placed where the page has them, not at its start.
TEST(BookLocator, TargetsInADocumentThatIsNotWellFormedArePlacedAtTheirElements)
{
    // An HTML parser takes the bracketed address as an unknown element inside the first paragraph
    // and br as an element without an end tag, so neither shifts the body's children: the
    // paragraphs and the heading stay at /2, /4, /6 and /8.
    const QByteArray document = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                                "<title>Notes</title></head><body><p>Write to <notes@lists.example.org>, or<br>call.</p>"
                                "<p id=\"late\">Later.</p><h2 id=\"second\">Second</h2><p>More.</p></body></html>";
    auto book = std::make_shared<MemoryBookSource>(QStringLiteral("notes"));
    book->addSpineItem({ "notes", "OEBPS/notes.xhtml", "application/xhtml+xml", false, true }, document);
    book->setPageList({ { "12", "OEBPS/notes.xhtml", "late", 0 } });
    book->setContents({ { "Notes", "OEBPS/notes.xhtml", "", 0 }, { "Second", "OEBPS/notes.xhtml", "second", 0 } });
    BookLocator locator(book);
    QSignalSpy located(&locator, &BookLocator::located);
    ASSERT_TRUE(located.wait(20000));
    const auto late = locator.locationOfPageLabel("12");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->getCFI(), "epubcfi(/6/2[notes]!/4/4[late])");
    // The heading "Second" is at /4/6, so /4/4 is still under "Notes" and /4/8 is past it.
    EXPECT_EQ(locator.chapterTitle(*BookViewLocation::fromCfi("epubcfi(/6/2!/4/4/1:0)")), "Notes");
    EXPECT_EQ(locator.chapterTitle(*BookViewLocation::fromCfi("epubcfi(/6/2!/4/8/1:0)")), "Second");
}

TEST(QNBookContentControls, UnknownValuesAreIgnoredAndSetAllLaysOutOnce)
{
    QNBookContentControls controls;
    int layouts = 0;
    // The handler stands in for a new layout of the page, which is costly. Counting its calls
    // shows when the controls ask for one.
    controls.setChangedHandler([&] { ++layouts; });
    controls.setFont(7);
    controls.setMode(-1);
    // NaN compares false with everything, so a check written as "below the minimum or above the
    // maximum" would let it through.
    controls.setLineHeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(layouts, 0);
    // The arguments are font, line height, page margin, mode and pagination. All five change, yet
    // the handler runs once, after which the getters show the complete new set.
    controls.setAll(6, 2.0f, 5.0f, 2, true);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(controls.getFont(), 6);
    EXPECT_EQ(controls.getMode(), 2);
    EXPECT_FLOAT_EQ(controls.getLineHeight(), 2.0f);
    EXPECT_FLOAT_EQ(controls.getPageMargin(), 5.0f);
    EXPECT_TRUE(controls.isViewPaginated());
    // The mode is already 2, so setting it again must not trigger a layout.
    controls.setMode(2);
    EXPECT_EQ(layouts, 1);
    // Resetting several values also counts as one change.
    controls.resetAllToDefault();
    EXPECT_EQ(layouts, 2);
    EXPECT_EQ(controls.getFont(), 0);
    EXPECT_STREQ(QNBookContentControls::pageColor(1), "#2f2f38");
    EXPECT_STREQ(QNBookContentControls::pageColor(3), "#d8e8f0");
}

namespace {

// A spine from a compact text: one letter a page. "f" a fixed-layout page,
// "l"/"r"/"c" one that asks for the left, right or centre, "n" one that
// allows no spread, "x" a non-linear fixed page, "t" a reflowable section.
QList<BookSpineItem> spineOf(const char *pages, BookSpread spread)
{
    QList<BookSpineItem> spine;
    for (const char *p = pages; *p; ++p) {
        BookSpineItem item;
        // The size before the append is the page's index, so the paths run p0, p1 and so on.
        item.path = QStringLiteral("p%1.xhtml").arg(spine.size());
        item.fixedLayout = *p != 't';
        item.spread = *p == 'n' ? BookSpread::none : spread;
        item.linear = *p != 'x';
        item.pageSide = *p == 'l' ? BookPageSide::left
            : *p == 'r'           ? BookPageSide::right
            : *p == 'c'           ? BookPageSide::center
                                  : BookPageSide::any;
        spine.append(item);
    }
    return spine;
}

// The units as text: "L|R" for a spread ("-" an empty half), "(i)" a page
// alone in the middle, "[i]" a reflowable section.
QString unitsText(const BookSpreads &spreads)
{
    QStringList out;
    for (const BookSpreads::Unit &unit : spreads.units()) {
        auto half = [](int section) {
            // A negative section marks the half that holds no page.
            return section < 0 ? QStringLiteral("-") : QString::number(section);
        };
        if (!unit.fixed)
            out << QStringLiteral("[%1]").arg(unit.first());
        else if (unit.isSpread())
            out << half(unit.left) + u'|' + half(unit.right);
        else
            out << QStringLiteral("(%1)").arg(unit.first());
    }
    return out.join(u' ');
}

} // namespace

TEST(BookSpreads, FixedLayoutPagesPairAsThePackageAsks)
{
    struct Case
    {
        const char *name;
        const char *pages;
        BookSpread spread;
        bool rightToLeft;
        bool readerWantsSpreads;
        bool landscape;
        const char *expected;
    };
    // Pages fill a spread from the reading side. A page that asks for a side the current spread
    // cannot give closes it with an empty half: in "flf", page 1 wants the left, so page 0 stays
    // as "0|-" and "1|2" follows. Pages that stand alone close an open spread in the same way. A
    // landscape package follows only the shape of the view, an automatic one only the reader's
    // choice, and "none" ignores both.
    const Case cases[] = {
        { "pairs from the left", "fffff", BookSpread::both, false, false, false, "0|1 2|3 4|-" },
        { "a cover alone on the right", "rfff", BookSpread::both, false, false, false,
          "-|0 1|2 3|-" },
        { "right to left pairs from the right", "fffff", BookSpread::both, true, false, false,
          "1|0 3|2 -|4" },
        { "a cover alone on the left, right to left", "lff", BookSpread::both, true, false, false,
          "0|- 2|1" },
        { "a page asking for the left starts a spread", "flf", BookSpread::both, false, false,
          false, "0|- 1|2" },
        { "a centre page stands alone", "ffcff", BookSpread::both, false, false, false,
          "0|1 (2) 3|4" },
        { "a page without spreads stands alone", "fnff", BookSpread::both, false, false, false,
          "0|- (1) 2|3" },
        { "no spreads", "fff", BookSpread::none, false, true, true, "(0) (1) (2)" },
        { "landscape spreads in a tall view", "ff", BookSpread::landscape, false, true, false,
          "(0) (1)" },
        { "landscape spreads in a wide view", "ff", BookSpread::landscape, false, false, true,
          "0|1" },
        { "the reader's choice: spreads", "ff", BookSpread::automatic, false, true, false, "0|1" },
        { "the reader's choice: single pages", "ff", BookSpread::automatic, false, false, true,
          "(0) (1)" },
        { "reflowable sections between", "fftfff", BookSpread::both, false, false, false,
          "0|1 [2] 3|4 5|-" },
        { "a page outside the reading order", "fxff", BookSpread::both, false, false, false,
          "0|- (1) 2|3" },
    };
    for (const Case &c : cases) {
        const BookSpreads spreads(spineOf(c.pages, c.spread), c.rightToLeft, c.readerWantsSpreads,
                                  c.landscape);
        EXPECT_EQ(unitsText(spreads).toStdString(), c.expected) << c.name;
        // Checks the way back: a section listed in a unit must be mapped to that same unit by
        // unitOf.
        for (int unit = 0; unit < spreads.size(); ++unit) {
            for (int section : spreads.unit(unit).sections)
                EXPECT_EQ(spreads.unitOf(section), unit) << c.name << " page " << section;
        }
    }
    // Page turns skip what is outside the reading order.
    const BookSpreads spreads(spineOf("fxff", BookSpread::both), false, false, false);
    // The numbers are units, not pages. The layout is "0|- (1) 2|3", so unit 1 holds the
    // non-linear page and is stepped over in both directions. From unit 2, the last, there is
    // nothing ahead and the answer is -1.
    EXPECT_EQ(spreads.nextReadable(0, 1), 2);
    EXPECT_EQ(spreads.nextReadable(2, -1), 0);
    EXPECT_EQ(spreads.nextReadable(2, 1), -1);
}
