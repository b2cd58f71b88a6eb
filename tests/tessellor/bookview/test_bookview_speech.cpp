// Read aloud over a reflowable book in a real web engine: the text of a
// section in blocks as the layout makes them, without what does not show and
// without what the filter leaves out; starts from the page shown, a place or
// the next section; the sentence spoken marked over the text and followed
// onto the page that holds it; the speech controller speaking on into the
// next section.
#include "EpubReader.h"

#include "support/SilentSpeechEngine.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/epub/EpubSpeechTextSource.h"
#include "tessellor/speech/QNBookSpeechController.h"

#include <QCoroTask>

namespace {

using tessellor::QNBookSpeechFilterOptions;
using tessellor::QNSpeechTextBlock;
using tessellor::QNSpeechTextSource;

// Put into the math element of the book below, so that it is parsed as MathML and not as an
// unknown XHTML element.
const QString mathml = QStringLiteral("http://www.w3.org/1998/Math/MathML");

// One section of every kind of text, then a section of plain paragraphs.
std::shared_ptr<MemoryBookSource> kindsBook()
{
    // The order of the spine items matters to the tests: section 0 holds the kinds of text,
    // section 1 has nothing to speak and section 2 has plain paragraphs.
    auto source = std::make_shared<MemoryBookSource>(QStringLiteral("speech-book"));
    const QString type = QStringLiteral("application/xhtml+xml");
    source->addFile("OEBPS/style.css", "p { margin: 0 0 0.8em 0; font-size: 16px; } .gone { display: none; }",
                    "text/css");
    source->addFile("OEBPS/images/blue.png", fixture::pngImage(), "image/png");
    const QString body = QStringLiteral(
        "<h1>The Title</h1>"
        "<p>First paragraph. Its <em>second</em>\n   sentence.</p>"
        "<p style=\"display:none\">Hidden by its style.</p>"
        "<p hidden=\"hidden\">Hidden by its attribute.</p>"
        "<p class=\"gone\">Hidden by the book's style sheet.</p>"
        "<p style=\"visibility:hidden\">Hidden but taking room.</p>"
        "<ul><li>One item</li><li>Two <span style=\"display:none\">secret </span>items</li></ul>"
        "<p>Line<br/>break</p>"
        "<p>   </p>"
        "<p><img src=\"images/blue.png\" alt=\"A blue box\"/></p>"
        "<table><tr><td>Cell one</td><td>Cell two</td></tr></table>"
        "<p>See <a href=\"ch1.xhtml\">the next chapter</a> and <cite>Smith 2001</cite>"
        "<a epub:type=\"noteref\" href=\"#n1\">1</a>.</p>"
        "<figure><img src=\"images/blue.png\" alt=\"A figure\"/><figcaption>Its caption</figcaption></figure>"
        "<p>Math <math xmlns=\"%1\"><mi>x</mi></math> done.</p>"
        "<script>document.title = 'not spoken';</script>")
                             .arg(mathml);
    source->addSpineItem({ "kinds", "OEBPS/kinds.xhtml", type, false, true }, fixture::xhtml("Kinds", body));
    // The image has an empty alt text, so this section yields no block at all and reading on must
    // pass over it.
    source->addSpineItem({ "empty", "OEBPS/empty.xhtml", type, false, true },
                         fixture::xhtml("Empty", QStringLiteral("<div><img src=\"images/blue.png\" alt=\"\"/></div>")));
    source->addSpineItem({ "plain", "OEBPS/plain.xhtml", type, false, true },
                         fixture::xhtml("Plain", fixture::paragraphs(2, 20)));
    return source;
}

QStringList texts(const QList<QNSpeechTextBlock> &blocks)
{
    QStringList out;
    for (const QNSpeechTextBlock &block : blocks)
        out.append(block.text);
    return out;
}

// QCoro::waitFor runs a nested event loop until the task is done, so the page can answer
// meanwhile. An exception from the task comes out here.
template<typename T> T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Both constructors use the same window size, since what fits on a page, and so what is in sight,
// depends on it.
struct SpeechReader : Reader
{
    SpeechReader() : Reader(kindsBook(), QSize(700, 500)) { }
    explicit SpeechReader(std::shared_ptr<const BookViewSource> book) : Reader(std::move(book), QSize(700, 500)) { }

    std::shared_ptr<QNSpeechTextSource> source() { return epub->speechTextSource(); }
    // Gives an empty map when the page returns no object. The tests read that as nothing being
    // marked.
    QVariantMap drawing() { return runInPage(QStringLiteral("window.__pagemoorEngineParts.speechDrawing()")).toMap(); }
};

} // namespace

TEST(BookViewSpeech, ASectionsBlocksFollowItsLayoutAndWhatTheFilterLeavesOut)
{
    SpeechReader r;
    ASSERT_TRUE(r.open());
    // One entry for each block in layout order. The four spaces in the second entry are the line
    // break and three spaces of the source, each kept as one character instead of being collapsed.
    // The br becomes a space, the paragraph of blanks gives no block, and 20011 is the year 2001
    // followed by the note reference 1.
    const QStringList all {
        "The Title",      "First paragraph. Its second    sentence.",
        "One item",       "Two items",
        "Line break",     "A blue box",
        "Cell one",       "Cell two",
        "See the next chapter and Smith 20011.",
        "A figure",       "Its caption",
        "Math x done.",
    };
    // Builds an expectation from the full list: the first argument drops whole blocks, the second
    // holds pairs of old and new text. An old text must match an entry exactly, because indexOf
    // would otherwise give -1, which is no valid position for replace.
    const auto without = [&](std::initializer_list<const char *> gone, QStringList replaced = {}) {
        QStringList out = all;
        for (const char *text : gone)
            out.removeAll(QString::fromUtf8(text));
        for (int i = 0; i + 1 < replaced.size(); i += 2)
            out.replace(out.indexOf(replaced.at(i)), replaced.at(i + 1));
        return out;
    };
    // Takes a pointer to member, so each case switches on a single filter and leaves the others at
    // their defaults.
    const auto only = [](bool QNBookSpeechFilterOptions::*field) {
        QNBookSpeechFilterOptions filter;
        filter.*field = true;
        return filter;
    };
    // Filtered inline text leaves its surrounding spaces behind. Without links, "See " and " and "
    // meet with two spaces between the words, and the note reference goes too because it is a
    // link. Without citations both the cite element and the note reference go, leaving "and ." at
    // the end.
    const struct
    {
        const char *name;
        QNBookSpeechFilterOptions filter;
        QStringList expected;
    } cases[] = {
        { "nothing left out", {}, all },
        { "image descriptions", only(&QNBookSpeechFilterOptions::filterImageAltText), without({ "A blue box", "A figure" }) },
        { "figures", only(&QNBookSpeechFilterOptions::filterFigures), without({ "A figure", "Its caption" }) },
        { "tables", only(&QNBookSpeechFilterOptions::filterTables), without({ "Cell one", "Cell two" }) },
        { "citations", only(&QNBookSpeechFilterOptions::filterCitations), without({}, { "See the next chapter and Smith 20011.", "See the next chapter and ." }) },
        { "links", only(&QNBookSpeechFilterOptions::filterHyperlinks), without({}, { "See the next chapter and Smith 20011.", "See  and Smith 2001." }) },
        { "mathematics", only(&QNBookSpeechFilterOptions::filterMath), without({}, { "Math x done.", "Math  done." }) },
    };
    for (const auto &c : cases) {
        const QList<QNSpeechTextBlock> blocks = await(r.source()->blocksFromPageStart(c.filter));
        EXPECT_EQ(texts(blocks).join(u'|').toStdString(), c.expected.join(u'|').toStdString()) << c.name;
        for (const QNSpeechTextBlock &block : blocks) {
            EXPECT_EQ(block.section, 0) << c.name;
            EXPECT_TRUE(block.location && !block.location->isPdf()) << c.name << ": " << block.text.toStdString();
        }
    }
    // Each block's place is where its text begins.
    const QList<QNSpeechTextBlock> blocks = await(r.source()->blocksFromPageStart({}));
    ASSERT_GE(blocks.size(), 4);
    // Block 3 is "Two items", after the title, the first paragraph and "One item". Starting from
    // its place must give that block first and with the same index, so the index counts within the
    // section and not within the returned list.
    const QList<QNSpeechTextBlock> fromThird = await(r.source()->blocksFromLocation(*blocks.at(3).location, {}));
    ASSERT_FALSE(fromThird.isEmpty());
    EXPECT_EQ(fromThird.first().text, QStringLiteral("Two items"));
    EXPECT_EQ(fromThird.first().index, blocks.at(3).index);
}

TEST(BookViewSpeech, StartsFromAPlaceAtItsSentenceAndGoesOnIntoTheNextSectionWithText)
{
    SpeechReader r;
    ASSERT_TRUE(r.open());
    const QList<QNSpeechTextBlock> blocks = await(r.source()->blocksFromPageStart({}));
    ASSERT_GE(blocks.size(), 2);
    // A place inside the second sentence: speech begins at that sentence.
    const QString cfi = blocks.at(1).location->getCFI();
    // Swaps the number after the last colon of the CFI, its character offset, for 18 and closes
    // the bracket again. "First paragraph. " is 17 characters long, so the second sentence starts
    // at offset 17 and 18 falls inside its first word.
    const QString inside = cfi.left(cfi.lastIndexOf(u':') + 1) + QStringLiteral("18)");
    const auto place = tessellor::QNBookLocation::fromText(inside);
    ASSERT_TRUE(place) << inside.toStdString();
    const QList<QNSpeechTextBlock> from = await(r.source()->blocksFromLocation(*place, {}));
    ASSERT_FALSE(from.isEmpty());
    EXPECT_EQ(from.first().text, QStringLiteral("Its second    sentence."));

    // Past the last block, the next section with text (not the one of an
    // image without a description); the view shows it.
    const QList<QNSpeechTextBlock> next = await(r.source()->blocksAfter(blocks.last(), {}));
    ASSERT_FALSE(next.isEmpty());
    // Section 1 has no text, so the search goes from section 0 straight to section 2.
    EXPECT_EQ(next.first().section, 2);
    EXPECT_TRUE(next.first().text.startsWith(QStringLiteral("Section 2 paragraph 0.")));
    // The view loads the section in its own time, so both the index and the end of loading are
    // waited for.
    EXPECT_TRUE(testsupport::waitFor([&] { return r.epub->currentSectionIndex() == 2 && !r.epub->isLoading(); },
                                     engineWait));
    EXPECT_TRUE(await(r.source()->blocksAfter(next.last(), {})).isEmpty()) << "past the end of the book";
}

TEST(BookViewSpeech, TheSentenceSpokenIsMarkedAndFollowedOntoItsPage)
{
    // Thirty paragraphs make a section longer than one page in this window. The test needs that,
    // because block 20 must lie beyond the first page.
    SpeechReader r(fixture::book({ .sections = 2, .paragraphsPerSection = 30 }));
    r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(r.open());
    const QList<QNSpeechTextBlock> blocks = await(r.source()->blocksFromPageStart({}));
    // Guards the access to block 20 further down.
    ASSERT_GT(blocks.size(), 20);
    EXPECT_EQ(blocks.first().text, QStringLiteral("Chapter 0"));

    // On the page: marked where it is; the page stays.
    const QNSpeechTextBlock &near = blocks.at(3);
    // The mark is given as a start and a length in characters of the block's text, here 42
    // characters from the word found. The drawn text is checked against the same slice.
    const int sentence = int(near.text.indexOf(QStringLiteral("Words")));
    r.source()->markSpokenText(near, sentence, 42, true);
    // markSpokenText returns no result to wait on, so the page is asked again and again until it
    // reports a drawing.
    ASSERT_TRUE(testsupport::waitFor([&] { return !r.drawing().isEmpty(); }, engineWait));
    QVariantMap drawn = r.drawing();
    EXPECT_EQ(drawn.value("text").toString(), near.text.mid(sentence, 42));
    EXPECT_TRUE(drawn.value("inSight").toBool());
    EXPECT_FALSE(drawn.value("rects").toList().isEmpty());
    EXPECT_EQ(r.epub->pageInSection(), 0);
    // Mode 1 saves the dark picture and mode 0 the light one. The pictures are for looking at and
    // are compared with nothing here.
    for (const int mode : { 0, 1 }) {
        r.epub->contentControls()->setMode(mode);
        r.source()->markSpokenText(near, sentence, 42, true); // the next sentence is marked in the new look's colour
        ASSERT_TRUE(testsupport::waitFor([&] { return r.drawing().value("inSight").toBool(); }, engineWait));
        EXPECT_TRUE(testsupport::pageFramesDrawn(r.epub->webView()->page()));
        r.controller->view()->grab().save(
            testsupport::artifactPath(mode ? "bookview-speech-mark-dark.png" : "bookview-speech-mark-light.png"));
    }
    r.epub->contentControls()->setMode(0);

    // Out of sight and not followed: marked, the page stays.
    const QNSpeechTextBlock &far = blocks.at(20);
    r.source()->markSpokenText(far, 0, 10, false);
    // The mark on the earlier block is still drawn at first, so waiting for any drawing would end
    // too soon. The index tells the new mark from the old one.
    ASSERT_TRUE(testsupport::waitFor([&] { return r.drawing().value("index").toInt() == far.index; }, engineWait));
    EXPECT_FALSE(r.drawing().value("inSight").toBool());
    EXPECT_EQ(r.epub->pageInSection(), 0);

    // Followed: the view turns to the page that holds it.
    EXPECT_TRUE(r.navigation([&] { r.source()->markSpokenText(far, 0, 10, true); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return r.drawing().value("inSight").toBool(); }, engineWait));
    EXPECT_GT(r.epub->pageInSection(), 0);

    r.source()->clearSpokenText();
    EXPECT_TRUE(testsupport::waitFor([&] { return r.drawing().isEmpty(); }, engineWait));
}

TEST(BookViewSpeech, TheControllerSpeaksTheSectionAndGoesOnIntoTheNext)
{
    SpeechReader r(fixture::book({ .sections = 2, .paragraphsPerSection = 2 }));
    ASSERT_TRUE(r.open());
    // The controller takes ownership through the unique_ptr. The raw pointer is kept to read what
    // was said and to end utterances, and is valid only as long as the controller lives.
    auto *engine = new testsupport::SilentSpeechEngine;
    tessellor::QNBookSpeechController controller(nullptr, std::unique_ptr<tessellor::SpeechEngine>(engine));
    controller.setTextSource(r.source());
    controller.setAutomaticallyScroll(true);
    controller.playFromPageStart();
    ASSERT_TRUE(testsupport::waitFor([&] { return !engine->said.isEmpty(); }, engineWait));
    EXPECT_EQ(engine->said.first(), QStringLiteral("Chapter 0"));
    ASSERT_TRUE(testsupport::waitFor([&] { return r.drawing().value("text").toString() == "Chapter 0"; }, engineWait));
    // On, sentence by sentence, into the next section.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            // This condition also drives the test: each poll ends at most one utterance, which
            // lets the controller go on to the next. The check for "Chapter 1" comes first, so
            // that heading is not ended and stays the sentence spoken for the checks below. While
            // the block index is negative nothing is ended.
            if (!engine->said.isEmpty() && engine->said.last() == QStringLiteral("Chapter 1"))
                return true;
            if (controller.currentBlockIndex() >= 0)
                engine->finishUtterance();
            return false;
        },
        engineWait));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_TRUE(testsupport::waitFor([&] { return r.drawing().value("text").toString() == "Chapter 1"; }, engineWait));
    // Stopping must also take the mark off the page, without a call to clearSpokenText here.
    controller.stopSpeaking();
    EXPECT_TRUE(testsupport::waitFor([&] { return r.drawing().isEmpty(); }, engineWait));
}
