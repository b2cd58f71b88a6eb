// The book view's pieces that need no web engine: what it makes ahead, the
// page's state as a report tells it, how far through the book a place lies,
// fixed-layout pages, and what becomes of a section that cannot be shown.
#include "tessellor/bookview/epub/AheadPolicy.h"
#include "tessellor/bookview/epub/FixedLayoutPages.h"
#include "tessellor/bookview/epub/PageState.h"
#include "tessellor/bookview/epub/SectionFailures.h"
#include "tessellor/bookview/epub/SectionPlaces.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessellor;

namespace {

// Section 3 shown, at rest, in pages, on its last page; section 4 next.
AheadPolicy::Shown lastPage()
{
    // After the section number the flags stand in this order: at rest, in pages, on the last page.
    // The rows below that need one of them otherwise spell the whole value out, so { 3, true,
    // true, false } is the same section short of its last page.
    return { 3, true, true, true };
}

AheadPolicy::Next fourth()
{
    // The flag tells whether the next section shows in pages. With false it scrolls on, and the
    // rows below expect that it is then not made ahead.
    return { 4, true };
}

// End's place in section 9, of formulas, shown as section 3 is.
AheadPolicy::End formulasAtNine()
{
    // The flags after the number are: fixed-layout, of formulas, shown as the shown section is,
    // failed ahead before. Only false, true, true, false makes End's section worth making; the
    // last rows of the table flip one flag at a time and expect nothing.
    return { 9, false, true, true, false };
}

} // namespace

// The next section wins when the reader stands on the last page; otherwise End's place is made, if
// it qualifies. What is already made for either of the two is kept, so moving back from the last
// page does not throw away section 4 to make section 9 instead.
TEST(AheadPolicy, MakesTheNextSectionFromTheLastPageElseEndsPlaceOfFormulas)
{
    using Want = AheadPolicy::Want;
    // Rows differ from the first one in as few inputs as they can, so that a failing row points at
    // the condition that broke. An empty Next, End or Held stands for none known or none made, and
    // an empty Want for making nothing.
    const struct
    {
        const char *what;
        AheadPolicy::Shown shown;
        AheadPolicy::Next next;
        AheadPolicy::End end;
        // What has been made ahead already. Short of the last page, the same inputs give section 9
        // with nothing held but section 4 with section 4 held.
        AheadPolicy::Held held;
        Want want;
    } cases[] = {
        { "the last page: the next section", lastPage(), fourth(), formulasAtNine(), {}, { 4, false } },
        { "short of it: End's place", { 3, true, true, false }, fourth(), formulasAtNine(), {}, { 9, true } },
        { "short of it, the next one made: it stays", { 3, true, true, false }, fourth(), formulasAtNine(),
          { 4, false }, { 4, false } },
        { "short of it, End's made: it stays", { 3, true, true, false }, fourth(), formulasAtNine(), { 9, true },
          { 9, true } },
        { "not at rest (a load, a move not yet told, a failure)", { 3, false, true, true }, fourth(),
          formulasAtNine(), { 4, false }, {} },
        { "scrolled on from section to section", { 3, true, false, true }, fourth(), formulasAtNine(), {}, {} },
        { "the next one scrolls on: End's place", lastPage(), { 4, false }, formulasAtNine(), {}, { 9, true } },
        { "the next one scrolls on, End's place unknown", lastPage(), { 4, false }, {}, {}, {} },
        { "the next one is fixed-layout pages, or none", lastPage(), {}, {}, {}, {} },
        { "...then End's place still", lastPage(), {}, formulasAtNine(), {}, { 9, true } },
        { "End's section is the shown one", { 9, true, true, false }, { 10, true }, formulasAtNine(), {}, {} },
        { "End's section is text", { 3, true, true, false }, fourth(), { 9, false, false, true, false }, {}, {} },
        { "End's section is fixed-layout", { 3, true, true, false }, fourth(), { 9, true, true, true, false }, {},
          {} },
        { "End's section shows otherwise", { 3, true, true, false }, fourth(), { 9, false, true, false, false }, {},
          {} },
        { "End's section failed ahead before", { 3, true, true, false }, fourth(), { 9, false, true, true, true },
          {}, {} },
        { "End's place unknown", { 3, true, true, false }, fourth(), {}, {}, {} },
    };
    for (const auto &c : cases) {
        // The answer depends on these four values alone, so a row needs no view and no order among
        // the rows.
        const Want want = AheadPolicy::want(c.shown, c.next, c.end, c.held);
        EXPECT_EQ(want.section, c.want.section) << c.what;
        // The section number alone would not tell why it is made: `end` is true for section 9,
        // made to open at End's place, and false for section 4, made as the next one.
        EXPECT_EQ(want.end, c.want.end) << c.what;
    }
    // The turn raises only the next section made from the last page.
    EXPECT_EQ(AheadPolicy::next(lastPage(), fourth()), 4);
    // -1 is the answer for no section to raise: the reader is short of the last page, so a turn
    // stays within section 3.
    EXPECT_EQ(AheadPolicy::next({ 3, true, true, false }, fourth()), -1);
    // With the third argument false the last page is no longer required, and the same place that
    // gave -1 now gives section 4.
    EXPECT_EQ(AheadPolicy::next({ 3, true, true, false }, fourth(), false), 4);
}

// Three reports are read: a full one of a section in pages, a bare one that leaves nearly
// everything to the defaults, and one of fixed-layout pages. Reading must cope with absent keys,
// since no report here carries all of them.
TEST(PageState, ReadsAReportOnceWithItsDefaultsAndFixedLayoutsFields)
{
    // A place is a nested map that the reader of reports does not interpret. It is compared as a
    // whole further down, so a step or an offset lost on the way would show.
    const QVariantMap steps { { "steps", QVariantList { QVariantMap { { "index", 4 }, { "id", "" } } } },
                              { "offset", -1 } };
    // The keys for the end place, for being at the start and for fixed layout are left out on
    // purpose: the checks below expect an empty map and false for them.
    const PageState section = PageState::read({ { "type", "state" },
                                                { "reason", "turn" },
                                                { "sequence", 12 },
                                                { "start", steps },
                                                { "atEnd", true },
                                                { "along", 0.4 },
                                                { "page", 2 },
                                                { "pageCount", 5 },
                                                { "columns", 2 },
                                                { "width", 640.5 },
                                                { "height", 480 },
                                                { "bottomScrollBar", 15 } });
    EXPECT_EQ(section.reason, "turn");
    EXPECT_TRUE(section.byTheReader());
    // A turn and a scroll both count as the reader's doing, but only the scroll counts as a mere
    // move. The bare report below checks the other half of this pair.
    EXPECT_FALSE(section.onlyMoved());
    EXPECT_EQ(section.sequence, 12);
    EXPECT_EQ(section.start, steps);
    EXPECT_TRUE(section.end.isEmpty());
    EXPECT_FALSE(section.atStart);
    EXPECT_TRUE(section.atEnd);
    EXPECT_DOUBLE_EQ(section.along, 0.4);
    EXPECT_EQ(section.page, 2);
    EXPECT_EQ(section.pageCount, 5);
    EXPECT_EQ(section.columns, 2);
    // Width and height arrive as two entries, here one fractional and one whole, and are joined
    // into a single size without rounding 640.5.
    EXPECT_EQ(section.size, QSizeF(640.5, 480));
    EXPECT_EQ(section.bottomScrollBar, 15);
    EXPECT_FALSE(section.fixed);

    // A report that tells no count has one page of one column; none is no place.
    const PageState bare = PageState::read({ { "reason", "scroll" }, { "pageCount", 0 }, { "columns", -1 } });
    // Both a count of 0 and one of -1 are raised to 1, so whoever reads the state never meets a
    // page or column count below one from such a report.
    EXPECT_EQ(bare.pageCount, 1);
    EXPECT_EQ(bare.columns, 1);
    EXPECT_EQ(bare.along, 0.0);
    // How far along the page is gets held between 0 and 1: 1.5 becomes 1.0, and -0.5 becomes 0.0.
    EXPECT_EQ(PageState::read({ { "along", 1.5 } }).along, 1.0);
    EXPECT_EQ(PageState::read({ { "along", -0.5 } }).along, 0.0);
    EXPECT_TRUE(bare.onlyMoved());
    EXPECT_TRUE(bare.byTheReader());
    // Only the report with nothing in it reads as null. The bare one, with a reason and two
    // unusable counts, is still a state.
    EXPECT_TRUE(PageState::read({}).isNull());
    EXPECT_FALSE(bare.isNull());

    const PageState pages = PageState::read({ { "reason", "relayout" },
                                              { "fixed", true },
                                              { "serial", 3 },
                                              { "scale", 0.5 },
                                              { "fitScale", 0.75 },
                                              { "failed", QVariantList { 7, 8 } } });
    // These fields come with the fixed-layout report. The list of failed pages arrives as variants
    // and is turned into plain numbers, in the order told.
    EXPECT_TRUE(pages.fixed);
    EXPECT_EQ(pages.serial, 3);
    EXPECT_DOUBLE_EQ(pages.scale, 0.5);
    EXPECT_DOUBLE_EQ(pages.fitScale, 0.75);
    EXPECT_EQ(pages.failed, QList<int>({ 7, 8 }));
}

// The share is the bytes before the place divided by the bytes of the whole book. The known sizes
// add up to 10,000, so halfway through the second section is (1,000 + 0.5 × 6,000) / 10,000 = 0.4.
TEST(SectionPlaces, APlaceLiesAsFarThroughTheBookAsTheSectionsBeforeItAndItsPartOfItsOwnWeigh)
{
    // Sections of 1,000, 6,000 and 3,000 bytes, one of unknown size between.
    const QList<qint64> sizes { 1000, 6000, -1, 3000 };
    // The rows past the spine and past a section's end show that inputs out of range are brought
    // back in. Section 9 becomes section 3, whose start is 7,000 / 10,000 = 0.7, and a part of 3.0
    // becomes 1.0, which gives (1,000 + 6,000) / 10,000 = 0.7 as well.
    const struct
    {
        const char *what;
        int section;
        // The part of the section already passed, from 0 to 1. A quarter of the last one gives
        // (7,000 + 0.25 × 3,000) / 10,000 = 0.775; in the section of unknown size it changes
        // nothing, as its weight is zero.
        double along;
        double share;
    } cases[] = {
        { "the book's start", 0, 0.0, 0.0 },
        { "the second section's start", 1, 0.0, 0.1 },
        { "halfway through the second", 1, 0.5, 0.4 },
        { "a section of unknown size weighs nothing", 2, 0.5, 0.7 },
        { "the last section's start", 3, 0.0, 0.7 },
        { "a screen into the last", 3, 0.25, 0.775 },
        { "the last section's end", 3, 1.0, 1.0 },
        { "a section past the spine counts as the last", 9, 0.0, 0.7 },
        { "a share past the section's end is its end", 1, 3.0, 0.7 },
        { "no share is the section's start", 1, std::nan(""), 0.1 },
    };
    // The shares are quotients of doubles, so they are compared with the tolerance of
    // EXPECT_DOUBLE_EQ rather than bit for bit.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(sectionplaces::shareOfBook(sizes, c.section, c.along), c.share) << c.what;
    // Sections whose sizes are all unknown count alike; no section is the start.
    EXPECT_DOUBLE_EQ(sectionplaces::shareOfBook({ -1, -1, -1, -1 }, 3, 0.0), 0.75);
    // Sizes of zero add up to nothing to divide by, just as unknown ones do, so the sections count
    // as one each: (1 + 0.5) / 2 = 0.75.
    EXPECT_DOUBLE_EQ(sectionplaces::shareOfBook({ 0, 0 }, 1, 0.5), 0.75);
    // With no sections there is no total either, and the part asked for is ignored.
    EXPECT_EQ(sectionplaces::shareOfBook({}, 0, 0.5), 0.0);
}

namespace {

// Makes a spine entry with just what the page pairing looks at. The default side and spread ask
// for nothing, which leaves the choice to the reader and the view.
BookSpineItem item(const char *path, bool fixed, BookPageSide side = BookPageSide::any,
                   BookSpread spread = BookSpread::automatic)
{
    BookSpineItem spine;
    spine.path = QString::fromLatin1(path);
    spine.fixedLayout = fixed;
    spine.pageSide = side;
    spine.spread = spread;
    return spine;
}

} // namespace

// rebuild() groups the spine into units again and answers whether the grouping changed. The test
// goes from single pages to pairs and back, and asks twice with the same flags to see that an
// unchanged grouping is told as such.
TEST(FixedLayoutPages, SpreadsFollowTheReadersChoiceAndTheViewsShape)
{
    // A reflowable first section, then four pages that leave spreads to the reader.
    const QList<BookSpineItem> spine { item("text.xhtml", false), item("p1.xhtml", true), item("p2.xhtml", true),
                                       item("p3.xhtml", true), item("p4.xhtml", true) };
    FixedLayoutPages pages(spine, false);
    EXPECT_TRUE(pages.any());
    // One reflowable section among the five entries is enough to make this false while any() stays
    // true.
    EXPECT_FALSE(pages.all());
    EXPECT_TRUE(pages.readerChoosesSpreads());
    // The number of units with no pairs is kept as the measure, so the checks below need not know
    // how the reflowable section is counted.
    const int alone = pages.spreads().size();
    EXPECT_FALSE(pages.rebuild(false, false)) << "the same units: nothing to show anew";
    // Pages are paired when both flags hold. Further down, turning only the first one off is
    // enough to put them back alone.
    EXPECT_TRUE(pages.rebuild(true, true));
    EXPECT_LT(pages.spreads().size(), alone);
    // unitOf() goes from a spine index to its unit and pagesOf() from a unit to its spine indices.
    // The reflowable section has index 0, so the first pair is 1 and 2.
    const int spread = pages.spreads().unitOf(1);
    EXPECT_EQ(pages.spreads().unitOf(2), spread);
    EXPECT_EQ(pages.pagesOf(spread), QList<int>({ 1, 2 }));
    EXPECT_FALSE(pages.rebuild(true, true));
    EXPECT_TRUE(pages.rebuild(false, true));
    // The unit is looked up again rather than taken from `spread`: a rebuild numbers the units
    // anew, and the same number may then stand for other pages.
    EXPECT_EQ(pages.pagesOf(pages.spreads().unitOf(2)), QList<int>({ 2 }));
    EXPECT_EQ(pages.spreads().size(), alone);

    // A book of pages that allow no spread: every page alone, whatever the reader wants.
    FixedLayoutPages single({ item("a.xhtml", true, BookPageSide::any, BookSpread::none),
                              item("b.xhtml", true, BookPageSide::any, BookSpread::none) },
                            false);
    EXPECT_TRUE(single.all());
    EXPECT_FALSE(single.readerChoosesSpreads());
    // The pages stood alone from the start and still do with both flags on, so there is no change
    // to tell.
    EXPECT_FALSE(single.rebuild(true, true));
}

// Commands are built as plain maps, so the test reads what would be sent without a page to send it
// to. The order matters: the pair is built first, then the fits are tried, then the zoom, and the
// opening is numbered last.
TEST(FixedLayoutPages, OpensAndLaysOutAsFittedOrZoomed)
{
    const QList<BookSpineItem> spine { item("p1.xhtml", true, BookPageSide::left),
                                       item("p2.xhtml", true, BookPageSide::right) };
    FixedLayoutPages pages(spine, false);
    // The rest relies on the two pages forming one unit, number 0. Without it the checks on the
    // opened pages would fail for a reason that has nothing to do with them.
    ASSERT_TRUE(pages.rebuild(true, true));
    const FixedLayoutPages::Look look { QColor("#101010"), true, false };

    const struct
    {
        FixedLayoutPages::Fit fit;
        const char *name;
    } fits[] = { { FixedLayoutPages::Fit::page, "page" },
                 { FixedLayoutPages::Fit::width, "width" },
                 { FixedLayoutPages::Fit::height, "height" } };
    for (const auto &[fit, name] : fits) {
        pages.setFit(fit);
        const QVariantMap layout = pages.layoutCommand(look);
        EXPECT_EQ(layout.value("type"), "pagesLayout");
        EXPECT_EQ(layout.value("fit"), name);
        // A fitted layout sends 0, which means that the scale follows from the fit. A zoom sends
        // its own scale together with the fit "none".
        EXPECT_EQ(layout.value("scale").toDouble(), 0.0) << name << ": fitted, no scale of its own";
        EXPECT_EQ(layout.value("background"), "#101010");
        EXPECT_EQ(layout.value("hideScrollers").toMap().value("vertical"), true);
    }
    // The reader's zoom, within its bounds, leaves the fit.
    for (const auto &[asked, shown] : { std::pair { 1.5, 1.5 }, { 9.0, 4.0 }, { 0.01, 0.25 } }) {
        // The zoom is held between 0.25 and 4: 9.0 gives 4.0, 0.01 gives 0.25, and 1.5 passes as
        // it is.
        pages.zoom(asked);
        const QVariantMap layout = pages.layoutCommand(look);
        EXPECT_EQ(layout.value("fit"), "none");
        EXPECT_DOUBLE_EQ(layout.value("scale").toDouble(), shown) << asked;
    }

    // Two openings begin before one command is built, which shows that the serial counts the
    // openings begun and not the commands made: it is 2 below.
    pages.beginOpening();
    pages.beginOpening();
    const QVariantMap open = pages.openCommand(0, look, "word", QColor("#f4ed75"), false);
    EXPECT_EQ(open.value("type"), "openPages");
    EXPECT_EQ(open.value("serial"), 2);
    EXPECT_EQ(open.value("spread"), true);
    EXPECT_EQ(open.value("search"), "word");
    EXPECT_EQ(open.value("markColour"), "#f4ed75");
    const QVariantList opened = open.value("pages").toList();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toMap().value("side"), "left");
    EXPECT_EQ(opened[1].toMap().value("side"), "right");
    // Only the end of the address is compared, so the test does not depend on what is put in front
    // of the book's own path.
    EXPECT_TRUE(opened[1].toMap().value("url").toString().endsWith("p2.xhtml"));

    // The scale is told anew only when it changed.
    PageState state;
    state.scale = 0.5;
    state.fitScale = 0.5;
    // takeScale() keeps the two scales of the state and answers whether either differs from what
    // it kept before. The same state given again therefore answers false, and a new fit scale
    // alone is enough for true.
    EXPECT_TRUE(pages.takeScale(state));
    EXPECT_FALSE(pages.takeScale(state));
    state.fitScale = 0.6;
    EXPECT_TRUE(pages.takeScale(state));
    EXPECT_DOUBLE_EQ(pages.scale(), 0.5);
    EXPECT_DOUBLE_EQ(pages.fitScale(), 0.6);
}

namespace {

using Failure = SectionFailures::Failure;
using Kind = Failure::Kind;

// A failure of the shown page, of the spare page, of the book's file at `path`.
Failure ofShown(Kind kind, bool normalEnd = false)
{
    // The fields are the kind, whether it was the spare page, whether the renderer ended as asked,
    // and the file's path. This one and the spare's carry no path, as they concern a page and not
    // a file.
    return { kind, false, normalEnd, QString() };
}

Failure ofSpare(Kind kind, bool normalEnd = false)
{
    return { kind, true, normalEnd, QString() };
}

Failure ofFile(Kind kind, const char *path)
{
    // Neither flag applies to a file, so they stay false. What counts is whether the path is that
    // of the section being loaded.
    return { kind, false, false, QString::fromLatin1(path) };
}

} // namespace

// decide() weighs a failure against what is shown at that moment. Failures of the spare page never
// touch the section shown; those of the shown page count by its state; those of files may have to
// be put off and decided again.
TEST(SectionFailures, TheSpareIsLetGoAndTheSectionShownFailsOnlyWhileItLoadsOrWithItsFileWhileAwaited)
{
    using Outcome = SectionFailures::Outcome;
    // Section 2 (text.xhtml) loading, its script not answered yet; shown and at rest; its failure shown;
    // fixed-layout pages loading; nothing yet.
    const SectionFailures::Shown loading { 2, "text.xhtml", true, false, false, false };
    // After the path the flags are: loading, fixed-layout pages, script answered, failure shown. A
    // section at rest has stopped loading and its script has answered.
    const SectionFailures::Shown shown { 2, "text.xhtml", false, false, true, false };
    const SectionFailures::Shown failed { 2, "text.xhtml", false, false, false, true };
    // These pages are loading just as section 2 is in `loading`, so a different outcome for the
    // same failure can only come from their being fixed-layout.
    const SectionFailures::Shown pages { 5, "p1.xhtml", true, true, false, false };
    const SectionFailures::Shown none {};
    const struct
    {
        const char *what;
        Failure failure;
        SectionFailures::Shown shown;
        Outcome now;
        // Read only in rows whose first outcome is tellLater; in the others the empty value is a
        // filler and is not compared.
        Outcome later; // decided again, for one told later (none else)
    } cases[] = {
        { "the spare page's renderer ends", ofSpare(Kind::rendererEnded), loading, Outcome::letGoAhead, {} },
        { "...as asked too", ofSpare(Kind::rendererEnded, true), shown, Outcome::letGoAhead, {} },
        { "the spare page's load fails", ofSpare(Kind::loadFailed), shown, Outcome::letGoAhead, {} },
        { "the renderer ends as the section loads", ofShown(Kind::rendererEnded), loading, Outcome::failLoad, {} },
        { "...with the section shown: it loads, and fails", ofShown(Kind::rendererEnded), shown, Outcome::failShown,
          {} },
        { "...with its failure shown: told already", ofShown(Kind::rendererEnded), failed, Outcome::none, {} },
        { "...as asked", ofShown(Kind::rendererEnded, true), loading, Outcome::none, {} },
        { "...before any section", ofShown(Kind::rendererEnded), none, Outcome::none, {} },
        { "the load fails", ofShown(Kind::loadFailed), loading, Outcome::failLoad, {} },
        { "...once shown", ofShown(Kind::loadFailed), shown, Outcome::none, {} },
        { "...of fixed-layout pages: theirs", ofShown(Kind::loadFailed), pages, Outcome::none, {} },
        { "no well-formed document", ofShown(Kind::notWellFormed), loading, Outcome::failLoad, {} },
        { "...once shown", ofShown(Kind::notWellFormed), shown, Outcome::none, {} },
        { "the file too large", ofFile(Kind::fileTooLarge, "text.xhtml"), loading, Outcome::tellLater,
          Outcome::failLoad },
        { "...of another section", ofFile(Kind::fileTooLarge, "other.xhtml"), loading, Outcome::tellLater,
          Outcome::none },
        { "...once shown", ofFile(Kind::fileTooLarge, "text.xhtml"), shown, Outcome::tellLater, Outcome::none },
        { "...of a fixed-layout page", ofFile(Kind::fileTooLarge, "p1.xhtml"), pages, Outcome::tellLater,
          Outcome::none },
        { "the file missing", ofFile(Kind::fileMissing, "text.xhtml"), loading, Outcome::tellLater,
          Outcome::failLoad },
        { "...another file (a picture, a page of the spread)", ofFile(Kind::fileMissing, "other.xhtml"), loading,
          Outcome::fixedPages, {} },
        { "...once the script answered", ofFile(Kind::fileMissing, "text.xhtml"), shown, Outcome::fixedPages, {} },
        { "...of a fixed-layout page", ofFile(Kind::fileMissing, "p1.xhtml"), pages, Outcome::fixedPages, {} },
        { "...with nothing shown yet", ofFile(Kind::fileMissing, "text.xhtml"), none, Outcome::fixedPages, {} },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SectionFailures::decide(c.failure, c.shown), c.now) << c.what;
        if (c.now == Outcome::tellLater) {
            // The third argument asks for the final word on a failure that was put off. For a
            // missing text.xhtml the first call gives tellLater and this one failLoad, as long as
            // the section is still loading. By then the reader may have what was awaited, which is
            // why the state is weighed a second time.
            EXPECT_EQ(SectionFailures::decide(c.failure, c.shown, true), c.later) << c.what << ", decided later";
        }
    }
    // Told later, the file missing fails the load only while it is still awaited.
    EXPECT_EQ(SectionFailures::decide(ofFile(Kind::fileMissing, "text.xhtml"), shown, true), Outcome::none);
}
